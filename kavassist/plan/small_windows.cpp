/*
 * Runs three dialogs with different lifetimes. The second-start notice is modal and uses a timer
 * on its caller's stack. The version window is modeless and is tracked by a handle that its own
 * destruction clears. The manual chooser is filled with the PDF names of the Document folder, and
 * a timer then decides whether to show it, open the one manual or close it. The dialog procedures
 * reach their state through file-level variables, so the notice's timer pointer must be set before
 * its dialog starts.
 */
#include "kavassist/plan/small_windows.h"

#include <memory>
#include <string>
#include <vector>

#include "kavassist/forms/message_box.h"
#include "kavassist/forms/timer.h"
#include "kavassist/plan/resource.h"
#include "kavassist/plan/shell_open.h"
#include "kavassist/settings_log/settings_values.h"

namespace kav::plan {
namespace {

constexpr wchar_t kTitle[] = L"KAV assist";

// ---- second-start notice ----

forms::Timer* g_overlapTimer = nullptr;

INT_PTR CALLBACK OverLappingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      RECT r;
      GetWindowRect(dialog, &r);
      const int width = r.right - r.left, height = r.bottom - r.top;
      // Centres the notice on the primary screen: with a width of 400 on a screen of 1920 the left
      // edge is (1920 - 400) / 2 = 760. SWP_NOSIZE makes the two zero sizes ignored.
      SetWindowPos(dialog, HWND_TOPMOST, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                   (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE);
      SendDlgItemMessageW(dialog, IDC_OVERLAP_IMAGE, STM_SETICON,
                          reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_EXCLAMATION)), 0);
      SetDlgItemTextW(dialog, IDC_OVERLAP_LABEL, (std::wstring(kTitle) + L"は既に起動されています").c_str());
      // The handle is captured by value, and the timer stays alive in ShowOverLapping until the
      // modal dialog has ended.
      g_overlapTimer->onTimer = [dialog] { EndDialog(dialog, IDOK); };
      g_overlapTimer->SetInterval(6000);
      g_overlapTimer->SetEnabled(true);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDOK);
      return TRUE;
    default:
      return FALSE;
  }
}

// ---- version window ----

HWND g_about = nullptr;

// Reads a text value from the registry. On failure, or when the value is no string, it returns
// false and leaves the result empty.
bool GetKeyValue(HKEY root, const wchar_t* path, const wchar_t* name, std::wstring* value) {
  value->clear();
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  wchar_t buffer[1024] = {};
  // One character is held back from the size, so the zeroed buffer ends the text even when it was
  // stored without a terminator. Texts that do not fit make the query fail.
  DWORD size = sizeof(buffer) - sizeof(wchar_t);
  DWORD type = 0;
  const bool ok = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
                      ERROR_SUCCESS &&
                  (type == REG_SZ || type == REG_EXPAND_SZ);
  RegCloseKey(key);
  if (ok) *value = buffer;
  return ok;
}

// Tries two registry entries: the first holds the program's full path, the second only its folder,
// so the file name is added. An entry whose file is gone counts as missing and the next one is
// tried.
void StartSysInfo(HWND owner) {
  std::wstring path;
  if (GetKeyValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", L"PATH", &path) &&
      FileExists(path)) {
    ShellOpen(owner, path);
    return;
  }
  if (GetKeyValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools Location", L"MSINFO", &path) &&
      FileExists(path + L"\\MSINFO32.EXE")) {
    ShellOpen(owner, path + L"\\MSINFO32.EXE");
    return;
  }
  forms::ShowMessage(owner, L"現時点ではｼｽﾃﾑ情報を使用できません", kTitle, MB_OK);
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SendDlgItemMessageW(dialog, IDC_ABOUT_ICON, STM_SETICON,
                          reinterpret_cast<WPARAM>(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1))), 0);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        // This dialog is modeless, so it is closed with DestroyWindow; EndDialog is for modal
        // ones.
        DestroyWindow(dialog);
      } else if (LOWORD(wParam) == IDC_ABOUT_SYSINFO) {
        StartSysInfo(dialog);
      }
      return TRUE;
    case WM_DESTROY:
      // Cleared here and not at the close button, so the handle is also reset when the window goes
      // down with its owner. ShowAbout then creates a new one.
      g_about = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

