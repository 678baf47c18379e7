/*
 * Judges the outlet's fields by their form alone; no name is looked up and no connection is made.
 * OutletSettingsProblem tries the address first, then the user ID, then the password, and returns
 * the message for the first that fails.
 */
#include "kavassist/settings_log/outlet_fields.h"

namespace kav::settings {
namespace {

bool HostChar(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' || c == L'.';
}

}  // namespace

std::optional<OutletAddress> ReadOutletAddress(const std::wstring& text, unsigned short defaultPort) {
  OutletAddress a;
  a.port = defaultPort;
  const size_t colon = text.find(L':');
  // Without a colon, find gives npos and substr takes the whole text as the host.
  a.host = text.substr(0, colon);
  if (a.host.empty() || a.host.size() > 253 || a.host.front() == L'.' || a.host.front() == L'-') return std::nullopt;
  for (wchar_t c : a.host) {
    if (!HostChar(c)) return std::nullopt;
  }
  if (colon == std::wstring::npos) return a;
  const std::wstring port = text.substr(colon + 1);
  // Five digits at most keep the sum at 99999 or below, so it cannot overflow. "65536" passes the
  // loop and fails the range test after it.
  if (port.empty() || port.size() > 5) return std::nullopt;
  unsigned long value = 0;
  for (wchar_t c : port) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + (c - L'0');
  }
  if (value == 0 || value > 65535) return std::nullopt;
  a.port = static_cast<unsigned short>(value);
  return a;
}

bool OutletFieldCarried(const std::wstring& text) {
  for (wchar_t c : text) {
    // Empty text passes, since no character is refused.
    if (c <= L' ' || c >= 0x7F || std::wstring(L"+&#%?/").find(c) != std::wstring::npos) return false;
  }
  return true;
}

std::wstring OutletSettingsProblem(const std::wstring& address, const std::wstring& user, const std::wstring& password) {
  const wchar_t kChars[] = L"（英数字と記号のみ。+ & # % ? / と空白は使えません）";
  // An empty address is accepted here, although ReadOutletAddress itself refuses it.
  if (!address.empty() && !ReadOutletAddress(address)) {
    return L"リモートコンセントの「IPアドレス」が正しくありません（ホスト名またはIPv4アドレス、必要ならば :ポート番号）";
  }
  if (!OutletFieldCarried(user)) return std::wstring(L"リモートコンセントの「ユーザーID」に使えない文字があります") + kChars;
  if (!OutletFieldCarried(password)) return std::wstring(L"リモートコンセントの「パスワード」に使えない文字があります") + kChars;
  return L"";
}
}  // namespace kav::settings
