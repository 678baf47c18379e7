// The clipboard as the window automation owns it.
#pragma once

#include <windows.h>

#include <string>

namespace trova {

// Puts the text on the clipboard, owned by `owner` (the system refuses data without an
// owner). While another program holds it, tries again up to 256 times, 3 ms apart,
// serving messages between tries; then gives up without a message. True when placed.
bool SetClipboardText(const std::wstring& text, HWND owner);

}  // namespace trova
