/*
 * Gets the computer out of sleep shortly before the next scheduled minute. WM_APP_SCHEDULEWAKE
 * reaches WakeUpMessageHandler once InstallWakeUpHandler has registered it; ScheduleWakeUp then
 * looks for the next due minute and arms it. The thread begun by StartWakeUpThread waits on a
 * timer and posts the same message to the window it was given, so that a wake-up can start another
 * search. The last armed time is kept for the whole process.
 */
#include "trova/shell/wake_up.h"

#include <cmath>
#include <memory>

#include "trova/common/app_messages.h"
#include "trova/common/paths.h"
#include "trova/common/ini.h"
#include "trova/common/ole_dates.h"
#include "trova/common/win_handle.h"
#include "trova/interp/core/script.h"
#include "trova/interp/host/print_window.h"
#include "trova/shell/main_window.h"
#include "trova/shell/schedule_clock.h"
#include "trova/shell/schedule_due.h"

namespace trova {

namespace {

constexpr double kMinute = 1.0 / 1440;
constexpr double kLeadTime = 30.0 / 86400;  // the wake time comes 30 s before the minute

struct TWakeThreadStart {
  double WakeTime;
  HWND Notify;
};

DWORD WINAPI WakeUpThreadProc(LPVOID param) {
  // The thread owns the record from here on and frees it on return.
  const std::unique_ptr<TWakeThreadStart> start(static_cast<TWakeThreadStart*>(param));
  const TDateParts p = SplitOleDate(start->WakeTime);
  SYSTEMTIME local{};
  local.wYear = static_cast<WORD>(p.year);
  local.wMonth = static_cast<WORD>(p.month);
  local.wDayOfWeek = static_cast<WORD>(p.weekday);
  local.wDay = static_cast<WORD>(p.day);
  local.wHour = static_cast<WORD>(p.hour);
  local.wMinute = static_cast<WORD>(p.minute);
  local.wSecond = static_cast<WORD>(p.second);
  FILETIME localFile{};
  FILETIME utc{};
  SystemTimeToFileTime(&local, &localFile);
  LocalFileTimeToFileTime(&localFile, &utc);
  const UniqueHandle timer(CreateWaitableTimerW(nullptr, TRUE, nullptr));
  if (timer) {
    // A positive due time is absolute and read as UTC, hence the conversion from local time; one
    // already past fires at once.
    LARGE_INTEGER due{};
    due.LowPart = utc.dwLowDateTime;
    due.HighPart = static_cast<LONG>(utc.dwHighDateTime);
    // The resume flag lets the system leave sleep or hibernation for the timer.
    SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, TRUE);
    WaitForSingleObject(timer.get(), INFINITE);
  }
  PostMessageW(start->Notify, WM_APP_SCHEDULEWAKE, 0, 0);
  return 0;
}

TWakeUp& ProcessWakeUp() {
  static TWakeUp wakeUp;
  return wakeUp;
}

LRESULT WakeUpMessageHandler(TUScript& s, WPARAM, LPARAM) {
  auto* main = dynamic_cast<TUMain_trova*>(s.Shell);
  if (main == nullptr || s.PrintWindow == nullptr) return 0;
  ProcessWakeUp().ScheduleWakeUp(ReadIniString(kScheduleSection, L"WakeUp") == L"1",
                                 main->Scheduler.ScheduleConditions, JapaneseUi, ScheduleNow(),
                                 s.PrintWindow->Handle());
  return 0;
}

}  // namespace

void StartWakeUpThread(double wakeTime, HWND notify) {
  auto* start = new TWakeThreadStart{wakeTime, notify};
  // The handle is closed on return, but the thread runs on without it; only when none was created
  // does the record have to be freed here.
  const UniqueHandle thread(CreateThread(nullptr, 0, &WakeUpThreadProc, start, 0, nullptr));
  if (!thread) delete start;
}

void TWakeUp::ScheduleWakeUp(bool wakeUp, const std::vector<std::wstring>& conditions, bool japanese, double now,
                             HWND notify) {
  if (!wakeUp) return;
  const double due = FindNextWakeMinute(conditions, japanese, now);
  if (due == 0) return;
  // The same minute, however the search's sums rounded.
  if (std::fabs(due - LastArmedWakeTime) < kMinute / 100) return;
  LastArmedWakeTime = due;
  // For 12:00 the wake time is 11:59:30, while LastArmedWakeTime keeps 12:00, the value the next
  // search is compared with.
  Arm(due - kLeadTime, notify);
}

void InstallWakeUpHandler(TPrintWindow& printWindow) {
  printWindow.SetMessageHandler(WM_APP_SCHEDULEWAKE, &WakeUpMessageHandler);
}

}  // namespace trova
