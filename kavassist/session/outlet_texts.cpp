/*
 * Builds the outlet box's request paths, hides the password in them and reads the status reply.
 * These are pure text functions without shared state; MaskedRequest relies on the "+pass=" and
 * "+cmd=" marks that the two builders put in.
 */
#include "kavassist/session/outlet_texts.h"

#include <vector>

namespace kav::session {
namespace {

void RemoveAll(std::string& text, const std::string& what) {
  // Searches from the start after each removal, so a match formed by joining the remains goes too.
  // The text to remove must not be empty, or the loop would not end.
  for (size_t at; (at = text.find(what)) != std::string::npos;) text.erase(at, what.size());
}

}  // namespace

std::wstring OutletRequestPath(const std::wstring& user, const std::wstring& password, const std::wstring& command) {
  return L"/Set.cmd?user=" + user + L"+pass=" + password + L"+" + command;
}

std::wstring SwitchCommand(int index, bool on) {
  return L"cmd=setpower+p6" + std::to_wstring(index + 1) + (on ? L"=1" : L"=0");
}

std::wstring MaskedRequest(const std::wstring& path) {
  const size_t from = path.find(L"+pass=");
  if (from == std::wstring::npos) return path;
  // Skips the six characters of "+pass=".
  const size_t start = from + 6;
  // Without a command after the password, all the rest is masked.
  const size_t end = path.find(L"+cmd=", start);
  return path.substr(0, start) + L"****" + (end == std::wstring::npos ? L"" : path.substr(end));
}

std::optional<std::array<bool, 4>> OutletStates(const std::string& reply) {
  std::string text = reply;
  RemoveAll(text, "<html>");
  RemoveAll(text, "</html>");
  RemoveAll(text, "\r\n");
  // Starts with one part, so an empty reply counts as one part and is rejected below.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == ',') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  if (parts.size() != 4) return std::nullopt;
  std::array<bool, 4> on{};
  for (size_t i = 0; i < 4; ++i) on[i] = !parts[i].empty() && parts[i].back() == '1';
  return on;
}

}  // namespace kav::session
