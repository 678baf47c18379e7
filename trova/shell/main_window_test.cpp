/*
 * Drives the shell's main, stop and print windows with real window messages and direct calls, then
 * checks the state left in main_, stop_, script_ and print_. Texts reported to the user are read
 * from boxes_, so a test can check both the wording and the number of boxes. The script-level
 * tests pass call text to KansuCall and compare the error message, the window rectangles and the
 * visibility. Steps within one test build on each other, so their order matters: captions, modes
 * and counters carry over unless a line resets them.
 */
#include "trova/shell/main_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trova/common/ini.h"
#include "trova/common/namemaps.h"
#include "trova/common/numbers.h"
#include "trova/common/tokens.h"
#include "trova/interp/eval/kansu_call.h"
#include "trova/shell/command_line.h"
#include "trova/shell/hotkey_tables.h"
#include "trova/shell/shell_test_support.h"

namespace trova {
namespace {

class ShellTest : public testing::ShellWindowsTest {
 protected:
  // Holds at most 299 characters and the terminator; a longer caption comes back cut. The buffer
  // starts zeroed, so a failed read gives an empty string.
  std::wstring WindowText(HWND window) {
    wchar_t text[300] = {};
    GetWindowTextW(window, text, 300);
    return text;
  }
};

TEST_F(ShellTest, LoadScriptFileTakesParametersAndTheRepeatCount) {
  const std::wstring path = WriteScript(L"s.TQV", "PRINT 1\r\n");
  // The carriage returns separate the path from its parameters. "-R3" is taken out as the repeat
  // count 3, while "a" and the quoted "b c" stay as parameters, the latter with its quotes and its
  // blank.
  ASSERT_TRUE(main_.LoadScriptFile(path + L"\r-R3\ra\r\"b c\"", false, true));
  EXPECT_EQ(main_.CurrentScript, path);
  EXPECT_EQ(main_.RepeatCount, 3);
  EXPECT_EQ(main_.ScriptParams, (std::vector<std::wstring>{L"a", L"\"b c\""}));
  EXPECT_EQ(WindowText(main_.Handle()), L"s.TQV");
  EXPECT_EQ(WindowText(main_.AppWindow()), L"Trova - s.TQV");
  // Slot 1 of OwnWindowTitles carries the main window's caption; slot 3, checked in later tests,
  // carries the stop window's.
  EXPECT_EQ(script_.OwnWindowTitles[1], L"s.TQV");
  wchar_t dir[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, dir);
  // The script's folder is expected to be the current directory after the load.
  EXPECT_EQ(std::wstring(dir) + L"\\", folder_.path() + L"\\");

  ASSERT_TRUE(main_.LoadScriptFile(folder_.File(L"s"), false, false));  // ".TQV" is added
  EXPECT_EQ(main_.CurrentScript, path);
  // A blank separates parameters too. "-Rx" has no number after the R, so it remains an ordinary
  // parameter and the repeat count is 0.
  ASSERT_TRUE(main_.LoadScriptFile(path + L" -Rx p", false, false));
  EXPECT_EQ(main_.RepeatCount, 0);
  EXPECT_EQ(main_.ScriptParams, (std::vector<std::wstring>{L"-Rx", L"p"}));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ShellTest, AMissingScriptIsReportedAndNamed) {
  const std::wstring missing = folder_.File(L"gone.TQV");
  EXPECT_FALSE(main_.LoadScriptFile(missing, false, true));
  // The failed load still records the path it was given, so the name of the missing script stays
  // available.
  EXPECT_EQ(main_.CurrentScript, missing);
  EXPECT_EQ(boxes_, std::vector<std::wstring>{L"FILE Not Found :" + missing});
}

TEST_F(ShellTest, ALoadErrorFailsThePlayAndShowsTheReadersText) {
  const std::wstring path = WriteScript(L"inc.TQV", "CALL nowhere.tqv\r\n");
  // Loading succeeds although the CALL target does not exist; the error comes up only in the play
  // below.
  ASSERT_TRUE(main_.LoadScriptFile(path, false, true));
  main_.BtnPlayClick();
  EXPECT_TRUE(main_.RunFailed);
  ASSERT_EQ(boxes_.size(), 1u);
  // Searching backwards from position 0 makes this a prefix test: the result is 0 only when the
  // box text begins with the message.
  EXPECT_EQ(boxes_[0].rfind(L"FILE Not Found :", 0), 0u) << boxes_[0];
  EXPECT_EQ(stop_.Mode, kModeIdle);  // back to idle after the play
}

TEST_F(ShellTest, APreparationErrorFailsThePlayAndForcesTheNextCheck) {
  // The MODULE is never closed, which is why the box must name the expected ENDMODULE.
  const std::wstring path = WriteScript(L"bad.TQV", "MODULE M\r\n");
  ASSERT_TRUE(main_.LoadScriptFile(path, false, true));
  main_.BtnPlayClick();
  EXPECT_TRUE(main_.RunFailed);
  EXPECT_TRUE(script_.AbortFlag);
  // With no file times kept, the next play has nothing to compare the script with and must check
  // it again.
  EXPECT_TRUE(main_.ScriptReader->FileTimes.empty());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find(L"ENDMODULE(ENDCLASS)"), std::wstring::npos) << boxes_[0];
}

TEST_F(ShellTest, ExitCodeOfACommandLineRun) {
  struct Row {
    int32_t runMode;
    int32_t exitCode;
    bool failed;
    int32_t processCode;
  } rows[] = {
      {kRunCommandLine, 0, false, 0},
      {kRunCommandLine, 7, false, 7},
      {kRunCommandLine, 0, true, kFailedRunExitCode},
      {kRunCommandLine, 9, true, 9},  // a code the script set wins
      {kRunInteractive, 7, true, 0},  // an interactive instance always ends with 0
  };
  for (const auto& row : rows) {
    // Each row gets its own windows and script, so closing one row's window and counting its stop
    // cannot affect the next row or the fixture's objects.
    TUMain_trova mainWindow(instance_);
    TUScript script;
    TFTeisi stop(instance_, mainWindow, script);
    mainWindow.Attach(stop, script);
    mainWindow.RunModeValue = row.runMode;
    mainWindow.ExitCode = row.exitCode;
    mainWindow.RunFailed = row.failed;
    // SendMessageW returns after the close has been handled, so the exit code and StopCount can be
    // checked straight away.
    SendMessageW(mainWindow.Handle(), WM_CLOSE, 0, 0);
    MSG msg;
    // Takes any WM_QUIT off the thread's queue; one left behind would end a message loop run later
    // on this thread.
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    EXPECT_EQ(mainWindow.ProcessExitCode(), row.processCode) << row.runMode << "/" << row.exitCode;
    EXPECT_EQ(script.StopCount, 1);  // closing tells a running script to stop
  }
}

TEST_F(ShellTest, StopButtonAndStopHotkey) {
  // 100 is the control id of the button in the stop window.
  SendMessageW(GetDlgItem(stop_.Handle(), 100), BM_CLICK, 0, 0);
  EXPECT_EQ(script_.StopCount, 1);
  SendMessageW(GetDlgItem(stop_.Handle(), 100), BM_CLICK, 0, 0);
  EXPECT_EQ(script_.StopCount, 1);  // a second click adds nothing

  script_.StopCount = 0;
  // Unlike the button, each press of the hotkey adds 10, up to a ceiling of 100: the tenth press
  // reaches it and the eleventh leaves it there.
  const int32_t expected[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100};
  for (int32_t count : expected) {
    SendMessageW(main_.Handle(), WM_HOTKEY, HK_STOP, 0);
    EXPECT_EQ(script_.StopCount, count);
  }

  script_.StopCount = 0;
  // Shown first, so that the visibility check below proves that closing hid the window.
  ShowWindow(stop_.Handle(), SW_SHOWNOACTIVATE);
  SendMessageW(stop_.Handle(), WM_CLOSE, 0, 0);  // closing asks to stop and only hides
  EXPECT_EQ(script_.StopCount, 1);
  EXPECT_TRUE(IsWindow(stop_.Handle()));
  EXPECT_FALSE(IsWindowVisible(stop_.Handle()));
}

TEST_F(ShellTest, PauseTogglesTheCaptionsAndTheMode) {
  main_.SetMainCaption(L"s.TQV");
  stop_.SetMode(kModePlaying);
  EXPECT_EQ(stop_.Mode, kModePlaying);
  EXPECT_EQ(WindowText(stop_.Handle()), L"s.TQV");
  EXPECT_TRUE(IsWindowVisible(stop_.Handle()));

  SendMessageW(main_.Handle(), WM_HOTKEY, HK_PLAY, 0);  // the play hotkey pauses a run
  EXPECT_EQ(stop_.Mode, kModePaused);
  EXPECT_EQ(WindowText(main_.Handle()), L"Pause...s.TQV");
  EXPECT_EQ(WindowText(stop_.Handle()), L"Pause...s.TQV");
  EXPECT_EQ(script_.OwnWindowTitles[3], L"Pause...s.TQV");
  EXPECT_EQ(main_.StopWindowMode(), kModePaused);

  SendMessageW(main_.Handle(), WM_HOTKEY, HK_PLAY, 0);
  EXPECT_EQ(stop_.Mode, kModePlaying);
  EXPECT_EQ(WindowText(main_.Handle()), L"s.TQV");
  // Hiding also ends the mode: one call takes the window off the screen and sets kModeIdle.
  stop_.HideStop();
  EXPECT_EQ(stop_.Mode, kModeIdle);
  EXPECT_FALSE(IsWindowVisible(stop_.Handle()));
}

TEST_F(ShellTest, AStopWindowHiddenByLetterSStaysHiddenWhilePlaying) {
  main_.FlagNoStopWindow = true;
  stop_.SetMode(kModePlaying);
  EXPECT_FALSE(IsWindowVisible(stop_.Handle()));
  stop_.SetMode(kModeRecording);  // but shows while recording
  EXPECT_TRUE(IsWindowVisible(stop_.Handle()));
  EXPECT_TRUE(stop_.TopmostActive);
  stop_.HideStop();
}

TEST_F(ShellTest, ACommandLineRunNeverShowsTheStopWindow) {
  main_.RunModeValue = kRunCommandLine;
  main_.SetRunState(kModePlaying);
  EXPECT_EQ(stop_.Mode, kModePlaying);
  EXPECT_FALSE(IsWindowVisible(stop_.Handle()));
  main_.SetRunState(kModeIdle);
  EXPECT_EQ(stop_.Mode, kModePlaying);  // only the mode is ever set in this run mode
}

// STOPFORM and LOGPRINT as a script calls them: the stop window and the print window
// move, show and hide; letter S keeps the stop window hidden.
class ScriptWindowsTest : public ShellTest {
 protected:
  ScriptWindowsTest() { scope_.VarNames = std::make_unique<TUHashedStrList>(true); }
  // Runs one call as a script would and returns its error text, empty when there was none. The
  // abort flag and the message are cleared first, so an error from an earlier call cannot show up
  // in this result; the call's value is dropped.
  std::wstring Call(const std::wstring& text) {
    script_.AbortFlag = 0;
    script_.LastErrorMessage.clear();
    Value result;
    KansuCall(script_, text, scope_, false, false, result);
    return script_.LastErrorMessage;
  }
  // Screen coordinates, which is what the positions given to STOPFORM are compared with.
  static RECT Rect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
  }
  THensuFmt scope_;
};

