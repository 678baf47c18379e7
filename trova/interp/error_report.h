// Script error reporting: records the error in the scope (TRY_ERRMSG, TRY_ERRLINE),
// lets an enclosing TRY take it, otherwise reports it and ends the run.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace trova {

class TUScript;
struct THensuFmt;

// An error raised inside an operation; the operation that catches it reports it
// through ScriptError with its own prefix ("GetValue:", "KansuCall:" ...).
class ScriptRaise : public std::exception {
 public:
  explicit ScriptRaise(std::wstring message) : message_(std::move(message)) {}
  const std::wstring& message() const noexcept { return message_; }
  const char* what() const noexcept override { return "script error"; }

 private:
  std::wstring message_;
};

// Reports a runtime error. force: report even while AbortFlag is set. catchable: a
// TRY-EXCEPT may take the error.
void ScriptError(TUScript& s, std::wstring_view message, THensuFmt& scope, bool force,
                 bool catchable);

// Reports an error after which the user may go on: a TRY takes it as ScriptError would;
// otherwise a box asks whether to abort (inside TRY-FINALLY it only shows the message
// and ends the run).
void AskAbort(TUScript& s, std::wstring_view message, THensuFmt& scope);

// Combines every code unit with a fixed mask; the same call masks and unmasks.
std::wstring MaskSourceLine(std::wstring_view text);

// The location text of the scope's current line ("at line N: source").
std::wstring ErrorLocation(TUScript& s, const THensuFmt& scope);

// The message of a caught C++ exception (ScriptRaise or a library failure).
std::wstring RaisedMessage(const std::exception& e);

}  // namespace trova
