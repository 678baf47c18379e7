// Window queries and placement helpers.
#pragma once

#include <windows.h>

#include <string>

namespace trova {

// The window's title, at most 300 characters.
std::wstring GetWindowTextStr(HWND window);
// The window's class name, at most 300 characters.
std::wstring GetClassNameStr(HWND window);
// The dropped file names (each at most 1200 characters) joined by TAB, or the first only.
std::wstring GetDroppedFiles(HDROP drop, bool all);

// Moves the window to (x, y), then pulls it inside the virtual desktop: past the right
// or bottom edge it is moved back, then never left of or above the desktop's origin.
void MoveFormInsideDesktop(HWND form, int x, int y);
// Index of the monitor nearest to the window, in the order the system lists monitors.
int MonitorNumberOfWindow(HWND window);
// The top-left position that centres the window on a monitor (a negative index or one
// past the last counts as 0).
POINT CenterOnMonitor(HWND form, int monitorIndex);

}  // namespace trova
