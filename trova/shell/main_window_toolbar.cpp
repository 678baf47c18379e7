// The tool bar's own behaviour: its hints, keys and system menu, a right press that
// opens the tool menu, dropped files, and the start of the interactive services.
#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include <cwctype>

#include "trova/common/ini.h"
#include "trova/common/paths.h"
#include "trova/shell/command_line.h"
#include "trova/shell/main_window.h"
#include "trova/shell/options_dialog.h"
#include "trova/shell/tool_menu.h"

namespace trova {

namespace {

constexpr UINT kOwnMinimizeCommand = 10;
constexpr wchar_t kButtonProcProperty[] = L"TrovaToolBarButtonProc";
// Passing dropped files and copied data on from less privileged programs.
constexpr UINT kCopyGlobalData = 0x0049;

// Alt or F10 alone would open the (absent) menu bar and swallow the next key.
bool IsMenuKey(UINT msg, WPARAM key, LPARAM flags) {
  constexpr LPARAM kAltDown = LPARAM{1} << 29;
  if (msg != WM_SYSKEYDOWN && msg != WM_SYSKEYUP) return false;
  return key == VK_MENU || (key == VK_F10 && (flags & kAltDown) == 0);
}

// The buttons pass keys and right presses on to the window, as the form's key preview
// and mouse-down handler would see them.
LRESULT CALLBACK ToolBarButtonProc(HWND button, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto original = reinterpret_cast<WNDPROC>(GetPropW(button, kButtonProcProperty));
  const HWND window = GetParent(button);
  switch (msg) {
    case WM_CHAR:
    case WM_RBUTTONDOWN:  // the position stays relative to the button
      SendMessageW(window, msg, wParam, lParam);
      return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      if (IsMenuKey(msg, wParam, lParam)) return 0;
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      RemovePropW(button, kButtonProcProperty);
      break;
    default:
      break;
  }
  return CallWindowProcW(original, button, msg, wParam, lParam);
}

const wchar_t* const kJapaneseHints[] = {L"読込み(L)", L"保存(S)", L"再生(P)", L"記録(R)", L"設定(O)"};

}  // namespace

void TUMain_trova::ListenToButtons() {
  for (HWND button : {btnLoad_, btnSave_, btnPlay_, btnRec_, btnTol_}) {
    if (button == nullptr || GetPropW(button, kButtonProcProperty) != nullptr) continue;
    SetPropW(button, kButtonProcProperty, reinterpret_cast<HANDLE>(GetWindowLongPtrW(button, GWLP_WNDPROC)));
    SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ToolBarButtonProc));
  }
}

