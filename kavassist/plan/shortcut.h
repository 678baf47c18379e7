// Shortcut files (.lnk) dropped on the target list.
#pragma once

#include <string>

namespace kav::plan {

// The path a shortcut points to; the path itself when it is no shortcut (or cannot be read).
// Needs COM initialised on the thread.
std::wstring ResolveShortcut(const std::wstring& path);

}  // namespace kav::plan
