// The program's own reader and writer of INI-style settings files. A file is handled as
// a whole list of lines and keeps its character encoding; the system's profile
// functions are not used. Section names and keys compare without regard to ASCII case;
// only the first section of a name counts. An empty file name means the program's
// settings file (GetIniPath).
//
// Writers in this process are serialised per file, and a write replaces the whole file
// at once, so readers never see half a file.
#pragma once

#include <string>
#include <string_view>

#include "trova/common/textfile.h"

namespace trova {

// The value, trimmed and without one pair of enclosing double quotes; empty when absent.
std::wstring ReadIniString(std::wstring_view section, std::wstring_view key,
                           std::wstring_view file = {});
// Sets the entry. Nothing happens when NoIniWrite is set, no file is named and force is
// false. A new file is ANSI; an ANSI file becomes UTF-8 when a text would not survive
// the code page. An existing file that cannot be read is never rewritten. False when the
// entry could not be stored (after the retries); the program's own settings may ignore it.
bool WriteIniString(std::wstring_view section, std::wstring_view key, std::wstring_view value,
                    bool force, std::wstring_view file = {});
// Removes the entry, or with an empty key the section's header and entries. False when
// the file could not be read or written; a missing file has nothing to remove (true).
bool DeleteIniKey(std::wstring_view section, std::wstring_view key, std::wstring_view file = {});

// The list edit behind the two above.
void SetIniEntry(std::wstring_view section, std::wstring_view key, std::wstring_view value,
                 bool remove, TextLines& lines);
// The trimmed value of the entry; empty when absent (found tells the difference).
std::wstring FindIniEntry(std::wstring_view section, std::wstring_view key, const TextLines& lines,
                          bool* found = nullptr);

}  // namespace trova