// ---- manual chooser ----

struct DocumentChooser {
  // Null until the dialog has been created and again after UnloadChooser, when the object only
  // waits to be freed.
  HWND dialog = nullptr;
  std::wstring folder;
  forms::Timer timer;
};
std::unique_ptr<DocumentChooser> g_document;

void CALLBACK FreeChooser(HWND, UINT, UINT_PTR id, DWORD) {
  // A timer repeats until it is killed. The null test below spares a chooser that was loaded anew
  // before this call came.
  KillTimer(nullptr, id);
  if (g_document && !g_document->dialog) g_document.reset();
}

// Destroys the window at once but only schedules the release of the object, because the call may
// come from the handler held in that object's own timer. A repeated call finds no dialog and does
// nothing.
void UnloadChooser() {
  if (!g_document || !g_document->dialog) return;
  DestroyWindow(g_document->dialog);
  g_document->dialog = nullptr;
  g_document->timer.SetEnabled(false);
  SetTimer(nullptr, 0, USER_TIMER_MINIMUM, FreeChooser);  // freed after its handler returns
}

void OpenDocument() {
  HWND list = GetDlgItem(g_document->dialog, IDC_DOCUMENT_LIST);
  const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
  // Without a selection LB_GETCURSEL gives LB_ERR, which is -1; then nothing is opened and the
  // chooser just closes.
  if (row >= 0) {
    wchar_t name[MAX_PATH] = {};
    SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(name));
    ShellOpen(g_document->dialog, g_document->folder + L"\\" + name, SW_SHOWMINIMIZED);
  }
  UnloadChooser();
}

INT_PTR CALLBACK DocumentProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || !g_document) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      OpenDocument();
      return TRUE;
    case IDCANCEL:
      UnloadChooser();
      return TRUE;
    case IDC_DOCUMENT_LIST:
      if (HIWORD(wParam) == LBN_DBLCLK) OpenDocument();
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// The timer can live on the stack because DialogBoxParamW returns only after the dialog has ended;
// the pointer is reset before the timer goes out of scope.
void ShowOverLapping() {
  forms::Timer timer;
  g_overlapTimer = &timer;
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_OVERLAPPING), nullptr,
                  OverLappingProc, 0);
  g_overlapTimer = nullptr;
}

void ShowAbout(HWND owner) {
  // A window that is already open is reused, so repeated calls do not stack up copies.
  if (!g_about) {
    g_about = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUT), owner, AboutProc, 0);
  }
  if (g_about) ShowWindow(g_about, SW_SHOW);
}

void LoadDocumentChooser(HWND owner) {
  // Only a chooser with a live dialog blocks a new load. One that waits to be freed is replaced by
  // the assignment below.
  if (g_document && g_document->dialog) return;
  g_document = std::make_unique<DocumentChooser>();
  DocumentChooser& c = *g_document;
  c.folder = settings::Settings().ProgramFolder + L"\\Document";
  c.dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_DOCUMENT), owner,
                                DocumentProc, 0);
  if (!c.dialog) return;
  SetWindowPos(c.dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  HWND list = GetDlgItem(c.dialog, IDC_DOCUMENT_LIST);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((c.folder + L"\\*.pdf").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  // The first row is selected in advance, because OpenDocument takes the selected row; the case of
  // a single manual runs without any click by the user.
  if (SendMessageW(list, LB_GETCOUNT, 0, 0) > 0) SendMessageW(list, LB_SETCURSEL, 0, 0);
  // Shortly after the load it decides: nothing to show, one manual to open, or a choice.
  c.timer.onTimer = [] {
    DocumentChooser& chooser = *g_document;
    chooser.timer.SetInterval(0);
    const LRESULT count = SendMessageW(GetDlgItem(chooser.dialog, IDC_DOCUMENT_LIST), LB_GETCOUNT, 0, 0);
    if (count <= 0) {
      UnloadChooser();
    } else if (count == 1) {
      OpenDocument();
    } else {
      ShowWindow(chooser.dialog, SW_SHOW);
    }
  };
  c.timer.SetInterval(100);
  c.timer.SetEnabled(true);
}

}  // namespace kav::plan
