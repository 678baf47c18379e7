// Bringing a window to the front although the system guards the foreground.
#pragma once

#include <windows.h>

namespace trova {

// True when the window looks like an open popup menu (a context menu, a menu bar's drop
// down or a tool window of one) while some popup is on the screen.
bool IsMenuWindowOpen(HWND window);

// Makes the window the foreground window with its thread's input attached to the
// current foreground thread's, then raises it.
void SetForegroundAttached(HWND window);

// Brings the window to the front: refused for an open menu unless forced; lifts the
// foreground lock time-out for a second try (the main window helps); an MDI child brings
// its frame.
void ForceForegroundWindow(HWND window, bool force, HWND mainWindow);

}  // namespace trova
