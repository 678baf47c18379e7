// The GET_ folder and window names and the running program's path, shared by the
// run-time names, the load-time constants, the checker, the log file and the
// interpreter's set-up.
#pragma once

#include <string>

namespace trova {

class TUScript;

// name: upper case. The five GET_ folder names (GET_WIN_DIR, GET_SYS_DIR, GET_CUR_DIR,
// GET_TROVA_DIR, GET_APPDATA_DIR), read anew on each call, without a trailing "\";
// GET_TROVA_DIR is the folder of programPath. Empty for any other name.
std::wstring GetFolderName(const std::wstring& name, const std::wstring& programPath);

// name: upper case. The GET_ folder or special-window text, "__EMPTYPARAM__" for
// EMPTYPARAM; empty for any other name.
std::wstring GetFolderOrSpecialName(const TUScript& s, const std::wstring& name);

// Full path of the running program file.
std::wstring RunningProgramPath();

}  // namespace trova
