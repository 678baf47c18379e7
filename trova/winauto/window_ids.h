// Window ids: the small numbers scripts use for windows (an index into the interpreter's
// window table, from 1), and the search of a top-level window by title, class or process.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace trova {

class TUScript;

// The window's id: -1 for a nil handle; otherwise its position + 1 in the window table,
// the handle appended first when it is new. Any value is accepted, also a dead handle.
int32_t HandleToId(TUScript& s, HWND window);

// A top-level window. With a process id other than 0 the patterns are ignored and the
// main window of that process is sought (visible with a positive size, then any with a
// positive size, then any). Otherwise the title pattern (equal, then contained; also in
// half-width form) and the class pattern (a prefix; empty matches all) are tried over the
// foreground window, the visible windows and all windows, in that order. Nil for none.
HWND FindTopWindow(const std::wstring& title, const std::wstring& classPrefix, DWORD processId);

}  // namespace trova
