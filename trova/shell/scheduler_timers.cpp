// The scheduler in the main window: the minute timer TimerMin with its queue and the
// window triggers of TimerOutcomWin.
#include <windows.h>

#include "trova/builtins/system_query_builtins.h"
#include "trova/common/app_messages.h"
#include "trova/common/paths.h"
#include "trova/interp/core/script.h"
#include "trova/interp/exec/user_calls.h"
#include "trova/shell/command_line.h"
#include "trova/shell/instances.h"
#include "trova/shell/main_window.h"
#include "trova/shell/schedule_clock.h"
#include "trova/shell/stop_window.h"

namespace trova {

namespace {

constexpr UINT kTimerMinMs = 1000;
constexpr int32_t kStopEmptiesQueue = 20;

TWindowSearch VisibleTopWindows() {
  TWindowSearch search;
  EnumWindows(&CollectTopWindowsProc, reinterpret_cast<LPARAM>(&search));
  return search;
}

// An open popup menu would keep a scheduled script from getting the keyboard.
void CloseOpenPopupMenus(const bool& popupMenuOpen) {
  for (int attempt = 0; attempt < 3 && popupMenuOpen; ++attempt) {
    const HWND menu = FindWindowW(L"#32768", nullptr);
    if (menu == nullptr || !IsWindowVisible(menu)) return;
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    PumpMessages(20);
  }
}

}  // namespace

void TUMain_trova::StartScheduler() {
  Scheduler.StartTime = ScheduleNow();
  SetTimerMin(true);
}

void TUMain_trova::SetTimerMin(bool on) {
  if (on) {
    SetTimer(hwnd_, kTimerMinId, kTimerMinMs, nullptr);
  } else {
    KillTimer(hwnd_, kTimerMinId);
  }
}

void TUMain_trova::TimerMinTimer() {
  SetTimerMin(false);
  if (script_ != nullptr) SampleCpuUseRate(*script_);
  static constexpr int kButtons[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  for (size_t i = 0; i < 3; ++i) {
    if (script_ != nullptr && GetAsyncKeyState(kButtons[i]) != 0) script_->MouseLatch[i] = 1;
  }
  if (RunModeValue != kRunCommandLine && !ExeMode) {
    const int32_t mode = StopWindowMode();
    const int32_t desktopWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    if ((mode == kModeIdle || mode == kModeRecording) && IsWindowVisible(hwnd_) &&
        desktopWidth != SavedDesktopWidth) {
      SavedDesktopWidth = desktopWidth;
      KeepOnDesktop();
    }
    try {
      ScheduledTick();
    } catch (const std::exception& e) {
      MsgBox(nullptr, L"TimerMin:" + ExceptionText(e), MB_OK, L"");
    }
  }
  if (!Closing) SetTimerMin(true);
}

// The queue's head, the first tick's start rows and the minute test.
void TUMain_trova::ScheduledTick() {
  const int32_t stopCount = script_ != nullptr ? script_->StopCount.load() : 0;
  // A queue restored by a restart waits until the rows are loaded.
  if (!Scheduler.ScheduleQueue.empty() && Scheduler.Loaded()) {
    if (stopCount < kStopEmptiesQueue) CloseOpenPopupMenus(PopupMenuOpen);
    const bool busy = AnyDialogOpen() || StopWindowMode() != kModeIdle;
    const int32_t row = Scheduler.TakeQueuedRow(busy, stopCount);
    if (row >= 0) {
      // Ticks go on while the row's script plays.
      SetTimerMin(true);
      RunLaunchEntry(row, false);
      return;
    }
  }
  if (!Scheduler.Loaded()) return;
  if (!StartRowsQueued) {
    StartRowsQueued = true;
    Scheduler.QueueStartRows(VisibleTopWindows());
  }
  if (!Scheduler.QueueDueRows(ScheduleNow())) return;
  // A stop pressed during a run is not taken back by a row that became due meanwhile.
  if (script_ != nullptr && StopWindowMode() == kModeIdle) script_->StopCount = 0;
  if (Scheduler.ScheduleSound) {
    DoubleBeep();
    Sleep(1800);
  }
}

void TUMain_trova::RunWindowTriggers() {
  const TWindowSearch windows = VisibleTopWindows();
  for (int32_t row = 0; row < Scheduler.ScheduleCount; ++row) {
    if (!Scheduler.FireWindowRow(row, windows)) continue;
    RunLaunchEntry(row, false);
    Scheduler.WindowTriggerFired = true;
  }
}

}  // namespace trova
