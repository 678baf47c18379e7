/*
 * Keeps a running script responsive by draining the calling thread's window messages and deciding
 * when the next drain is due. ServeMessagesNow empties the queue, then writes the due time into
 * the caller's record from a stamp rate that is calibrated on first use and kept in g_rate. The
 * waits serve the queue without touching that record. On the GUI thread both paths also write a
 * changed log, at most once per clock minute.
 */
#include "trova/interp/host/message_service.h"

#include <windows.h>

#include <atomic>
#include <mutex>

#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/host/log_file.h"

namespace trova {
namespace {

// Time stamps per millisecond, measured against the performance counter once and
// refined at every serve (a long baseline makes it exact).
struct TStampRate {
  std::once_flag once;
  std::atomic<uint64_t> perMs{0};
  uint64_t baseStamp = 0;
  int64_t baseCounter = 0;
  double counterPerMs = 1;
};
TStampRate g_rate;

int64_t CounterNow() {
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return c.QuadPart;
}

// Spins for about one millisecond to get a first rate. The result is at least 1, so even a clock
// that stands still yields a usable step.
void Calibrate() {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  g_rate.counterPerMs = static_cast<double>(f.QuadPart) / 1000.0;
  const int64_t c0 = CounterNow();
  const uint64_t t0 = StatementClockNow();
  int64_t c1 = c0;
  while (static_cast<double>(c1 - c0) < g_rate.counterPerMs) c1 = CounterNow();
  const uint64_t t1 = StatementClockNow();
  const double ms = static_cast<double>(c1 - c0) / g_rate.counterPerMs;
  const double perMs = t1 > t0 ? static_cast<double>(t1 - t0) / ms : 0;
  g_rate.baseStamp = t1;
  g_rate.baseCounter = c1;
  g_rate.perMs.store(perMs >= 1 ? static_cast<uint64_t>(perMs) : 1);
}

uint64_t StampsPerMs(uint64_t now) {
  std::call_once(g_rate.once, Calibrate);
  const int64_t counter = CounterNow();
  const double ms = static_cast<double>(counter - g_rate.baseCounter) / g_rate.counterPerMs;
  // A base more than 100 ms old makes the rate finer: 300,000,000 stamps over 100.5 ms give
  // 2,985,074 per ms.
  if (ms > 100 && now > g_rate.baseStamp) {
    const double perMs = static_cast<double>(now - g_rate.baseStamp) / ms;
    if (perMs >= 1) g_rate.perMs.store(static_cast<uint64_t>(perMs), std::memory_order_relaxed);
  }
  return g_rate.perMs.load(std::memory_order_relaxed);
}

// The minute of the last periodic log write (process-wide).
std::atomic<int32_t> g_lastFlushMinute{0};

}  // namespace

void ServePendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The quit message goes back for the outer message loop. Without the return, the next peek
    // would fetch it again without end.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void ServeMessagesNow(TUScript& s, TMainTrd& record, bool guiThread) {
  // Read before serving, so work posted meanwhile still differs from SeenGuiWork and triggers
  // another serve.
  if (guiThread) record.SeenGuiWork = s.GuiWorkPosted.load(std::memory_order_relaxed);
  ServePendingMessages();
  if (guiThread) FlushLogEveryMinute(s);
  const uint64_t perMs = StampsPerMs(StatementClockNow());
  // Read again so the millisecond starts after the handlers have finished.
  const uint64_t now = StatementClockNow();
  record.LastServeStamp = now;
  record.NextServeStamp = now + perMs;
}

void FlushLogEveryMinute(TUScript& s) {
  // Tested first so that a clean log does not use up the minute.
  if (!s.LogDirty) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  const int32_t minute = now.wMinute;
  if (g_lastFlushMinute.exchange(minute) == minute) return;
  FlushLog(s);
}

void PumpScriptMessages(TUScript& s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    Sleep(0);
    ServePendingMessages();
  }
  if (!OnGuiThread(s)) return;
  static const int kButtons[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  // 0x8000 means down now and 0x0001 pressed since the last query, so a short click between two
  // pumps is latched too. Nothing here clears a latch.
  for (int b = 0; b < 3; ++b)
    if (GetAsyncKeyState(kButtons[b]) & 0x8001) s.MouseLatch[size_t(b)].store(1);
  FlushLogEveryMinute(s);
}

void WaitTenths(TUScript& s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    for (int k = 0; k < 10; ++k) Sleep(10);
    ServePendingMessages();
  }
  PumpScriptMessages(s, 2);
}

}  // namespace trova
