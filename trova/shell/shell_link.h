// Shortcut files (.lnk): the target and the arguments a shortcut stands for.
#pragma once

#include <string>

namespace trova {

// When the path is a shortcut with a target: path := the target, arguments := " " + the
// shortcut's arguments (empty without any); true. Otherwise, or when the shortcut
// cannot be read, false with the path unchanged and empty arguments.
bool ResolveShellLink(std::wstring& path, std::wstring& arguments);

}  // namespace trova
