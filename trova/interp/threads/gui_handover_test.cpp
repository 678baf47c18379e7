// The hand-over of GUI work from other threads: the work runs on the GUI thread while it
// serves its messages, its result or error comes back; while the GUI thread is stuck in
// a COM call the dialogs run where they were asked for; no lock may be held across.
#include "trova/interp/host/gui_handover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "trova/interp/host/error_report.h"
#include "trova/interp/host/message_service.h"
#include "trova/interp/host/print_window.h"
#include "trova/interp/threads/thread_sync.h"

namespace trova {
namespace {

class HandOverTest : public ::testing::Test {
 protected:
  // The test's thread is the GUI thread: it serves the work until `done` is set.
  void ServeUntil(const std::atomic<bool>& done, DWORD limitMs = 10000) {
    const ULONGLONG end = GetTickCount64() + limitMs;
    while (!done && GetTickCount64() < end) {
      Sleep(1);
      ServePendingMessages();
    }
    ASSERT_TRUE(done) << "the other thread did not finish";
  }

  TUScript s;
};

TEST_F(HandOverTest, WorkRunsOnTheGuiThreadWhileItServesMessages) {
  const DWORD gui = GetCurrentThreadId();
  const uint32_t postedBefore = s.GuiWorkPosted;
  std::atomic<bool> done{false};
  DWORD ranOn = 0;
  int result = 0;
  std::thread worker([&] {
    result = RunOnGuiThread(s, [&] {
      ranOn = GetCurrentThreadId();
      return 42;
    });
    done = true;
  });
  ServeUntil(done);
  worker.join();
  EXPECT_EQ(ranOn, gui);
  EXPECT_EQ(result, 42);
  // The GUI thread was told, so that it serves its queue before its next statement.
  EXPECT_GT(s.GuiWorkPosted, postedBefore);
}

TEST_F(HandOverTest, OnTheGuiThreadTheWorkRunsAtOnce) {
  EXPECT_EQ(RunOnGuiThread(s, [] { return GetCurrentThreadId(); }), GetCurrentThreadId());
}

TEST_F(HandOverTest, AnErrorOfTheWorkIsRaisedInTheWaitingThread) {
  std::atomic<bool> done{false};
  std::wstring caught;
  std::thread worker([&] {
    try {
      RunOnGuiThread(s, [] { throw ScriptRaise(L"box failed"); });
    } catch (const ScriptRaise& e) {
      caught = e.message();
    }
    done = true;
  });
  ServeUntil(done);
  worker.join();
  EXPECT_EQ(caught, L"box failed");
}

TEST_F(HandOverTest, PostedWorkRunsInOrderWithoutAWait) {
  std::vector<int> order;
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i) PostToGuiThread(s, [&order, i] { order.push_back(i); });
  });
  worker.join();  // the worker went on without waiting for any of it
  EXPECT_TRUE(order.empty());
  std::atomic<bool> all{false};
  std::thread checker([&] {
    RunOnGuiThread(s, [] {});  // queued after the 50: runs after them
    all = true;
  });
  ServeUntil(all);
  checker.join();
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[size_t(i)], i);
}

TEST_F(HandOverTest, NoLockMayBeHeldAcrossTheHandOver) {
  // A thread holding a lock the GUI thread may need is refused instead of hanging.
  std::wstring refused;
  std::thread holder([&] {
    CsGuard lock(s.GlobalsLock);
    try {
      RunOnGuiThread(s, [] {});
    } catch (const ScriptRaise& e) {
      refused = e.message();
    }
  });
  holder.join();
  EXPECT_EQ(refused, L"GUI work handed over while holding GlobalsLock");

  // A thread that holds none: the GUI thread takes the locks for the work.
  std::atomic<bool> done{false};
  bool locked = false;
  std::thread waiter([&] {
    RunOnGuiThread(s, [&] {
      CsGuard globals(s.GlobalsLock);
      CsGuard slots(s.ThreadSlotLock);
      locked = true;
    });
    done = true;
  });
  ServeUntil(done);
  waiter.join();
  EXPECT_TRUE(locked);
}

