// OLE drop of files onto a control (the path boxes of the settings dialog, the target list).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace kav::forms {

using DropHandler = std::function<void(const std::vector<std::wstring>& paths)>;

// Registers the window as a drop target for files; the handler gets the dropped paths. The
// registration ends when the window's form is destroyed. Needs OLE initialised on the thread.
bool AcceptFileDrops(HWND hwnd, DropHandler handler);

// The paths held by a data object in the file-drop format (empty when there are none).
std::vector<std::wstring> DroppedPaths(IDataObject* data);

}  // namespace kav::forms
