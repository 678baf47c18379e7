/*
 * Runs timers on windowless platform timers, or on a scheduler when one is set. Each change of
 * interval or state, and the destructor, goes through Apply, which stops the old timer before it
 * starts another. Ticks find their Timer by id in a shared map, and need a message loop on the
 * thread that started it.
 */
#include "kavassist/forms/timer.h"

#include <map>

#include "kavassist/forms/clock.h"

namespace kav::forms {
namespace {

std::map<UINT_PTR, Timer*>& Running() {
  static std::map<UINT_PTR, Timer*> running;
  return running;
}

TimerScheduler* g_scheduler = nullptr;

}  // namespace

void CALLBACK TimerTick(HWND, UINT, UINT_PTR id, DWORD) {
  // A tick already queued when its timer was killed can still arrive; its id is then gone from the
  // map.
  auto it = Running().find(id);
  if (it == Running().end()) return;
  const Handler handler = it->second->onTimer;  // the handler may stop or destroy the timer
  if (handler) handler();
}

Timer::~Timer() {
  enabled_ = false;
  Apply();
}

void Timer::SetInterval(uint32_t ms) {
  interval_ = ms;
  Apply();
}

void Timer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Apply();
}

void SetTimerSchedulerForTest(TimerScheduler* scheduler) { g_scheduler = scheduler; }

void Timer::Apply() {
  if (g_scheduler) {
    g_scheduler->Stop(*this);
    if (enabled_ && interval_ != 0) g_scheduler->Start(*this, interval_);
    return;
  }
  if (id_) {
    KillTimer(nullptr, id_);
    Running().erase(id_);
    id_ = 0;
  }
  if (!enabled_ || interval_ == 0) return;
  const uint32_t real = TheClock().RealMs(interval_);
  id_ = SetTimer(nullptr, 0, real < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : real, TimerTick);
  if (id_) Running()[id_] = this;
}

}  // namespace kav::forms
