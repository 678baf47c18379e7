// A window timer of KAV assist: its interval is in clock milliseconds (the one clock), so a
// fake clock speeds every timer up alike.
#pragma once

#include <windows.h>

#include <cstdint>

#include "kavassist/forms/controls.h"

namespace kav::forms {

class Timer;

// Where timers run: the platform's window timers, unless a test moves time itself and sets a
// scheduler of its own (it then runs onTimer when a timer is due).
class TimerScheduler {
 public:
  virtual ~TimerScheduler() = default;
  virtual void Start(Timer& timer, uint32_t intervalMs) = 0;
  virtual void Stop(Timer& timer) = 0;
};
// nullptr restores the platform's timers; set it while no timer runs.
void SetTimerSchedulerForTest(TimerScheduler* scheduler);

class Timer {
 public:
  Handler onTimer;

  Timer() = default;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();

  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t ms);  // 0 stops the timer, as the form runtime does
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

 private:
  friend void CALLBACK TimerTick(HWND, UINT, UINT_PTR, DWORD);
  void Apply();
  uint32_t interval_ = 0;
  bool enabled_ = false;
  UINT_PTR id_ = 0;
};

}  // namespace kav::forms
