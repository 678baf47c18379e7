#include "trova/shell/main_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "trova/common/app_messages.h"
#include "trova/common/paths.h"
#include "trova/interp/print_window.h"
#include "trova/interp/reader.h"
#include "trova/interp/script.h"
#include "trova/shell/command_line.h"
#include "trova/shell/hotkey_tables.h"
#include "trova/shell/interpreter_wiring.h"
#include "trova/shell/stop_window.h"

namespace trova {
namespace {

std::vector<std::wstring> g_boxes;

int RecordBox(HWND, std::wstring_view text, UINT, std::wstring_view) {
  g_boxes.emplace_back(text);
  return IDOK;
}

// The three windows as the program entry makes them, without showing them.
class ShellTest : public ::testing::Test {
 protected:
  ShellTest()
      : instance_(GetModuleHandleW(nullptr)),
        main_(instance_),
        stop_(instance_, main_, script_),
        print_(script_, instance_, main_.Handle(), false) {
    NoIniWrite = true;  // the tests never touch the settings file of the machine
    g_boxes.clear();
    SetMsgBoxHook(&RecordBox);
    WireInterpreter(script_, main_);
    script_.PrintWindow = &print_;
    main_.ScriptReader = std::make_unique<TReadTqvFile>();
    main_.Attach(stop_, script_);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"trova_shell_test_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
    GetCurrentDirectoryW(MAX_PATH, temp);
    savedDir_ = temp;
  }
  ~ShellTest() override {
    SetCurrentDirectoryW(savedDir_.c_str());
    for (const auto& f : files_) DeleteFileW(f.c_str());
    RemoveDirectoryW(folder_.c_str());
    SetMsgBoxHook(nullptr);
    NoIniWrite = false;
  }

  std::wstring WriteScript(const std::wstring& name, const std::string& text) {
    const std::wstring path = folder_ + L"\\" + name;
    std::ofstream(path.c_str(), std::ios::binary) << text;
    files_.push_back(path);
    return path;
  }

  std::wstring WindowText(HWND window) {
    wchar_t text[300] = {};
    GetWindowTextW(window, text, 300);
    return text;
  }

  HINSTANCE instance_;
  TUMain_trova main_;
  TUScript script_;
  TFTeisi stop_;
  TPrintWindow print_;
  std::wstring folder_;
  std::wstring savedDir_;
  std::vector<std::wstring> files_;
};

TEST_F(ShellTest, LoadScriptFileTakesParametersAndTheRepeatCount) {
  const std::wstring path = WriteScript(L"s.TQV", "PRINT 1\r\n");
  ASSERT_TRUE(main_.LoadScriptFile(path + L"\r-R3\ra\r\"b c\"", false, true));
  EXPECT_EQ(main_.CurrentScript, path);
  EXPECT_EQ(main_.RepeatCount, 3);
  EXPECT_EQ(main_.ScriptParams, (std::vector<std::wstring>{L"a", L"\"b c\""}));
  EXPECT_EQ(WindowText(main_.Handle()), L"s.TQV");
  EXPECT_EQ(WindowText(main_.AppWindow()), L"Trova - s.TQV");
  EXPECT_EQ(script_.OwnWindowTitles[1], L"s.TQV");
  wchar_t dir[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, dir);
  EXPECT_EQ(std::wstring(dir) + L"\\", folder_ + L"\\");

  ASSERT_TRUE(main_.LoadScriptFile(folder_ + L"\\s", false, false));  // ".TQV" is added
  EXPECT_EQ(main_.CurrentScript, path);
  ASSERT_TRUE(main_.LoadScriptFile(path + L" -Rx p", false, false));
  EXPECT_EQ(main_.RepeatCount, 0);
  EXPECT_EQ(main_.ScriptParams, (std::vector<std::wstring>{L"-Rx", L"p"}));
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(ShellTest, AMissingScriptIsReportedAndNamed) {
  const std::wstring missing = folder_ + L"\\gone.TQV";
  EXPECT_FALSE(main_.LoadScriptFile(missing, false, true));
  EXPECT_EQ(main_.CurrentScript, missing);
  EXPECT_EQ(g_boxes, std::vector<std::wstring>{L"FILE Not Found :" + missing});
}

TEST_F(ShellTest, ALoadErrorFailsThePlayAndShowsTheReadersText) {
  const std::wstring path = WriteScript(L"inc.TQV", "CALL nowhere.tqv\r\n");
  ASSERT_TRUE(main_.LoadScriptFile(path, false, true));
  main_.BtnPlayClick();
  EXPECT_TRUE(main_.RunFailed);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].rfind(L"FILE Not Found :", 0), 0u) << g_boxes[0];
  EXPECT_EQ(stop_.Mode, kModeIdle);  // back to idle after the play
}

TEST_F(ShellTest, APreparationErrorFailsThePlayAndForcesTheNextCheck) {
  const std::wstring path = WriteScript(L"bad.TQV", "MODULE M\r\n");
  ASSERT_TRUE(main_.LoadScriptFile(path, false, true));
  main_.BtnPlayClick();
  EXPECT_TRUE(main_.RunFailed);
  EXPECT_TRUE(script_.AbortFlag);
  EXPECT_TRUE(main_.ScriptReader->FileTimes.empty());
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].find(L"ENDMODULE(ENDCLASS)"), std::wstring::npos) << g_boxes[0];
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
    TUMain_trova mainWindow(instance_);
    TUScript script;
    TFTeisi stop(instance_, mainWindow, script);
    mainWindow.Attach(stop, script);
    mainWindow.RunModeValue = row.runMode;
    mainWindow.ExitCode = row.exitCode;
    mainWindow.RunFailed = row.failed;
    SendMessageW(mainWindow.Handle(), WM_CLOSE, 0, 0);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    EXPECT_EQ(mainWindow.ProcessExitCode(), row.processCode) << row.runMode << "/" << row.exitCode;
    EXPECT_EQ(script.StopCount, 1);  // closing tells a running script to stop
  }
}

TEST_F(ShellTest, StopButtonAndStopHotkey) {
  SendMessageW(GetDlgItem(stop_.Handle(), 100), BM_CLICK, 0, 0);
  EXPECT_EQ(script_.StopCount, 1);
  SendMessageW(GetDlgItem(stop_.Handle(), 100), BM_CLICK, 0, 0);
  EXPECT_EQ(script_.StopCount, 1);  // a second click adds nothing

  script_.StopCount = 0;
  const int32_t expected[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100};
  for (int32_t count : expected) {
    SendMessageW(main_.Handle(), WM_HOTKEY, HK_STOP, 0);
    EXPECT_EQ(script_.StopCount, count);
  }

  script_.StopCount = 0;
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

TEST_F(ShellTest, StopHotkeyRegistrationIsRemembered) {
  EXPECT_FALSE(main_.RegisterHotKeyId(HK_STOP, 6, 2));  // modifier index out of the table
  EXPECT_FALSE(main_.StopHotKeyWanted);
  main_.RegisterHotKeyId(HK_STOP, 2, 2);  // may fail if another program holds Alt+F2
  EXPECT_TRUE(main_.StopHotKeyWanted);
  main_.UnregisterHotKeyId(HK_STOP);
  EXPECT_FALSE(main_.StopHotKeyWanted);
}

}  // namespace
}  // namespace trova
