// The log: every PRINT line and every reported error, kept in memory (LogBuffer, at
// most LogLinesLimit lines) and written whole to a UTF-8 file named after the
// executable, at the end of a run and at most once a minute while one runs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace trova {

class TUScript;

// Separators of the line prefix: the user's date and time separators.
struct TLogSeparators {
  wchar_t date = L'/';
  wchar_t time = L':';
};
TLogSeparators UserLogSeparators();

// The line the log keeps for `text` under OPTION LOGFILE `mode` (bits 0-1: 0 date and
// minutes, 2 text alone, 3 date and seconds); false for mode 1 (nothing is logged).
// Texts past 64000 characters are cut and end in "...".
bool BuildLogLine(int32_t mode, const std::wstring& text, const SYSTEMTIME& now,
                  TLogSeparators separators, std::wstring& line);

// SET/LogLines as the line limit: its first item as an integer (decimal or "$" hex);
// 0 or less, or no number, gives 2000; more than 100000 gives 100000.
int32_t ParseLogLinesSetting(const std::wstring& value);

// SET/LogFont: the name before the first comma and the size after it, rounded
// (empty: 0; not a number or out of range: negative, which counts as no size).
void ParseLogFontSetting(const std::wstring& value, std::wstring& name, int32_t& size);

// Reads SET/LogLines and SET/LogFont into the interpreter once at start.
void ReadLogSettings(TUScript& s);

// A LOGPATH value (OPTION LOGPATH or SET/LogPath) as a file path: a folder gets the log
// name appended. GET_ folder names and "+" joins are resolved with the load-time constant
// grammar only, so a settings file cannot run script code. Empty when it resolves to
// nothing.
std::wstring ResolveLogPath(TUScript& s, const std::wstring& path);

// The log file in force: OPTION LOGPATH, else SET/LogPath, else beside the executable in
// exe mode, else the per-user TROVA folder.
std::wstring GetLogFilePath(TUScript& s);

// Appends one line (any thread). An empty buffer first continues the old file unless
// OPTION LOGFILE asked for a new log. Never raises.
void AddLogLine(TUScript& s, const std::wstring& text);

// Writes the log file when it changed since the last write (not for a built executable
// with letter L). Errors are ignored.
void FlushLog(TUScript& s);

}  // namespace trova
