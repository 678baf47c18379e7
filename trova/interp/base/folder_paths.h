// The GET_ folder paths and the running program's path: read from the system, no
// interpreter state. Shared by the load-time constants, the run-time names and the log.
#pragma once

#include <string>

namespace trova {

// name: upper case. The five GET_ folder names (GET_WIN_DIR, GET_SYS_DIR, GET_CUR_DIR,
// GET_TROVA_DIR, GET_APPDATA_DIR), read anew on each call, without a trailing "\";
// GET_TROVA_DIR is the folder of programPath. Empty for any other name.
std::wstring GetFolderName(const std::wstring& name, const std::wstring& programPath);

// Full path of the running program file.
std::wstring RunningProgramPath();

}  // namespace trova
