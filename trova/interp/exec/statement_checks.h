// What comes before a statement on a thread, kept inline for the statement loops: the
// message service, and what a quick FUNCTION run checks (exec/lean_calls.h).
#pragma once

#include <cstdint>

#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"
#include "trova/interp/host/message_service.h"

namespace trova {

// The stop window's mode while its pause holds every thread before its next statement.
constexpr int32_t kStopWindowPaused = 3;

// Statements that may pass between two clock reads while statements run quickly. A clock
// read costs as much as a simple statement; the count bounds how late the queue is served
// when statements turn slow at once (a few statements, once).
constexpr uint32_t kMaxClockBudget = 15;

// The message service before a statement. The clock is read when the count of
// statements since the last read is used up (work handed to the GUI thread is served at
// once): when those statements took less than a quarter of a millisecond the count
// grows, else the clock is read before every statement again.
inline void ServeBeforeStatement(TUScript& s, TMainTrd& record, bool gui) {
  const uint32_t workPosted = s.GuiWorkPosted.load(std::memory_order_relaxed);
  if (record.StatementsToClock > 0 && (!gui || workPosted == record.SeenGuiWork)) [[likely]] {
    --record.StatementsToClock;
    return;
  }
  const uint64_t now = StatementClockNow();
  const uint64_t quarterMs = (record.NextServeStamp - record.LastServeStamp) / 4;
  if (now >= record.ClockReadStamp && now - record.ClockReadStamp < quarterMs)
    record.ClockBudget = record.ClockBudget < kMaxClockBudget ? record.ClockBudget * 2 + 1 : kMaxClockBudget;
  else
    record.ClockBudget = 0;
  record.ClockReadStamp = now;
  record.StatementsToClock = record.ClockBudget;
  ServeWhenDue(s, record, gui, workPosted, now);
}

// Before a statement of a quick FUNCTION run on the GUI thread: the message service.
// False when a statement could not run now without a scope's way of stopping or waiting
// (a stop, a pause, an aborted run): the run is then made again the usual way, which
// stops or waits before its first statement.
inline bool QuickStatementMayRun(TUScript& s, TMainTrd& record) {
  ServeBeforeStatement(s, record, true);
  if (s.Shell != nullptr && s.Shell->StopWindowMode() == kStopWindowPaused) return false;
  return s.StopCount == 0 && !s.AbortFlag;
}

}  // namespace trova