TEST_F(ScriptWindowsTest, StopFormMovesShowsAndHidesTheStopWindow) {
  EXPECT_EQ(Call(L"STOPFORM(TRUE, 50, 60)"), L"");
  EXPECT_TRUE(IsWindowVisible(stop_.Handle()));
  EXPECT_EQ(Rect(stop_.Handle()).left, 50);
  EXPECT_EQ(Rect(stop_.Handle()).top, 60);
  Call(L"STOPFORM(FALSE)");
  EXPECT_FALSE(IsWindowVisible(stop_.Handle()));

  // Not placed by a play yet: SET/Position; afterwards the main window's position.
  std::wstring position = ReadIniString(L"SET", L"Position");
  // Position holds "x,y". The part before the comma is returned and the rest stays in the string,
  // so "120,80" gives x "120" and leaves "80" for the check of the top edge.
  const std::wstring x = CutAtChar(position, L',', false);
  Call(L"STOPFORM(TRUE)");
  EXPECT_EQ(Rect(stop_.Handle()).left, static_cast<LONG>(TrimToNumber(x)));
  EXPECT_EQ(Rect(stop_.Handle()).top, static_cast<LONG>(TrimToNumber(position)));
  stop_.SetMode(kModePlaying);
  // Moves the window away first, so that a match with the main window's corner can only come from
  // the next call.
  stop_.MoveTo(5, 5);
  Call(L"STOPFORM(TRUE)");
  EXPECT_EQ(Rect(stop_.Handle()).left, main_.Bounds().left);
  EXPECT_EQ(Rect(stop_.Handle()).top, main_.Bounds().top);
  stop_.HideStop();

  // A command-line run names the stop window after the main window, for window searches.
  main_.RunModeValue = kRunCommandLine;
  main_.SetMainCaption(L"cmd.TQV");
  Call(L"STOPFORM(TRUE, 1, 2)");
  EXPECT_EQ(WindowText(stop_.Handle()), L"cmd.TQV");
  EXPECT_EQ(script_.OwnWindowTitles[3], L"cmd.TQV");
  Call(L"STOPFORM(FALSE)");

  // 5000000000 is above 2147483647, the largest 32-bit signed value, and must be refused instead
  // of being cut to some other position.
  EXPECT_EQ(Call(L"STOPFORM(TRUE, 5000000000, 1)"), L"KansuCall:Range check error");
  main_.FlagNoStopWindow = true;  // letter S of a built executable
  Call(L"STOPFORM(TRUE, 50, 60)");
  EXPECT_FALSE(IsWindowVisible(stop_.Handle()));
  EXPECT_TRUE(boxes_.size() <= 1u);  // only the range error's box
}

