// The raise type of the interpreter: an operation that fails raises ScriptRaise, and the
// operation that catches it reports it through ScriptError with its own prefix
// ("GetValue:", "KansuCall:" ...).
#pragma once

#include <exception>
#include <string>

namespace trova {

class ScriptRaise : public std::exception {
 public:
  explicit ScriptRaise(std::wstring message) : message_(std::move(message)) {}
  const std::wstring& message() const noexcept { return message_; }
  const char* what() const noexcept override { return "script error"; }

 private:
  std::wstring message_;
};

// The message of a caught C++ exception (ScriptRaise or a library failure).
std::wstring RaisedMessage(const std::exception& e);

}  // namespace trova
