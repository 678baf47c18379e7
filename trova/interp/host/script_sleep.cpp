#include "trova/interp/host/script_sleep.h"

#include <windows.h>

#include <cmath>

#include "trova/common/app_messages.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"
#include "trova/interp/host/message_service.h"

namespace trova {
namespace {

constexpr int32_t kStopWindowPaused = 3;
constexpr int32_t kThreadQuitRequested = 2;
constexpr int64_t kPassMs = 50;
// The longest single sleep before the stop requests are looked at again.
constexpr int64_t kLongestSleepMs = 50;

// The wait must end now: a stop, an abort, or the slot's thread told to quit.
bool WaitEnds(TUScript& s, int32_t slot) {
  if (s.StopCount > 0 || s.AbortFlag) return true;
  return slot >= 0 && s.Hooks.ThreadStateOf && s.Hooks.ThreadStateOf(s, slot) == kThreadQuitRequested;
}

// One pass of 50 ms, serving the queue after each sleep: five sleeps of 10 ms while COM
// event bindings exist, so that their events arrive promptly.
void OnePass(TUScript& s) {
  if (s.ComEventBindings > 0) {
    for (int i = 0; i < 5; ++i) {
      Sleep(10);
      PumpScriptMessages(s, 1);
    }
  } else {
    Sleep(DWORD(kPassMs));
    PumpScriptMessages(s, 1);
  }
}

}  // namespace

void SleepBuiltin(TUScript& s, int32_t slot, double seconds) {
  if (!(seconds > 0)) {  // 0, a negative wait and NaN: the queue once
    PumpMessages(1);
    return;
  }
  // Waits beyond any use are held at about 290 million years.
  const double wanted = std::trunc(seconds * 1000);
  const int64_t ms = wanted < 9.0e18 ? static_cast<int64_t>(wanted) : int64_t(9e18);
  // The part below a tenth of a second first, in pieces short enough for a stop to end it.
  for (int64_t rest = ms % 100; rest > 0; rest -= kLongestSleepMs) {
    if (WaitEnds(s, slot)) return;
    Sleep(DWORD(rest < kLongestSleepMs ? rest : kLongestSleepMs));
  }
  if (ms < 10) {
    if (ms > 0) PumpScriptMessages(s, 1);
    return;
  }
  const ULONGLONG start = GetTickCount64();
  const int64_t passes = 2 * (ms / 100);
  for (int64_t counted = 0; counted < passes;) {
    if (WaitEnds(s, slot)) return;
    OnePass(s);
    if (ShellOf(s).StopWindowMode() == kStopWindowPaused) continue;  // a paused run holds the wait
    if (static_cast<int64_t>(GetTickCount64() - start) > ms) break;
    ++counted;
  }
  if (WaitEnds(s, slot)) return;
  PumpScriptMessages(s, 1);
}

}  // namespace trova
