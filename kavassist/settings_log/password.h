// The two passwords of the settings file are stored protected for the current Windows user:
// the prefix below and the base64 text of the platform's data-protection blob.
#pragma once

#include <string>

namespace kav::settings {

inline constexpr wchar_t kProtectedPrefix[] = L"KAVDPAPI1:";

// The stored form of a password ("" stays "").
std::wstring ProtectPassword(const std::wstring& plain);

enum class StoredPassword { kPlain, kProtected, kUnreadable };
// Turns a stored value back into the password: a value without the prefix is the plain
// password itself; a protected value that cannot be decrypted (another user's) gives "".
StoredPassword RevealPassword(const std::wstring& stored, std::wstring* plain);

}  // namespace kav::settings