TEST(HandOverPolicy, FormsAndFileDropsAlwaysWaitForTheGuiThread) {
  const struct {
    TGuiWork work;
    bool runsHere;
  } rows[] = {
      {TGuiWork::MsgBox, true},       {TGuiWork::SlctBox, true},      {TGuiWork::Input, true},
      {TGuiWork::Balloon, true},      {TGuiWork::Sound, true},        {TGuiWork::Print, true},
      {TGuiWork::PopupMenu, true},    {TGuiWork::InputLock, true},    {TGuiWork::CreateForm, false},
      {TGuiWork::GetFormData, false}, {TGuiWork::SetFormData, false}, {TGuiWork::DropFile, false},
      {TGuiWork::SpeechReco, false},
  };
  for (const auto& row : rows) EXPECT_EQ(RunsHereWhenGuiBusy(row.work), row.runsHere) << int(row.work);
}

TEST_F(HandOverTest, WhileTheGuiThreadIsInAComCallADialogRunsOnTheAskingThread) {
  // The GUI thread does not serve while "in the COM call"; after about half a second
  // the box runs where it was asked for, the form waits for the GUI thread.
  s.MainInComCall = 1;
  std::atomic<bool> boxDone{false}, formDone{false};
  DWORD boxOn = 0, formOn = 0, boxThread = 0;
  ULONGLONG boxTook = 0;
  std::thread box([&] {
    boxThread = GetCurrentThreadId();
    const ULONGLONG start = GetTickCount64();
    HandOverGuiWork(s, TGuiWork::MsgBox, [&] { boxOn = GetCurrentThreadId(); });
    boxTook = GetTickCount64() - start;
    boxDone = true;
  });
  std::thread form([&] {
    HandOverGuiWork(s, TGuiWork::CreateForm, [&] { formOn = GetCurrentThreadId(); });
    formDone = true;
  });
  box.join();
  EXPECT_EQ(boxOn, boxThread);
  EXPECT_GE(boxTook, 450u);
  EXPECT_FALSE(formDone);
  s.MainInComCall = 0;  // the COM call returns: the GUI thread serves again
  ServeUntil(formDone);
  form.join();
  EXPECT_EQ(formOn, GetCurrentThreadId());
}

TEST_F(HandOverTest, AComCallThatEndsWithinTheFirstWaitLeavesTheWorkToTheGuiThread) {
  s.MainInIeCall = 1;
  std::atomic<bool> done{false};
  DWORD ranOn = 0;
  std::thread worker([&] {
    HandOverGuiWork(s, TGuiWork::Input, [&] { ranOn = GetCurrentThreadId(); });
    done = true;
  });
  Sleep(100);
  s.MainInIeCall = 0;
  ServeUntil(done);
  worker.join();
  EXPECT_EQ(ranOn, GetCurrentThreadId());
}

TEST_F(HandOverTest, PrintOfAnotherThreadIsQueuedWhileTheGuiThreadIsStuck) {
  THensuFmt scope;
  s.MainInComCall = 1;
  // The printer waits out the busy test, queues its line and goes on.
  std::thread printer([&] { SyncPrint(s, scope, L"while busy"); });
  printer.join();
  EXPECT_TRUE(s.PrintShadow.empty());
  s.MainInComCall = 0;
  std::atomic<bool> done{false};
  std::thread after([&] {
    SyncPrint(s, scope, L"after");
    done = true;
  });
  ServeUntil(done);
  after.join();
  EXPECT_EQ(std::vector<std::wstring>(s.PrintShadow.begin(), s.PrintShadow.end()),
            (std::vector<std::wstring>{L"while busy", L"after"}));
}

TEST_F(HandOverTest, WorkQueuedForAGuiThreadThatGoesAwayIsRefused) {
  auto gone = std::make_unique<TUScript>();
  std::atomic<bool> started{false};
  std::wstring refused;
  std::thread worker([&] {
    started = true;
    try {
      RunOnGuiThread(*gone, [] {});
    } catch (const ScriptRaise& e) {
      refused = e.message();
    }
  });
  while (!started || gone->HandOver->QueuedCount() == 0) Sleep(1);
  gone->HandOver.reset();
  worker.join();
  EXPECT_EQ(refused, L"The GUI thread no longer serves script threads");
}

}  // namespace
}  // namespace trova
