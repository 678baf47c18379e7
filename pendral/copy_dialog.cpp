/*
 * Shows a modal window of three text lines and an OK button, sized and placed in code.
 * ShowCopyDialog passes its Twips through the dialog's creation parameter, and WM_INITDIALOG uses
 * it once to lay everything out. OK or cancel ends the window.
 */
#include "pendral/copy_dialog.h"

#include "pendral/resource.h"

namespace pendral {
namespace {

// 3375 x 1845 twips, centred on the screen; three centred lines and the OK button.
void LayOut(HWND dialog, const Twips& twips) {
  const int width = twips.X(3375), height = twips.Y(1845);
  SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client;
  GetClientRect(dialog, &client);
  const int lineHeight = twips.Y(240);
  const int ids[] = {IDC_COPY_LABEL1, IDC_COPY_LABEL2, IDC_COPY_LABEL3};
  // In twips the lines start at 120, 360 and 600, and the button at 120 + 3 * 240 + 120 = 960.
  for (int i = 0; i < 3; ++i) {
    MoveWindow(GetDlgItem(dialog, ids[i]), 0, twips.Y(120) + i * lineHeight, client.right,
               lineHeight, FALSE);
  }
  const int buttonWidth = twips.X(1095), buttonHeight = twips.Y(375);
  MoveWindow(GetDlgItem(dialog, IDOK), (client.right - buttonWidth) / 2,
             twips.Y(120) + 3 * lineHeight + twips.Y(120), buttonWidth, buttonHeight, FALSE);
}

INT_PTR CALLBACK CopyProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The pointer is still valid here because DialogBoxParamW returns only after the dialog has
      // ended.
      LayOut(dialog, *reinterpret_cast<const Twips*>(lParam));
      return TRUE;
    case WM_COMMAND:
      // IDCANCEL arrives from Esc too, even without a Cancel button.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

void ShowCopyDialog(HINSTANCE instance, HWND owner, const Twips& twips) {
  DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_COPY), owner, CopyProc,
                  reinterpret_cast<LPARAM>(&twips));
}

}  // namespace pendral
