/*
 * Runs the modal About box and answers its buttons: one opens the home page, another asks the
 * update server and reports the verdict in a message box. ShowAboutBox hands the main window over
 * as the dialog parameter; WM_INITDIALOG keeps it in DWLP_USER, where later messages find it. The
 * main window's AboutDialog holds the box's handle from WM_INITDIALOG until WM_DESTROY.
 */
#include "trova/shell/about_box.h"

#include <windows.h>
#include <shellapi.h>

#include "trova/common/app_messages.h"
#include "trova/common/paths.h"
#include "trova/common/text_routines.h"
#include "trova/shell/main_window.h"
#include "trova/shell/modal_dialog.h"
#include "trova/shell/shell_resource_ids.h"
#include "trova/shell/update_check.h"

namespace trova {

namespace {

constexpr wchar_t kProductCaption[] = L"Trova Pro";

const wchar_t* Failure() {
  return JapaneseUi ? L"確認できませんでした。" : L"It was not possible to confirm it.";
}

void OpenAddress(HWND owner, const std::wstring& address) {
  ShellExecuteW(owner, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// newCkBtn: every answer is a box owned by the About box.
void newCkBtnClick(HWND box, TUMain_trova& main) {
  const TUpdateCheck check = CheckForUpdate(UpdateServer());
  switch (check.Verdict) {
    case TUpdateVerdict::Failed:
      MsgBox(box, Failure(), MB_OK, L"Trova");
      break;
    case TUpdateVerdict::Latest:
      MsgBox(box, JapaneseUi ? L"既に最新バージョンです。" : L"It is already the latest version.", MB_OK, L"Trova");
      break;
    case TUpdateVerdict::Newer: {
      const std::wstring question =
          (JapaneseUi ? L"最新バージョンがあります。\rVer " : L"There is the latest version.\rVer ") +
          check.VersionText + (JapaneseUi ? L"\rダウンロードしますか？" : L"\rDo you download it ?");
      // Only Yes opens the download address. The About box stays open either way, unlike after the
      // home page button.
      if (MsgBox(box, question, MB_YESNO, L"Trova") == IDYES) OpenAddress(main.AppWindow(), check.DownloadAddress);
      break;
    }
  }
}

INT_PTR CALLBACK AboutBoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer: Windows sends some messages, such as
  // WM_SETFONT, earlier. WM_DESTROY therefore tests it before use.
  auto* main = reinterpret_cast<TUMain_trova*>(GetWindowLongPtrW(box, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      main = reinterpret_cast<TUMain_trova*>(lParam);
      SetWindowLongPtrW(box, DWLP_USER, lParam);
      main->AboutDialog = box;
      SetDlgItemTextW(box, IDC_VER_LBL_DATE, kBuildDate);
      SetDlgItemTextW(box, IDC_VER_LABEL1, AboutCaption().c_str());
      SetDlgItemTextW(box, IDC_VER_HTPBTN, kHomePageAddress);
      // Otherwise the button keeps the caption from the dialog template.
      if (JapaneseUi) SetDlgItemTextW(box, IDC_VER_NEWCKBTN, L"最新バージョンの確認(&C)");
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_VER_HTPBTN:
          OpenAddress(main->AppWindow(), kHomePageAddress);
          // EndDialog only marks the box as finished; it is destroyed after this procedure
          // returns, so returning TRUE here is still in order.
          EndDialog(box, IDOK);
          return TRUE;
        case IDC_VER_NEWCKBTN:
          newCkBtnClick(box, *main);
          return TRUE;
        case IDOK:
        // Esc and the title bar's close button arrive here as IDCANCEL.
        case IDCANCEL:
          EndDialog(box, LOWORD(wParam));
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY:
      if (main != nullptr) main->AboutDialog = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

std::wstring AboutCaption() { return std::wstring(kProductCaption) + L" " + VersionToText(kProgramVersion); }

void ShowAboutBox(TUMain_trova& main) {
  ShowModalDialog(main, main.Handle(), L"TFVER", &AboutBoxProc, reinterpret_cast<LPARAM>(&main));
}

}  // namespace trova
