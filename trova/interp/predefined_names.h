// Values of the names a script uses without declaring them: the predefined constants
// and live system numbers (G_MOUSE_X ...), and the GET_ folder and window names.
#pragma once

#include <string>

namespace trova {

class TUScript;

// Result of PredefinedNumber for a name that is none.
constexpr double kNotPredefined = -888888;

// name: upper case. The constant's value or the system number; kNotPredefined else.
double PredefinedNumber(const TUScript& s, const std::wstring& name);

// name: upper case. The GET_ folder or special-window text, "__EMPTYPARAM__" for
// EMPTYPARAM; empty for any other name.
std::wstring GetFolderOrSpecialName(const TUScript& s, const std::wstring& name);

// name: upper case. The five GET_ folder names (GET_WIN_DIR, GET_SYS_DIR, GET_CUR_DIR,
// GET_TROVA_DIR, GET_APPDATA_DIR), read anew on each call, without a trailing "\";
// GET_TROVA_DIR is the folder of programPath. Empty for any other name. Shared by the
// run-time names and the load-time constants.
std::wstring GetFolderName(const std::wstring& name, const std::wstring& programPath);

// Full path of the running program file.
std::wstring RunningProgramPath();

}  // namespace trova
