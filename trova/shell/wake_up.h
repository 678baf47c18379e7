// The wake-up timer: the search for the next minute at which a timed schedule row is
// due, and one waiting thread per armed minute with a waitable timer that wakes the
// computer from sleep 30 seconds before that minute.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace trova {

class TPrintWindow;

// Posted to the interpreter window by the schedule's loading and by a fired timer.
constexpr UINT WM_APP_SCHEDULEWAKE = 0x80CA;

// The minute of `when` with the seconds dropped.
double MinuteStart(double when);

// The first minute of the 32 days that start at the minute of now + 1:59 at which some
// timed row is due (0 when none). Each row's condition is parsed once per search, and a
// malformed row is reported once ("ChkScjl:"). Clock rows give their next minute
// directly; an expression is evaluated only where its text changes.
double FindNextWakeMinute(const std::vector<std::wstring>& conditions, bool japanese, double now);

// Starts a thread that waits for `wakeTime` (local) on a resume-capable waitable timer
// and then posts WM_APP_SCHEDULEWAKE to `notify`.
void StartWakeUpThread(double wakeTime, HWND notify);

class TWakeUp {
 public:
  using ArmFunction = void (*)(double wakeTime, HWND notify);
  // With wakeUp set: arms the next due minute unless it is the one armed last.
  void ScheduleWakeUp(bool wakeUp, const std::vector<std::wstring>& conditions, bool japanese, double now,
                      HWND notify);

  double LastArmedWakeTime = 0;  // the due minute (not the wake time) armed last
  ArmFunction Arm = &StartWakeUpThread;
};

// Installs the handler of WM_APP_SCHEDULEWAKE on the interpreter window.
void InstallWakeUpHandler(TPrintWindow& printWindow);

}  // namespace trova
