// What the tool popup and the launch popup do: where they pop up, the popup flag the
// scheduler reads, and the action of each item.
#include <windows.h>
#include <shellapi.h>

#include "trova/builtins/process_exec.h"
#include "trova/common/app_messages.h"
#include "trova/common/ini.h"
#include "trova/common/paths.h"
#include "trova/shell/about_box.h"
#include "trova/shell/hotkey_tables.h"
#include "trova/shell/main_window.h"
#include "trova/shell/options_dialog.h"
#include "trova/shell/settings.h"
#include "trova/shell/stop_window.h"
#include "trova/shell/tool_menu.h"

namespace trova {

TToolMenuState TUMain_trova::ToolMenuState() const {
  TToolMenuState state;
  state.Japanese = JapaneseUi;
  state.InTaskTray = InTaskTray;
  state.OptionsEnabled = OptionsDialog == nullptr;
  return state;
}

void TUMain_trova::PopupMenuAt(HMENU menu, POINT at) {
  PopupMenuOpen = true;
  const UINT command = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, 0, hwnd_, nullptr));
  DestroyMenu(menu);
  PopupMenuOpen = false;
  // Lets the menu close for good when it was opened from the background (the tray).
  PostMessageW(hwnd_, WM_NULL, 0, 0);
  if (command != 0) OnMenuCommand(command);
}

// A right press anywhere on the window or its buttons; `at` is relative to the control
// that got it, the popup's place to the window's outer corner.
void TUMain_trova::FormMouseDown(HWND, POINT at) {
  const RECT window = Bounds();
  PopupMenuAt(BuildToolMenu(ToolMenuState()), POINT{window.left + at.x + 5, window.top + at.y + 20});
}

void TUMain_trova::BtnTolClick() {
  const int32_t mode = StopWindowMode();
  if (mode == kModePlaying || mode == kModePaused) return;
  const RECT window = Bounds();
  RECT button{};
  GetWindowRect(btnTol_, &button);
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&button), 2);
  PopupMenuAt(BuildToolMenu(ToolMenuState()),
              POINT{window.left + button.left + 5, window.top + button.top + 20});
}

void TUMain_trova::StartToolProgram(TToolProgram program) {
  ExecProgram(ToolProgramCommandLine(program, ExeDir, CurrentScript, GetIniPath(L"")), 0, -1, -1,
              -1, -1);
}

void TUMain_trova::OnMenuCommand(UINT id) {
  switch (id) {
    case kCmdTaskTray:
      NTskTriClick();
      break;
    case kCmdOptions:
      if (OptionsDialog == nullptr) ShowOptionsDialog(*this);
      break;
    case kCmdRecBrowse:
      StartToolProgram(TToolProgram::RecBrowse);
      break;
    case kCmdTqv2Exe:
      StartToolProgram(TToolProgram::Tqv2Exe);
      break;
    case kCmdDebugger:
      StartToolProgram(TToolProgram::Debugger);
      break;
    case kCmdIniFolder:
      StartToolProgram(TToolProgram::IniFolder);
      break;
    case kCmdHelp: {
      const std::wstring help = ExeDir + L"trova.chm";
      ShellExecuteW(appWindow_, L"open", help.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
      break;
    }
    case kCmdAbout:
      if (AboutDialog == nullptr) ShowAboutBox(*this);
      break;
    case kCmdExit:
      PostMessageW(hwnd_, WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

// Record, tray and launch-menu hotkeys; play and stop are the play runner's.
void TUMain_trova::OnToolHotKey(WPARAM id) {
  if (StopWindowMode() != kModeIdle) return;
  if (id == HK_REC) {
    if (!IsWindowEnabled(btnRec_)) return;
    WaitHotKeyRelease(ReadIniString(L"SET", L"RecHotKey"));
    SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(btnRec_), BN_CLICKED),
                 reinterpret_cast<LPARAM>(btnRec_));
  } else if (id == HK_TRAY) {
    NTskTriClick();
  } else if (id == HK_LAUNCH) {
    SetForegroundWindow(hwnd_);
    PumpMessages(1);
    int32_t x = 0;
    int32_t y = 0;
    SettingPair(ReadIniString(L"LUNCHMENU", L"Position"), x, y);
    POINT at{x, y};
    if (x < 0 && y < 0) {
      GetCursorPos(&at);
    } else if (x == 0 && y == 0) {
      at = POINT{GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2};
    }
    PopupMenuAt(BuildLaunchPopup(JapaneseUi), at);
  }
}

}  // namespace trova
