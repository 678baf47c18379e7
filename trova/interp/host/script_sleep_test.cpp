// The wait of SLEEP: its length, the pause of the stop window, and the requests that end
// it early. Time bands are wide: the machine may be loaded.
#include "trova/interp/host/script_sleep.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"

namespace trova {
namespace {

// A host whose stop window is paused (mode 3) until Resume.
class TPausableShell : public TShellServices {
 public:
  int32_t StopWindowMode() override { return mode.load(); }
  std::atomic<int32_t> mode{2};
};

std::atomic<int32_t> g_threadState{0};
int32_t ThreadStateForTest(TUScript&, int32_t) { return g_threadState.load(); }

class SleepBuiltinTest : public ::testing::Test {
 protected:
  SleepBuiltinTest() : s(std::make_unique<TUScript>()) {
    s->Shell = &shell;
    s->Hooks.ThreadStateOf = &ThreadStateForTest;
    g_threadState = 0;
  }
  ~SleepBuiltinTest() override {
    if (helper.joinable()) helper.join();
    s->Shell = nullptr;
  }

  // Milliseconds SleepBuiltin(slot, seconds) took.
  int64_t Measure(int32_t slot, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    SleepBuiltin(*s, slot, seconds);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
  }

  // After ms, on another thread.
  template <class F>
  void Later(int ms, F action) {
    helper = std::thread([ms, action] {
      Sleep(DWORD(ms));
      action();
    });
  }

  TPausableShell shell;
  std::unique_ptr<TUScript> s;
  std::thread helper;
};

bool QueueHoldsAMessage() {
  MSG msg;
  return PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

TEST_F(SleepBuiltinTest, ZeroAndNegativePumpTheQueueOnce) {
  for (double seconds : {0.0, -1.0, -0.05}) {
    QueueHoldsAMessage();  // the thread has a queue
    PostThreadMessageW(GetCurrentThreadId(), WM_APP + 7, 0, 0);
    ASSERT_TRUE(QueueHoldsAMessage());
    EXPECT_LT(Measure(-1, seconds), 500) << seconds;
    EXPECT_FALSE(QueueHoldsAMessage()) << seconds;
  }
}

TEST_F(SleepBuiltinTest, WaitsItsLength) {
  const int64_t short5 = Measure(-1, 0.005);
  EXPECT_GE(short5, 3);
  EXPECT_LT(short5, 500);
  const int64_t quarter = Measure(-1, 0.25);
  EXPECT_GE(quarter, 230);
  EXPECT_LT(quarter, 2000);
  s->ComEventBindings = 1;  // passes of five 10 ms sleeps: the same length
  const int64_t withEvents = Measure(-1, 0.25);
  EXPECT_GE(withEvents, 230);
  EXPECT_LT(withEvents, 2000);
}

TEST_F(SleepBuiltinTest, APausedRunHoldsTheWaitUntilItResumes) {
  shell.mode = 3;
  Later(700, [this] { shell.mode = 2; });
  const int64_t waited = Measure(-1, 0.2);
  EXPECT_GE(waited, 650);
  EXPECT_LT(waited, 700 + 1500);  // right after the resume: its length passed meanwhile
}

TEST_F(SleepBuiltinTest, StopAbortAndQuitEndIt) {
  Later(300, [this] { s->StopCount = 1; });
  EXPECT_LT(Measure(-1, 60), 5000);
  helper.join();
  s->StopCount = 0;

  shell.mode = 3;  // also while paused
  Later(300, [this] { s->AbortFlag = 1; });
  EXPECT_LT(Measure(-1, 60), 5000);
  helper.join();
  s->AbortFlag = 0;
  shell.mode = 2;

  Later(300, [] { g_threadState = 2; });  // TRD_QUIT of the script thread in slot 5
  EXPECT_LT(Measure(5, 60), 5000);
  helper.join();
  // The GUI thread's wait does not look at a thread's state.
  Later(1200, [this] { s->StopCount = 1; });
  EXPECT_GE(Measure(-1, 60), 1000);
}

}  // namespace
}  // namespace trova
