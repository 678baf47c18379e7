/*
 * Checks when the queue of a running script is served, by counting a private message that arrives
 * at a message-only window. The tests write the stamps in the record by hand, which makes a serve
 * due or not due without waiting for real time. Statement then plays the part of the interpreter
 * between two statements.
 */
#include "trova/interp/host/message_service.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "trova/interp/core/script.h"

namespace trova {
namespace {

// Global because the window procedure gets no fixture pointer; SetUp resets it for each test.
int g_served = 0;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_APP + 1) {
    ++g_served;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class MessageServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &CountingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TrovaMessageServiceTest";
    // From the second test on this fails because the class exists already, and the window is
    // created from the first registration.
    RegisterClassW(&wc);
    window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    g_served = 0;
  }
  void TearDown() override { DestroyWindow(window); }

  void Statement(bool guiThread) {
    ServeBetweenStatements(s, record, guiThread, s.GuiWorkPosted.load());
  }

  TUScript s;
  TMainTrd record;
  HWND window = nullptr;
};

TEST_F(MessageServiceTest, ServedWhenTheClockSaysSo) {
  ServeMessagesNow(s, record, true);
  EXPECT_GT(record.NextServeStamp, record.LastServeStamp);  // a millisecond ahead
  // Pushes the due time out of reach, so the posted message has to stay in the queue.
  record.NextServeStamp = UINT64_MAX;
  PostMessageW(window, WM_APP + 1, 0, 0);
  Statement(true);
  EXPECT_EQ(g_served, 0);
  record.NextServeStamp = record.LastServeStamp;  // the millisecond has passed
  Statement(true);
  EXPECT_EQ(g_served, 1);
  // A time stamp that went back (another processor) counts as due.
  record.NextServeStamp = UINT64_MAX;
  // The current stamp is now below LastServeStamp, which makes the serve due although
  // NextServeStamp lies far ahead.
  record.LastServeStamp = UINT64_MAX - 1;
  PostMessageW(window, WM_APP + 1, 0, 0);
  Statement(true);
  EXPECT_EQ(g_served, 2);
}

TEST_F(MessageServiceTest, WorkHandedToTheGuiThreadIsServedAtOnce) {
  ServeMessagesNow(s, record, true);
  record.NextServeStamp = UINT64_MAX;  // as if the clock said "not yet" for long
  PostMessageW(window, WM_APP + 1, 0, 0);
  Statement(true);
  EXPECT_EQ(g_served, 0);
  // The counter now differs from SeenGuiWork, which overrides the clock on the GUI thread.
  s.GuiWorkPosted.fetch_add(1);
  Statement(true);
  EXPECT_EQ(g_served, 1);
  // A script thread's queue is served by the clock only.
  record.NextServeStamp = UINT64_MAX;
  PostMessageW(window, WM_APP + 1, 0, 0);
  // The counter moves again, but with guiThread false it is not compared, so the message stays
  // queued.
  s.GuiWorkPosted.fetch_add(1);
  Statement(false);
  EXPECT_EQ(g_served, 1);
}

TEST_F(MessageServiceTest, WaitsServeTheQueue) {
  PostMessageW(window, WM_APP + 1, 0, 0);
  PumpScriptMessages(s, 1);
  EXPECT_EQ(g_served, 1);
  PostMessageW(window, WM_APP + 1, 0, 0);
  WaitTenths(s, 1);
  EXPECT_EQ(g_served, 2);
}

}  // namespace
}  // namespace trova
