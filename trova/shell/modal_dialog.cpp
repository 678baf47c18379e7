#include "trova/shell/modal_dialog.h"

#include "trova/shell/main_window.h"

namespace trova {

INT_PTR ShowModalDialog(TUMain_trova& main, HWND owner, const wchar_t* templateName, DLGPROC proc,
                        LPARAM param) {
  SetWindowPos(main.AppWindow(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return DialogBoxParamW(main.Instance(), templateName, owner, proc, param);
}

TUMain_trova* DialogMain(HWND dialog, UINT msg, LPARAM lParam, HWND TUMain_trova::*open) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto* main = reinterpret_cast<TUMain_trova*>(lParam);
    main->*open = dialog;
    return main;
  }
  auto* main = reinterpret_cast<TUMain_trova*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (msg == WM_DESTROY && main != nullptr) main->*open = nullptr;
  return main;
}

}  // namespace trova
