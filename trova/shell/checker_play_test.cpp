// The play runner checks a script only when one of its files changed since the last
// check, and again after a check (or preparation) failed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "trova/common/app_messages.h"
#include "trova/common/paths.h"
#include "trova/interp/print_window.h"
#include "trova/interp/reader.h"
#include "trova/interp/script.h"
#include "trova/shell/interpreter_wiring.h"
#include "trova/shell/main_window.h"
#include "trova/shell/stop_window.h"

namespace trova {
namespace {

std::vector<std::wstring> g_playBoxes;

int RecordPlayBox(HWND, std::wstring_view text, UINT, std::wstring_view) {
  g_playBoxes.emplace_back(text);
  return IDOK;
}

FILETIME WriteTimeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

void SetWriteTime(const std::wstring& path, FILETIME time) {
  HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(h, nullptr, nullptr, &time);
  CloseHandle(h);
}

FILETIME MinutesLater(FILETIME time, int minutes) {
  ULARGE_INTEGER t{};
  t.LowPart = time.dwLowDateTime;
  t.HighPart = time.dwHighDateTime;
  t.QuadPart += 600000000ULL * static_cast<uint64_t>(minutes);
  return FILETIME{t.LowPart, t.HighPart};
}

class CheckerPlayTest : public ::testing::Test {
 protected:
  CheckerPlayTest()
      : instance_(GetModuleHandleW(nullptr)),
        main_(instance_),
        stop_(instance_, main_, script_),
        print_(script_, instance_, main_.Handle(), false) {
    NoIniWrite = true;
    g_playBoxes.clear();
    SetMsgBoxHook(&RecordPlayBox);
    WireInterpreter(script_, main_);
    script_.PrintWindow = &print_;
    main_.ScriptReader = std::make_unique<TReadTqvFile>();
    main_.Attach(stop_, script_);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"trova_checker_play_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
    GetCurrentDirectoryW(MAX_PATH, temp);
    savedDir_ = temp;
    scriptPath_ = folder_ + L"\\played.TQV";
  }
  ~CheckerPlayTest() override {
    SetCurrentDirectoryW(savedDir_.c_str());
    DeleteFileW(scriptPath_.c_str());
    RemoveDirectoryW(folder_.c_str());
    SetMsgBoxHook(nullptr);
    NoIniWrite = false;
  }

  void Write(const std::string& text) { std::ofstream(scriptPath_.c_str(), std::ios::binary) << text; }

  // Plays the script; true when the check reported the BREAK outside every loop.
  bool PlayReportsTheCheckError() {
    g_playBoxes.clear();
    main_.BtnPlayClick();
    for (const auto& box : g_playBoxes)
      if (box.find(L"There is BREAK sentence outside the loop") != std::wstring::npos) return true;
    return false;
  }

  HINSTANCE instance_;
  TUMain_trova main_;
  TUScript script_;
  TFTeisi stop_;
  TPrintWindow print_;
  std::wstring folder_;
  std::wstring savedDir_;
  std::wstring scriptPath_;
};

TEST_F(CheckerPlayTest, OnlyAChangedScriptIsCheckedAgain) {
  Write("PRINT 1\r\n");
  ASSERT_TRUE(main_.LoadScriptFile(scriptPath_, false, true));
  EXPECT_FALSE(PlayReportsTheCheckError());  // new to the reader: checked, and passes
  EXPECT_FALSE(main_.ScriptReader->FileTimes.empty());

  // The same file, its text changed behind the reader's back (same write time): the
  // play does not check it.
  const FILETIME checkedAt = WriteTimeOf(scriptPath_);
  Write("BREAK\r\n");
  SetWriteTime(scriptPath_, checkedAt);
  EXPECT_FALSE(PlayReportsTheCheckError());

  // A newer write time: checked again, the error is found and the run does not start.
  SetWriteTime(scriptPath_, MinutesLater(checkedAt, 1));
  EXPECT_TRUE(PlayReportsTheCheckError());
  EXPECT_TRUE(main_.RunFailed);
  EXPECT_TRUE(main_.ScriptReader->FileTimes.empty());
  ASSERT_EQ(g_playBoxes.size(), 1u);  // one error, one box
  EXPECT_EQ(g_playBoxes[0], L"There is BREAK sentence outside the loop\rat line 1: BREAK");

  // A failed check is repeated at the next play even though nothing changed.
  EXPECT_TRUE(PlayReportsTheCheckError());
}

}  // namespace
}  // namespace trova
