// The wait of SLEEP, also used by the waits of the window builtins (MMV, BTN, KBD, ACW):
// it keeps the calling thread's windows served, holds while the run is paused, and ends
// early on a stop, an abort or its script thread's quit request.
#pragma once

#include <cstdint>

namespace trova {

class TUScript;

// Waits `seconds` on the calling thread; slot is the caller's script-thread slot, -1 on
// the GUI thread (or for a thread without one). 0 or less pumps the queue once. The
// wait passes in steps of 50 ms (10 ms while COM event bindings exist), serving messages
// after each; a step spent paused (stop window mode 3) does not count, and the wait ends
// once its length has passed on the clock.
void SleepBuiltin(TUScript& s, int32_t slot, double seconds);

}  // namespace trova
