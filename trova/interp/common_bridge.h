// The common services the log, the print window and the shell use, in one place.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace trova {

std::wstring TrimText(std::wstring_view s);
std::wstring UnicodeUpperCase(std::wstring_view s);
// A number as settings and scripts write it ("." decimal point, "$" hex); false when the
// whole text is no number.
bool ParseSettingNumber(const std::wstring& text, double& value);
// A settings file (empty file: the program's own); empty when absent.
std::wstring ReadSetting(const std::wstring& section, const std::wstring& key,
                         const std::wstring& file = {});
void WriteSetting(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                  const std::wstring& file = {});
// The program's settings file path.
std::wstring SettingsFilePath();
// Serves the application's pending messages n times.
void PumpAppMessages(int n);
// The message box every part of the program shows (tests suppress it).
int ShowMessageBox(HWND owner, const std::wstring& text, UINT flags, const std::wstring& caption);
// The system default language is Japanese.
bool JapaneseUserInterface();
std::wstring StripOnePairOfQuotes(const std::wstring& text);
// 1-based position of sub outside double quotes; 0 when none.
size_t PosOutsideQuotes(std::wstring_view sub, std::wstring_view text);
// The load-time constant grammar (strings, numbers, GET_ folder names, "+"): false when
// the text does not evaluate.
bool EvalLoadTimeConstant(const std::wstring& text, std::wstring& value);
bool DirectoryExists(const std::wstring& path);
bool FileExists(const std::wstring& path);
bool ExeModeOn();
// Sets the process-wide exe-mode values and the common paths (language, folders, the
// settings file) once at start.
void InitCommonServices(bool exeMode, bool noIniWrite);
// A relative path against the current directory.
std::wstring ExpandRelativePath(const std::wstring& path);
std::wstring ExeFolder();      // with a trailing backslash
std::wstring AppDataFolder();  // the user's application-data folder, no program sub-folder
// Whole text files: true on success.
bool LoadLines(const std::wstring& path, std::vector<std::wstring>& lines);
bool SaveLines(const std::wstring& path, const std::vector<std::wstring>& lines, int encoding);

}  // namespace trova
