/*
 * Converts a password to and from its stored text with the Windows data-protection calls.
 * Protecting goes from UTF-16 bytes to an encrypted blob, then to base64 behind the prefix;
 * revealing undoes these steps in reverse. The prefix alone decides whether a stored value is
 * decrypted.
 */
#include "kavassist/settings_log/password.h"

#include <windows.h>
#include <wincrypt.h>

#include <vector>

namespace kav::settings {
namespace {

// The first call asks for the length, terminator included, and the second fills the text. The loop
// then drops any trailing NUL or line end, which must not reach the INI value.
std::wstring ToBase64(const BYTE* data, DWORD size) {
  DWORD length = 0;
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  if (!CryptBinaryToStringW(data, size, flags, nullptr, &length)) return {};
  std::wstring text(length, L'\0');
  if (!CryptBinaryToStringW(data, size, flags, text.data(), &length)) return {};
  text.resize(length);
  while (!text.empty() && (text.back() == L'\0' || text.back() == L'\r' || text.back() == L'\n')) {
    text.pop_back();
  }
  return text;
}

bool FromBase64(const std::wstring& text, std::vector<BYTE>* data) {
  DWORD size = 0;
  if (!CryptStringToBinaryW(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64,
                            nullptr, &size, nullptr, nullptr)) {
    return false;
  }
  data->resize(size);
  return CryptStringToBinaryW(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64,
                              data->data(), &size, nullptr, nullptr) != FALSE;
}

}  // namespace

std::wstring ProtectPassword(const std::wstring& plain) {
  if (plain.empty()) return {};
  // The blob size is in bytes without a terminator: "abc" gives 6.
  DATA_BLOB in = {static_cast<DWORD>(plain.size() * sizeof(wchar_t)),
                  reinterpret_cast<BYTE*>(const_cast<wchar_t*>(plain.data()))};
  DATA_BLOB out = {};
  if (!CryptProtectData(&in, L"KAV assist", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                        &out)) {
    return {};  // never store the password in clear
  }
  std::wstring text = kProtectedPrefix + ToBase64(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return text;
}

StoredPassword RevealPassword(const std::wstring& stored, std::wstring* plain) {
  const std::wstring prefix = kProtectedPrefix;
  // A value shorter than the prefix, "" included, compares unequal and so counts as plain.
  if (stored.compare(0, prefix.size(), prefix) != 0) {
    *plain = stored;
    return StoredPassword::kPlain;
  }
  plain->clear();
  std::vector<BYTE> blob;
  if (!FromBase64(stored.substr(prefix.size()), &blob) || blob.empty()) {
    return StoredPassword::kUnreadable;
  }
  DATA_BLOB in = {static_cast<DWORD>(blob.size()), blob.data()};
  DATA_BLOB out = {};
  // With the UI forbidden, the call fails instead of opening a prompt.
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out)) {
    return StoredPassword::kUnreadable;
  }
  // The decrypted bytes carry no terminator, so the length is given explicitly.
  plain->assign(reinterpret_cast<const wchar_t*>(out.pbData), out.cbData / sizeof(wchar_t));
  // The decrypted copy is wiped before its memory goes back to the system.
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return StoredPassword::kProtected;
}

}  // namespace kav::settings
