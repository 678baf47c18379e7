#include "trova/builtins/process_exec.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "trova/builtins/stand_in_path.h"
#include "trova/interp/core/script.h"

namespace trova {
namespace {

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"exec test " + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

TEST(ExecProgram, StartFolderIsTheFolderBeforeTheLastDot) {
  const std::wstring folder = TempFolder();
  const struct {
    std::wstring commandLine;
    std::wstring folder;
  } rows[] = {
      {folder + L"\\tool.exe", folder},
      {L"\"" + folder + L"\\tool.exe\"", folder},  // quotes around a path with a blank
      // Arguments with a dot: the rule looks at the text before that dot.
      {L"\"" + folder + L"\\tool.exe\" /O \"" + folder + L"\\s.TQV\"", L""},
      {folder + L"\\missing\\tool.exe", L""},  // a folder that does not exist
      {L"notepad", L""},                        // no dot, no folder
      {L"tool.exe", L""},
  };
  for (const auto& row : rows) EXPECT_EQ(StartFolderOfCommandLine(row.commandLine), row.folder) << row.commandLine;
  RemoveDirectoryW(folder.c_str());
}

TEST(ExecProgram, StartsAProgramWithItsWholeCommandLine) {
  UniqueHandle process;
  ASSERT_TRUE(StartProgram(L"cmd.exe /c exit 7", &process));
  ASSERT_EQ(WaitForSingleObject(process.get(), 20000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(process.get(), &code);
  EXPECT_EQ(code, 7u);
}

TEST(ExecProgram, AMissingProgramStartsNothingAndReportsNothing) {
  const std::wstring missing = L"\"" + TempFolder() + L"\\no such tool.exe\"";
  EXPECT_FALSE(StartProgram(missing));
  EXPECT_EQ(ExecProgram(missing, 0, -1, -1, -1, -1), -1);
}

TEST(ExecProgram, ProgramNameAndExtensionDecideTheWindowRule) {
  const struct {
    std::wstring commandLine;
    std::wstring program;
    std::wstring extension;
  } rows[] = {
      {L"explorer.exe", L"EXPLORER", L".EXE"},
      {L"explorer.exe C:\\windows", L"EXPLORER", L""},  // a dot before a folder is no extension
      {L"control.exe desk.cpl", L"CONTROL", L".CPL"},
      {L"\"C:\\My Help\\guide.hlp\"", L"GUIDE", L".HLP"},
      {L"notepad", L"NOTEPAD", L""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ProgramNameOfCommandLine(row.commandLine), row.program) << row.commandLine;
    EXPECT_EQ(ExtensionOfCommandLine(row.commandLine), row.extension) << row.commandLine;
  }
}

TEST(ExecProgram, WaitGivesTheExitCodeAndAStopGivesStillActive) {
  auto s = std::make_unique<TUScript>();
  EXPECT_EQ(ExecProgram(test::ExecStandIn() + L" waited 12 200", 1, -1, -1, -1, -1, s.get()), 12);
  EXPECT_EQ(ExecProgram(L"cmd.exe /c exit 4", 3, -1, -1, -1, -1, s.get()), 4);  // the lowest bit waits
  // A stop while the program runs: its exit code is the system's "still active".
  s->StopCount = 1;
  EXPECT_EQ(ExecProgram(test::ExecStandIn() + L" stopped 0 1500", 1, -1, -1, -1, -1, s.get()), 259);
}

}  // namespace
}  // namespace trova
