// How the shell shows its modal dialogs (options, launch list, About, and the editors
// that come later): the application's hidden window goes to the bottom of the z-order,
// and the dialog is owned by the window that opens it, shown modally and gone after.
#pragma once

#include <windows.h>

namespace trova {

class TUMain_trova;

INT_PTR ShowModalDialog(TUMain_trova& main, HWND owner, const wchar_t* templateName, DLGPROC proc,
                        LPARAM param);

// For the dialog procedure of such a dialog opened with the main window as its param:
// the main window (null before WM_INITDIALOG), kept in the dialog; the main window's
// member `open` holds the dialog from WM_INITDIALOG until WM_DESTROY.
TUMain_trova* DialogMain(HWND dialog, UINT msg, LPARAM lParam, HWND TUMain_trova::*open);

}  // namespace trova