TEST_F(ScriptWindowsTest, LogPrintPlacesShowsAndHidesThePrintWindow) {
  // After the flag come left, top, width and height: the last two are sizes, not the right and
  // bottom edges.
  EXPECT_EQ(Call(L"LOGPRINT(TRUE, 0, 0, 300, 200)"), L"");
  EXPECT_TRUE(print_.IsVisible());
  const RECT r = print_.Bounds();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);
  EXPECT_EQ(script_.LogWindowPlaced, 1);
  Call(L"LOGPRINT(TRUE, 40, 30)");
  EXPECT_EQ(print_.Bounds().left, 40);
  EXPECT_EQ(print_.Bounds().right - print_.Bounds().left, 300);  // the size is kept
  Call(L"LOGPRINT(FALSE)");
  EXPECT_FALSE(print_.IsVisible());
  EXPECT_EQ(script_.PrintWindowEnabled, 0);
  // Printing must not bring the window back once LOGPRINT(FALSE) has cleared PrintWindowEnabled.
  PrintLine(script_, L"not shown");
  EXPECT_FALSE(print_.IsVisible());
}

TEST_F(ShellTest, StopHotkeyRegistrationIsRemembered) {
  // The arguments are the hotkey id, the modifier index and the key index. A refused index also
  // leaves StopHotKeyWanted unset.
  EXPECT_FALSE(main_.RegisterHotKeyId(HK_STOP, 6, 2));  // modifier index out of the table
  EXPECT_FALSE(main_.StopHotKeyWanted);
  // The result is ignored on purpose: the wish is remembered even when the system refuses the key,
  // so the next check holds either way.
  main_.RegisterHotKeyId(HK_STOP, 2, 2);  // may fail if another program holds Alt+F2
  EXPECT_TRUE(main_.StopHotKeyWanted);
  main_.UnregisterHotKeyId(HK_STOP);
  EXPECT_FALSE(main_.StopHotKeyWanted);
}

}  // namespace
}  // namespace trova
