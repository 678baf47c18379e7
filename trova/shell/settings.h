// The settings file's SET section as the shell reads and fills it: item, flag and pair
// formats, and the defaults written at start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trova {

// Items of a value cut at "," or blank, empty items skipped.
std::vector<std::wstring> SettingItems(const std::wstring& value);
// True when the first item is exactly "1".
bool SettingFlag(const std::wstring& value);
// A number item truncated to an integer: empty gives 0, a text that is no number a
// large negative value.
int32_t SettingInteger(const std::wstring& item);
// The first two items as integers (missing items read as 0).
void SettingPair(const std::wstring& value, int32_t& first, int32_t& second);

// The default main window position: 400 left of the primary monitor's right edge and 200
// above its bottom.
std::wstring DefaultPositionText();

// Interactive and hand-over starts: every SET default that is missing (an empty value
// counts as missing), LUNCHMENU/Position and SCHEDULE/MaxNumber; SET/LogLines "200"
// becomes "2000". On a Japanese system, a settings file that did not exist before gets
// the sample launch entry when the sample script is beside the program. `file` empty:
// the program's settings file.
void WriteMissingDefaults(const std::wstring& file, bool settingsExisted, bool japanese,
                          const std::wstring& exeDir);

// Exe mode: Position, StopHotKey, LogLines and DefaultFont from the AddInher text
// ("Position;StopHotKey;LogLines;DefaultFont"), only where the key is missing.
void WriteInheritedDefaults(const std::wstring& file, const std::wstring& addInher);

}  // namespace trova
