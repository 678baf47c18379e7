// Texts of the shell dialogs' controls: read whole, and set with the caret at the end.
#pragma once

#include <windows.h>

#include <string>

namespace trova {

std::wstring WindowText(HWND window);
void SetTextCaretAtEnd(HWND edit, const std::wstring& text);

}  // namespace trova
