// INI access through the Windows profile functions (ANSI files; values up to 1023 characters,
// a missing file, section or key reads as "").
#pragma once

#include <string>

namespace kav::settings {

std::wstring GetIniValue(const std::wstring& file, const std::wstring& section,
                         const std::wstring& key);
void PutIniValue(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                 const std::wstring& value);
void DeleteIniSection(const std::wstring& file, const std::wstring& section);

}  // namespace kav::settings
