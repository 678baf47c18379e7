// The last line of defence: an unforeseen fault ends the process with exit code 1 and
// one line (standard error, SYSERR.LOG) naming the fault, the thread and the script line.
#include "trova/interp/run/fault_report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "trova/interp/run/exec_test_support.h"

namespace trova::testing {
namespace {

// A builtin that the engine did not foresee to fail: it writes through a null pointer.
void FaultingBuiltin(TUScript&, int32_t, const std::wstring&, Value&, THensuFmt&) {
  *static_cast<volatile int*>(nullptr) = 1;
}

// Recurses until the stack ends (the depth it stops at is out of reach of the compiler).
[[gnu::noinline]] int Bottomless(volatile int* stopAt, int depth) {
  volatile char room[4096];
  room[0] = static_cast<char>(depth);
  if (depth == *stopAt) return room[0];
  return Bottomless(stopAt, depth + 1) + room[0];
}

// A folder of its own for the SYSERR.LOG of the ending process.
std::wstring FreshFolder(const wchar_t* name) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + name;
  CreateDirectoryW(folder.c_str(), nullptr);
  DeleteFileW((folder + L"\\SYSERR.LOG").c_str());
  return folder;
}

std::string SysErrLogOf(const std::wstring& folder) {
  std::ifstream in((folder + L"\\SYSERR.LOG").c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using FaultReportDeathTest = ScriptRunTest;

TEST_F(FaultReportDeathTest, AFaultInAScriptNamesItsLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::wstring folder = FreshFolder(L"TrovaFaultReportTest1");
  s->Services.CallBuiltin = &FaultingBuiltin;
  ASSERT_TRUE(Prepare("PRINT 1\nX = GETTIME()\n"));
  EXPECT_EXIT(
      {
        SetCurrentDirectoryW(folder.c_str());
        InstallFaultReport(s.get());
        Play();
      },
      ::testing::ExitedWithCode(1),
      "unexpected fault: access violation \\(C0000005\\) in the main script  at line 2: X = GETTIME\\(\\)");
  EXPECT_NE(SysErrLogOf(folder).find("access violation (C0000005) in the main script"), std::string::npos);
}

TEST(FaultReportDeath, AStackOverflowEndsWithExitCodeOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::wstring folder = FreshFolder(L"TrovaFaultReportTest2");
  EXPECT_EXIT(
      {
        SetCurrentDirectoryW(folder.c_str());
        InstallFaultReport(nullptr);
        volatile int never = -1;
        Bottomless(&never, 0);
      },
      ::testing::ExitedWithCode(1), "unexpected fault: stack overflow \\(C00000FD\\)");
  EXPECT_NE(SysErrLogOf(folder).find("stack overflow (C00000FD)"), std::string::npos);
}

TEST(FaultReportDeath, AnUncaughtCxxExceptionEndsWithExitCodeOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::wstring folder = FreshFolder(L"TrovaFaultReportTest3");
  EXPECT_EXIT(
      {
        SetCurrentDirectoryW(folder.c_str());
        InstallFaultReport(nullptr);
        std::terminate();
      },
      ::testing::ExitedWithCode(1), "unexpected fault: uncaught C\\+\\+ exception");
  EXPECT_NE(SysErrLogOf(folder).find("uncaught C++ exception"), std::string::npos);
}

}  // namespace
}  // namespace trova::testing
