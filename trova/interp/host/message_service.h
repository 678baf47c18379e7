// Serving the window messages of a running script. Between statements the queue is
// served when at least a millisecond has passed since the last time (one time-stamp
// read per statement) or when a script thread has handed the GUI thread work; the
// waits of the interpreter and the builtins serve it through PumpScriptMessages and
// WaitTenths.
#pragma once

#include <cstdint>

#include "trova/interp/core/scope.h"

#if defined(__i386__) || defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace trova {

class TUScript;

// The processor's time stamp: a clock read that costs nanoseconds.
inline uint64_t StatementClockNow() noexcept {
#if defined(__i386__) || defined(__x86_64__)
  return __rdtsc();
#else
  return 0;
#endif
}

// Serves the queue now and sets the next time stamp at which it is due again.
void ServeMessagesNow(TUScript& s, TMainTrd& record, bool guiThread);

// Serves the queue when it is due at the time stamp now.
inline void ServeWhenDue(TUScript& s, TMainTrd& record, bool guiThread, uint32_t workPosted,
                         uint64_t now) {
  if (now < record.NextServeStamp && now >= record.LastServeStamp &&
      (!guiThread || workPosted == record.SeenGuiWork))
    return;
  ServeMessagesNow(s, record, guiThread);
}

// Before a statement: serves the queue when it is due.
inline void ServeBetweenStatements(TUScript& s, TMainTrd& record, bool guiThread,
                                   uint32_t workPosted) {
  ServeWhenDue(s, record, guiThread, workPosted, StatementClockNow());
}

// Handles every message pending for the calling thread (no sleep). A WM_QUIT taken
// from the queue is posted again.
void ServePendingMessages();

// n times: give up the time slice and serve the queue. On the GUI thread also latches
// the mouse buttons for GETKEYSTATE and writes a changed log once per minute.
void PumpScriptMessages(TUScript& s, int32_t n);

// n steps of about 100 ms: ten sleeps of 10 ms, then the queue; PumpScriptMessages(2)
// at the end.
void WaitTenths(TUScript& s, int32_t n);

// Writes the log when it changed and the minute of the clock moved on since the last
// periodic write (GUI thread).
void FlushLogEveryMinute(TUScript& s);

}  // namespace trova
