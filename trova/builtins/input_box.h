// The input box TUinpBox_trova of INPUT: one line of text, optionally masked, with files
// dropped on its edit field added to the text.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "trova/common/value.h"

namespace trova {

class TUScript;

// Where the box's parts go for a prompt label of the given size (client coordinates).
struct TInputBoxLayout {
  int clientWidth = 285;
  int clientHeight = 98;
  RECT edit{};
  POINT buttonPanel{};
};
TInputBoxLayout LayoutInputBox(SIZE label);

// A drop on the edit field: the dropped names joined by TAB are appended to the text on
// the first drop and replace it on every later one. The drop is finished.
void DropFilesOnInputEdit(HWND edit, HDROP drop, bool& filesDropped);

// The dialog: true with the entered text on OK, false when cancelled. The password
// flag counts from three arguments on, the position only with five.
bool InputBuiltin(TUScript& s, const std::wstring& prompt, const std::wstring& defaultText, bool password,
                  int32_t x, int32_t y, int32_t argCount, std::wstring& result);

// INPUT's value: Empty when cancelled, an 8-bit text when the text reads as a number
// (blanks not trimmed), else the text.
Value InputResultValue(bool confirmed, const std::wstring& text);

}  // namespace trova
