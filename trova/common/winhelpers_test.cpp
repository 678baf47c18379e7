/*
 * Checks the window helpers and the message functions against real Win32 objects. TestWindow
 * supplies a hidden window that lives for one test, while the drop test builds its own memory
 * block in the shell's format. The hook and the window procedure report back through global
 * counters, because plain function pointers cannot carry test state. Message tests must leave the
 * thread's queue and the hook as they found them.
 */
#include "trova/common/winhelpers.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "trova/common/app_messages.h"

namespace trova {
namespace {

class TestWindow {
 public:
  TestWindow(const wchar_t* title, int w, int h) {
    // WS_POPUP gives no frame and no minimum size, so the window rectangle is exactly w by h,
    // which the placement checks rely on.
    hwnd_ = CreateWindowExW(0, L"STATIC", title, WS_POPUP, 10, 10, w, h, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  }
  ~TestWindow() { if (hwnd_) DestroyWindow(hwnd_); }
  HWND get() const { return hwnd_; }

 private:
  HWND hwnd_;
};

TEST(WinHelpers, TextAndClass) {
  TestWindow w(L"Caption \u65e5\u672c", 100, 50);
  ASSERT_NE(w.get(), nullptr);
  EXPECT_EQ(GetWindowTextStr(w.get()), L"Caption \u65e5\u672c");
  // Class names match without regard to case on creation, but the query returns the registered
  // spelling.
  EXPECT_EQ(GetClassNameStr(w.get()), L"Static");
  const std::wstring longTitle(400, L'x');
  SetWindowTextW(w.get(), longTitle.c_str());
  EXPECT_EQ(GetWindowTextStr(w.get()).size(), 300u);
}

TEST(WinHelpers, PlacementStaysOnTheDesktop) {
  TestWindow w(L"place", 200, 100);
  const int dl = GetSystemMetrics(SM_XVIRTUALSCREEN), dt = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int dr = dl + GetSystemMetrics(SM_CXVIRTUALSCREEN), db = dt + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  struct Row {
    int x, y, left, top;
  };
  // On a desktop from 0, 0 to 1920, 1080 the second row asks for 2420, 1580 and gets 1720, 980;
  // the third asks for -500, -500 and gets 0, 0.
  const Row rows[] = {
      {50, 60, 50, 60},
      {dr + 500, db + 500, dr - 200, db - 100},
      {dl - 500, dt - 500, dl, dt},
  };
  for (const auto& r : rows) {
    MoveFormInsideDesktop(w.get(), r.x, r.y);
    RECT rc;
    GetWindowRect(w.get(), &rc);
    EXPECT_EQ(rc.left, r.left);
    EXPECT_EQ(rc.top, r.top);
  }
  EXPECT_EQ(MonitorNumberOfWindow(w.get()), 0);
  // The negative index falls back to monitor 0; the window still stands at the desktop's origin
  // from the last row.
  const POINT c = CenterOnMonitor(w.get(), -3);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(w.get(), MONITOR_DEFAULTTOPRIMARY), &mi);
  EXPECT_EQ(c.x, (mi.rcMonitor.right - mi.rcMonitor.left - 200) / 2 + mi.rcMonitor.left);
  EXPECT_EQ(c.y, (mi.rcMonitor.bottom - mi.rcMonitor.top - 100) / 2 + mi.rcMonitor.top);
}

TEST(WinHelpers, DroppedFiles) {
  // The list ends with two nulls: the written one closes the last name, the literal's own one
  // closes the list.
  const wchar_t names[] = L"C:\\a.txt\0D:\\b c.tqv\0";
  const size_t bytes = sizeof(DROPFILES) + sizeof names;
  HGLOBAL mem = GlobalAlloc(GHND, bytes);
  ASSERT_NE(mem, nullptr);
  auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
  // pFiles is the byte offset from the start of the block to the first name.
  df->pFiles = sizeof(DROPFILES);
  df->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(df) + sizeof(DROPFILES), names, sizeof names);
  GlobalUnlock(mem);
  EXPECT_EQ(GetDroppedFiles(static_cast<HDROP>(mem), true), L"C:\\a.txt\tD:\\b c.tqv");
  EXPECT_EQ(GetDroppedFiles(static_cast<HDROP>(mem), false), L"C:\\a.txt");
  GlobalFree(mem);
}

int g_hookCalls = 0;
int AnswerNo(HWND, std::wstring_view text, UINT, std::wstring_view caption) {
  ++g_hookCalls;
  EXPECT_EQ(text, L"Save?");
  EXPECT_EQ(caption, L"Trova");
  return IDNO;
}

TEST(AppMessages, BoxesGoThroughTheHook) {
  SetMsgBoxHook(AnswerNo);
  EXPECT_EQ(MsgBox(nullptr, L"Save?", MB_YESNO, L"Trova"), IDNO);
  // The hook is global, so it is removed before anything else can show a box through it.
  SetMsgBoxHook(nullptr);
  EXPECT_EQ(g_hookCalls, 1);
  struct Row {
    UINT style;
    int answer;
  };
  // The default button counts from the left, so button 2 of Abort, Retry, Ignore is Retry; the
  // icon bits in that row must not disturb the choice.
  const Row rows[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2 | MB_ICONERROR, IDRETRY},
      {MB_RETRYCANCEL, IDRETRY},
  };
  for (const auto& r : rows) EXPECT_EQ(MsgBoxDefaultAnswer(r.style), r.answer) << r.style;
}

int g_seen = 0;
LRESULT CALLBACK CountingProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_APP + 1) ++g_seen;
  return DefWindowProcW(h, msg, w, l);
}

TEST(AppMessages, PumpDispatchesAndKeepsQuit) {
  TestWindow w(L"pump", 10, 10);
  // Replaces the STATIC procedure for this window only, so the posted messages reach the counter.
  SetWindowLongPtrW(w.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc));
  PostMessageW(w.get(), WM_APP + 1, 0, 0);
  PostMessageW(w.get(), WM_APP + 1, 0, 0);
  PumpMessages(1);
  EXPECT_EQ(g_seen, 2);
  PostQuitMessage(7);
  PumpMessages(3);
  MSG msg;
  // Removing WM_QUIT both proves that it survived the pump and keeps it from ending a later
  // message loop on this thread.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "WM_QUIT is posted again";
  EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
}  // namespace trova
