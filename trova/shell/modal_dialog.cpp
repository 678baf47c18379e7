/*
 * Lowers the application window without activating it, then runs the dialog modally and returns
 * its EndDialog result, or -1 on failure.
 */
#include "trova/shell/modal_dialog.h"

#include "trova/shell/main_window.h"

namespace trova {

INT_PTR ShowModalDialog(TUMain_trova& main, HWND owner, const wchar_t* templateName, DLGPROC proc,
                        LPARAM param) {
  SetWindowPos(main.AppWindow(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return DialogBoxParamW(main.Instance(), templateName, owner, proc, param);
}

}  // namespace trova
