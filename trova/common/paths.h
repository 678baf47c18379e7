// Where things are: the executable, the settings file, the per-user data folder, and
// the program's rules for completing relative paths and script names.
#pragma once

#include <string>
#include <string_view>

namespace trova {

// Process-wide values, set once at start-up before other threads run, read everywhere.
extern bool ExeMode;           // built executable carrying an embedded script
extern bool NoIniWrite;        // WriteIniString writes only to a named file or when forced
extern bool JapaneseUi;        // the system default language is Japanese: messages in Japanese
extern std::wstring ExeDir;    // folder of the executable, with a trailing backslash
extern std::wstring IniName;   // executable file name with the extension ".INI"

// Sets JapaneseUi, ExeDir and IniName; outside exe mode moves a settings file left
// beside the executable by an older installation into the per-user folder.
void InitCommonPaths();

// A named file made absolute (ExpandRelativePath); else ExeDir + IniName in exe mode;
// else the per-user folder + "\" + IniName.
std::wstring GetIniPath(std::wstring_view name);
// The user's application-data folder, followed by "\TROVA" when asked.
std::wstring GetAppDataDir(bool withProgramFolder);
// The system's temporary folder, with a trailing backslash.
std::wstring GetTempDirStr();
std::wstring GetCurrentDirStr();

// Against the current directory (upper-cased): a bare name goes into it, ".\x" is in it,
// "..\x" one level up; any other path stays as it is.
std::wstring ExpandRelativePath(std::wstring_view path);
// The text after the last "\" or "/" outside double quotes.
std::wstring ExtractFileNameAny(std::wstring_view path);
// Folder part of a path: up to and including the last "\" or "/" outside quotes.
std::wstring ExtractDirAny(const std::wstring& path);
// Procedure name of an included script file: its folder with parentheses made
// full-width, then its file name (an argument list keeps its parentheses).
std::wstring IncludeProcName(const std::wstring& path);
// Adds ".TQV" (before the argument list of "lib(1,2)") and completes the name against
// the base folder, or against the current directory when the base is empty.
std::wstring ResolveScriptName(std::wstring_view name, std::wstring_view baseFolder);

// Deletes every file matching the wildcard path (folders are left); true when at least
// one file was deleted.
bool DeleteMatchingFiles(std::wstring_view pattern);

}  // namespace trova
