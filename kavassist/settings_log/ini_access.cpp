/*
 * Each call goes straight to the named file, and nothing is cached here.
 */
#include "kavassist/settings_log/ini_access.h"

#include <windows.h>

namespace kav::settings {

std::wstring GetIniValue(const std::wstring& file, const std::wstring& section,
                         const std::wstring& key) {
  wchar_t buffer[1024] = {};
  GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buffer, 1024, file.c_str());
  return buffer;  // cut at the first NUL
}

void PutIniValue(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                 const std::wstring& value) {
  // c_str() is not null, so an empty value stays as an empty entry; a null value would delete the
  // key.
  WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str());
}

void DeleteIniSection(const std::wstring& file, const std::wstring& section) {
  // With a null key the call removes the whole section.
  WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, file.c_str());
}

}  // namespace kav::settings
