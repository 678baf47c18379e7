// How the shell shows its modal dialogs (options, launch list, About, and the editors
// that come later): the application's hidden window goes to the bottom of the z-order,
// and the dialog is owned by the window that opens it, shown modally and gone after.
#pragma once

#include <windows.h>

namespace trova {

class TUMain_trova;

INT_PTR ShowModalDialog(TUMain_trova& main, HWND owner, const wchar_t* templateName, DLGPROC proc,
                        LPARAM param);

}  // namespace trova
