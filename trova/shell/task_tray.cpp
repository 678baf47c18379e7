// The task tray of the main window: into and out of the tray, the icon's mouse
// messages, and the icon added again when the shell's taskbar is re-created.
#include "trova/shell/task_tray.h"

#include <algorithm>

#include "trova/common/app_messages.h"
#include "trova/common/paths.h"
#include "trova/shell/command_line.h"
#include "trova/shell/main_window.h"
#include "trova/shell/stop_window.h"
#include "trova/shell/tool_menu.h"

namespace trova {

namespace {

// A round makes up to two tries with a 200 ms pause before each, so Show can block for about 9 * 2
// * 200 ms = 3.6 seconds, plus the time the calls themselves take.
constexpr int kTrayRetries = 9;
constexpr DWORD kTrayRetryPauseMs = 200;

bool SystemNotify(DWORD message, NOTIFYICONDATAW& data) {
  return Shell_NotifyIconW(message, &data) != FALSE;
}

void SystemPause(DWORD milliseconds) { Sleep(milliseconds); }

}  // namespace

const TNotifyIconCalls& SystemNotifyIconCalls() {
  // The calls go through a table of functions, so another table can stand in for the real
  // notification and the real waiting.
  static const TNotifyIconCalls calls{&SystemNotify, &SystemPause};
  return calls;
}

TTrayIcon::~TTrayIcon() { Remove(); }

bool TTrayIcon::Try(DWORD message) {
  Calls.Pause(kTrayRetryPauseMs);
  // Messages are handled between tries, so the program does not stop responding during the
  // retries. Handlers can therefore run while Show is still at work.
  PumpMessages(2);
  return Calls.Notify(message, data_);
}

bool TTrayIcon::Show(HWND owner, UINT callbackMessage, HICON icon, const std::wstring& tip) {
  data_ = NOTIFYICONDATAW{};
  data_.cbSize = sizeof(NOTIFYICONDATAW);
  data_.hWnd = owner;
  data_.uID = kTrayIconId;
  data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data_.uCallbackMessage = callbackMessage;
  data_.hIcon = icon;
  // One place is kept for the terminator, which the zeroed structure already supplies; a longer
  // tip is cut.
  const size_t length = std::min(tip.size(), std::size(data_.szTip) - 1);
  std::copy_n(tip.begin(), length, data_.szTip);
  shown_ = Calls.Notify(NIM_ADD, data_);
  for (int round = 0; !shown_ && round < kTrayRetries; ++round) {
    // Modify comes before add because an add reported as failed may still have gone through, for
    // example after a timeout. The icon then exists, a second add would fail, and a successful
    // modify confirms it.
    shown_ = Try(NIM_MODIFY) || Try(NIM_ADD);
  }
  return shown_;
}

void TTrayIcon::Remove() {
  if (!shown_) return;
  // Cleared before the call, so a second Remove, such as the one from the destructor, does
  // nothing.
  shown_ = false;
  Calls.Notify(NIM_DELETE, data_);
}

// --- the main window in the tray

void TUMain_trova::EnterTaskTray() {
  InTaskTray = true;
  ShowWindow(hwnd_, SW_HIDE);
  // LR_SHARED leaves the icon to the system, so it must not be destroyed here.
  auto icon = static_cast<HICON>(LoadImageW(instance_, L"MAINICON", IMAGE_ICON, 16, 16, LR_SHARED));
  if (icon == nullptr) icon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  TrayIcon.Show(hwnd_, WM_APP_TRAYICON, icon, Caption());
  SetWindowPos(appWindow_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TUMain_trova::LeaveTaskTray() {
  InTaskTray = false;
  TrayIcon.Remove();
  // During closing only the icon goes; the window is not shown again or brought to the front.
  if (Closing) return;
  ShowWindow(hwnd_, SW_SHOW);
  ForceForegroundWindow(hwnd_, false);
  SetWindowPos(appWindow_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TUMain_trova::NTskTriClick() {
  if (InTaskTray) {
    LeaveTaskTray();
  } else {
    EnterTaskTray();
  }
}

void TUMain_trova::OnTrayIconMessage(LPARAM mouseMessage) {
  // While a recording or script is running or paused, clicks on the icon are ignored.
  if (StopWindowMode() != kModeIdle) return;
  switch (LOWORD(mouseMessage)) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      POINT cursor{};
      GetCursorPos(&cursor);
      // A popup menu closes on a click elsewhere only if its owner is the foreground window, so
      // this comes before the menu opens.
      SetForegroundWindow(hwnd_);
      PumpMessages(1);
      const bool left = LOWORD(mouseMessage) == WM_LBUTTONDOWN;
      PopupMenuAt(left ? BuildLaunchPopup(JapaneseUi) : BuildToolMenu(ToolMenuState()), cursor);
      break;
    }
    case WM_LBUTTONDBLCLK:
      LeaveTaskTray();
      break;
    default:
      break;
  }
}

// The shell re-created its taskbar (after a crash or restart): the icon is gone with it.
void TUMain_trova::OnTaskbarCreated() {
  // Entering again adds the icon to the new taskbar. InTaskTray stays true throughout, and a
  // window that was not in the tray is left alone.
  if (InTaskTray && RunModeValue < kRunCommandLine && !ExeMode) EnterTaskTray();
}

}  // namespace trova
