/*
 * Checks the retry sequence of TTrayIcon and the main window's way into and out of the tray
 * without touching the real task tray. Both groups swap the icon's Calls for a fake shell that
 * records messages, records and pauses in static state. That state outlives a test, so Reset has
 * to run before an icon is used: the first test does it per row, the fixture in its constructor.
 * Sequence turns the recorded messages into letters for the expectations to compare.
 */
#include "trova/shell/task_tray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trova/shell/shell_test_support.h"

namespace trova {
namespace {

// A shell that refuses the first `FailuresLeft` adds or modifies, recording every call.
struct TFakeShell {
  // The icon takes plain function pointers, which carry no object, so the fake's state has to be
  // static.
  static inline int FailuresLeft = 0;
  static inline std::vector<DWORD> Messages;
  static inline std::vector<NOTIFYICONDATAW> Records;
  static inline std::vector<DWORD> Pauses;

  static void Reset(int failures) {
    FailuresLeft = failures;
    Messages.clear();
    Records.clear();
    Pauses.clear();
  }
  static bool Notify(DWORD message, NOTIFYICONDATAW& data) {
    Messages.push_back(message);
    Records.push_back(data);
    // A delete succeeds without using up a failure, so the counts in the rows apply to adds and
    // modifies alone.
    if (message == NIM_DELETE) return true;
    if (FailuresLeft > 0) {
      --FailuresLeft;
      return false;
    }
    return true;
  }
  static void Pause(DWORD ms) { Pauses.push_back(ms); }
  static constexpr TNotifyIconCalls Calls{&Notify, &Pause};
};

std::wstring Sequence(const std::vector<DWORD>& messages) {
  std::wstring text;
  for (DWORD m : messages) text += m == NIM_ADD ? L"A" : m == NIM_MODIFY ? L"M" : m == NIM_DELETE ? L"D" : L"?";
  return text;
}

TEST(TrayIcon, AddIsRetriedByModifyAndAddThenGivenUp) {
  const struct {
    int failures;
    const wchar_t* calls;
    bool shown;
  } rows[] = {
      {0, L"A", true},
      {1, L"AM", true},     // the icon is there already: modify succeeds
      {2, L"AMA", true},    // the shell is back: add succeeds
      {3, L"AMAM", true},
      {18, L"AMAMAMAMAMAMAMAMAMA", true},   // the ninth round's add
      {19, L"AMAMAMAMAMAMAMAMAMA", false},  // nine rounds, then given up
  };
  // The first add takes one failure and every round up to two. With 18 failures, eight rounds
  // bring the count to 17, the ninth modify is the 18th, and the 19th call, an add, succeeds; with
  // 19 that add fails too and nothing follows.
  for (const auto& row : rows) {
    TFakeShell::Reset(row.failures);
    TTrayIcon icon;
    icon.Calls = TFakeShell::Calls;
    EXPECT_EQ(icon.Show(nullptr, 0x8006, nullptr, L"tip"), row.shown) << row.failures;
    EXPECT_EQ(icon.Shown(), row.shown);
    EXPECT_EQ(Sequence(TFakeShell::Messages), row.calls) << row.failures;
    // One pause of 200 ms precedes each call except the first, hence one pause fewer than
    // messages.
    EXPECT_EQ(TFakeShell::Pauses, std::vector<DWORD>(TFakeShell::Messages.size() - 1, 200)) << row.failures;
    icon.Remove();
    // After a Show that gave up, Remove sends nothing and the last letter stays A.
    EXPECT_EQ(Sequence(TFakeShell::Messages).back() == L'D', row.shown) << "removed only when shown";
  }
}

class TrayTest : public testing::ShellWindowsTest {
 protected:
  TrayTest() {
    TFakeShell::Reset(0);
    main_.TrayIcon.Calls = TFakeShell::Calls;
    main_.TaskbarCreatedMsg = RegisterWindowMessageW(L"TaskbarCreated");
    ShowWindow(main_.Handle(), SW_SHOWNOACTIVATE);
  }
};

TEST_F(TrayTest, IntoTheTrayAndOut) {
  // Longer than szTip, which holds 128 characters with the terminating null, so 127 of the 200
  // remain.
  const std::wstring caption(200, L'c');
  main_.SetMainCaption(caption);
  main_.EnterTaskTray();
  EXPECT_TRUE(main_.InTaskTray);
  EXPECT_FALSE(IsWindowVisible(main_.Handle()));
  ASSERT_EQ(Sequence(TFakeShell::Messages), L"A");
  const NOTIFYICONDATAW& data = TFakeShell::Records[0];
  EXPECT_EQ(data.cbSize, sizeof(NOTIFYICONDATAW));
  EXPECT_EQ(data.hWnd, main_.Handle());
  EXPECT_EQ(data.uID, 1u);
  EXPECT_EQ(data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(data.uCallbackMessage, 0x8006u);
  EXPECT_NE(data.hIcon, nullptr);
  EXPECT_EQ(std::wstring(data.szTip), caption.substr(0, 127));

  // The shell's taskbar was re-created: the icon is added again; outside the tray nothing.
  SendMessageW(main_.Handle(), main_.TaskbarCreatedMsg, 0, 0);
  EXPECT_EQ(Sequence(TFakeShell::Messages), L"AA");

  main_.LeaveTaskTray();
  EXPECT_FALSE(main_.InTaskTray);
  EXPECT_TRUE(IsWindowVisible(main_.Handle()));
  EXPECT_EQ(Sequence(TFakeShell::Messages), L"AAD");
  SendMessageW(main_.Handle(), main_.TaskbarCreatedMsg, 0, 0);
  EXPECT_EQ(Sequence(TFakeShell::Messages), L"AAD");

  // The tray message of the tool menu's first item and of the tray hotkey toggles.
  main_.NTskTriClick();
  EXPECT_TRUE(main_.InTaskTray);
  SendMessageW(main_.Handle(), WM_APP_TRAYICON, 1, WM_LBUTTONDBLCLK);
  EXPECT_FALSE(main_.InTaskTray);
  EXPECT_EQ(Sequence(TFakeShell::Messages), L"AADAD");
}

TEST_F(TrayTest, ClosingInTheTrayRemovesTheIconAndStaysHidden) {
  SendMessageW(main_.Handle(), WM_APP_INTOTRAY, 0, 0);
  ASSERT_TRUE(main_.InTaskTray);
  // Closing drops the icon as LeaveTaskTray does, but must not bring the window back on screen.
  main_.SaveStateOnClose();
  EXPECT_FALSE(main_.InTaskTray);
  EXPECT_EQ(Sequence(TFakeShell::Messages), L"AD");
  EXPECT_FALSE(IsWindowVisible(main_.Handle()));
}

TEST_F(TrayTest, TheIconDoesNothingDuringARun) {
  main_.EnterTaskTray();
  stop_.Mode = kModePlaying;
  SendMessageW(main_.Handle(), WM_APP_TRAYICON, 1, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(main_.InTaskTray);
  stop_.Mode = kModeIdle;
}

}  // namespace
}  // namespace trova
