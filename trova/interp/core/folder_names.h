// The GET_ names as the interpreter answers them: the folder paths, the program's name
// and the special-window texts. Shared by the run-time names, the checker and the log.
#pragma once

#include <string>

#include "trova/interp/base/folder_paths.h"

namespace trova {

class TUScript;

// name: upper case. The GET_ folder or special-window text, "__EMPTYPARAM__" for
// EMPTYPARAM; empty for any other name.
std::wstring GetFolderOrSpecialName(const TUScript& s, const std::wstring& name);

}  // namespace trova
