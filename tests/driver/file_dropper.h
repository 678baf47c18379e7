// Drops files on another program's window through OLE drag and drop, as a user dragging
// them from a file manager would.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace guidriver {

// Moves the cursor to the window's centre and drags the files there; true when the drop
// was accepted.
bool DropFiles(HWND target, const std::vector<std::wstring>& paths);

}  // namespace guidriver
