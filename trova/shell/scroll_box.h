// A scroll box for the rows dialogs generate in code: a child window whose content
// scrolls vertically by whole rows, passes its children's commands to the dialog and
// lets the dialog manager tab through them.
#pragma once

#include <windows.h>

namespace trova {

inline constexpr wchar_t kScrollBoxClass[] = L"TrovaScrollBox";

void RegisterScrollBoxClass(HINSTANCE instance);

// The content's height and the step of one line; the page follows the box's height.
void SetScrollBoxRange(HWND box, int contentHeight, int lineStep);
// Keeps the page equal to the box's client height (after a resize).
void UpdateScrollBoxPage(HWND box);
// The content's top position (0 unless scrolled).
int ScrollBoxPosition(HWND box);

// A child control of a dialog's generated rows, in the dialog's font.
HWND MakeRowControl(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h,
                    int id);

}  // namespace trova
