// The outlet box's settings as the request must carry them: the address (a host name or IPv4
// address with an optional port), and a user ID and password that pass through the query text
// unchanged.
#pragma once

#include <optional>
#include <string>

namespace kav::settings {

// The box's address: a host name or IPv4 address, optionally ":port".
struct OutletAddress {
  std::wstring host;
  unsigned short port = 80;
};
std::optional<OutletAddress> ReadOutletAddress(const std::wstring& text, unsigned short defaultPort = 80);
// True when the user ID or password goes into the request unchanged: printable ASCII without
// the characters the query would read differently ("+", "&", "#", "%", "?", "/", blank).
bool OutletFieldCarried(const std::wstring& text);
// The message for the settings' OK when a field cannot be used; "" when all three are usable.
std::wstring OutletSettingsProblem(const std::wstring& address, const std::wstring& user, const std::wstring& password);

}  // namespace kav::settings