// The interactive window: dropped files, the buttons' hints (Japanese only) and its own
// Minimize command.
void TUMain_trova::SetUpToolBar() {
  const HWND buttons[] = {btnLoad_, btnSave_, btnPlay_, btnRec_, btnTol_};
  DragAcceptFiles(hwnd_, TRUE);
  if (JapaneseUi && hints_ == nullptr) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    hints_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0,
                             0, hwnd_, nullptr, instance_, nullptr);
    for (size_t i = 0; i < std::size(buttons); ++i) {
      TOOLINFOW tool{};
      tool.cbSize = TTTOOLINFOW_V2_SIZE;
      tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      tool.hwnd = hwnd_;
      tool.uId = reinterpret_cast<UINT_PTR>(buttons[i]);
      tool.lpszText = const_cast<wchar_t*>(kJapaneseHints[i]);
      SendMessageW(hints_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
  HMENU system = GetSystemMenu(hwnd_, FALSE);
  DeleteMenu(system, SC_MINIMIZE, MF_BYCOMMAND);
  InsertMenuW(system, 3, MF_BYPOSITION | MF_STRING, kOwnMinimizeCommand,
              JapaneseUi ? L"最小化(&N)" : L"Mi&nimize");
}

// First show of an interactive instance: hotkeys and the message filter (before the
// window may be hidden), then the tray or the topmost band, then the menus.
void TUMain_trova::StartInteractiveServices() {
  LoadOptionsAndHotKeys(*this);
  ChangeWindowMessageFilter(WM_DROPFILES, MSGFLT_ADD);
  ChangeWindowMessageFilter(WM_COPYDATA, MSGFLT_ADD);
  ChangeWindowMessageFilter(kCopyGlobalData, MSGFLT_ADD);
}

void TUMain_trova::StartTrayAndMenus() {
  if (RunModeValue >= kRunCommandLine || ExeMode) return;
  TaskbarCreatedMsg = RegisterWindowMessageW(L"TaskbarCreated");
  if (ReadIniString(L"SET", L"TaskTrayStart") == L"1") {
    PostMessageW(hwnd_, WM_APP_INTOTRAY, 0, 0);
  } else {
    SetWindowPos(appWindow_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  PostMessageW(hwnd_, WM_APP_LOADMENUS, 0, 0);
}

bool TUMain_trova::OnSysCommand(WPARAM command) {
  const UINT kind = command == kOwnMinimizeCommand ? SC_MINIMIZE : static_cast<UINT>(command & 0xFFF0);
  HMENU system = GetSystemMenu(hwnd_, FALSE);
  if (kind == SC_MINIMIZE) {
    EnableMenuItem(system, kOwnMinimizeCommand, MF_BYCOMMAND | MF_GRAYED);
    ShowWindow(hwnd_, SW_MINIMIZE);
    return true;
  }
  if (kind == SC_RESTORE) {
    ShowWindow(hwnd_, SW_RESTORE);
    EnableMenuItem(system, kOwnMinimizeCommand, MF_BYCOMMAND | MF_ENABLED);
    return true;
  }
  return false;
}

void TUMain_trova::FormKeyPress(wchar_t key) {
  switch (std::towupper(key)) {
    case L'L':
      BtnLoadClick();
      break;
    case L'S':
      if (IsWindowEnabled(btnSave_)) BtnSaveClick();
      break;
    case L'P':
      if (IsWindowEnabled(btnPlay_)) BtnPlayClick();
      break;
    case L'R':
      if (IsWindowEnabled(btnRec_)) {
        SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(btnRec_), BN_CLICKED),
                     reinterpret_cast<LPARAM>(btnRec_));
      }
      break;
    case L'O':
      BtnTolClick();
      break;
    default:
      break;
  }
}

// Messages of the tool bar at work; false for the others.
bool TUMain_trova::HandleToolBarMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  if (TaskbarCreatedMsg != 0 && msg == TaskbarCreatedMsg) {
    OnTaskbarCreated();
    return false;  // the default handling sees it as well
  }
  switch (msg) {
    case WM_COMMAND: {
      // Button clicks and menu items both come with code 0.
      if (HIWORD(wParam) != BN_CLICKED) return false;
      const int id = LOWORD(wParam);
      if (id >= static_cast<int>(kCmdTaskTray) && id <= static_cast<int>(kCmdExit)) {
        OnMenuCommand(static_cast<UINT>(id));
      } else if (id == GetDlgCtrlID(btnLoad_)) {
        BtnLoadClick();
      } else if (id == GetDlgCtrlID(btnSave_)) {
        BtnSaveClick();
      } else if (id == GetDlgCtrlID(btnTol_)) {
        BtnTolClick();
      } else if (id == GetDlgCtrlID(btnRec_)) {
        BtnRecClick();
      } else {
        return false;
      }
      return true;
    }
    case WM_CHAR:
      FormKeyPress(static_cast<wchar_t>(wParam));
      return true;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      return IsMenuKey(msg, wParam, lParam);
    case WM_RBUTTONDOWN:
      FormMouseDown(hwnd_, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return true;
    case WM_SYSCOMMAND:
      return OnSysCommand(wParam);
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return true;
    case WM_APP_TRAYICON:
      OnTrayIconMessage(lParam);
      return true;
    case WM_APP_INTOTRAY:
      EnterTaskTray();
      return true;
    default:
      return false;
  }
}

}  // namespace trova
