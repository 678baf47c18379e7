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

TEST_F(FaultReportDeathTest, AFaultInAScriptNamesItsThreadAndLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  s->Services.CallBuiltin = &FaultingBuiltin;
  const struct {
    const wchar_t* folder;
    const char* script;
    const char* pattern;  // on standard error
    const char* logged;   // in SYSERR.LOG
  } cases[] = {
      {L"TrovaFaultReportTest1", "PRINT 1\nX = GETTIME()\n",
       "unexpected fault: access violation \\(C0000005\\) in the main script  at line 2: X = GETTIME\\(\\)",
       "access violation (C0000005) in the main script"},
      {L"TrovaFaultReportTest4",
       "THREAD Work()\nWHILE TRUE\nWEND\nPROCEDURE Work()\n  X = GETTIME()\nFEND\n",
       "unexpected fault: access violation \\(C0000005\\) in script thread 0  at line 5: X = GETTIME\\(\\)",
       "access violation (C0000005) in script thread 0"},
  };
  for (const auto& c : cases) {
    const std::wstring folder = FreshFolder(c.folder);
    ASSERT_TRUE(Prepare(c.script));
    EXPECT_EXIT(
        {
          SetCurrentDirectoryW(folder.c_str());
          InstallFaultReport(s.get());
          Play();
        },
        ::testing::ExitedWithCode(1), c.pattern);
    EXPECT_NE(SysErrLogOf(folder).find(c.logged), std::string::npos) << c.logged;
  }
}

void OverflowTheStack() {
  volatile int never = -1;
  Bottomless(&never, 0);
}

void LeaveAnExceptionUncaught() { std::terminate(); }

TEST(FaultReportDeath, UnforeseenFaultsEndWithExitCodeOneAndALine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const wchar_t* folder;
    void (*fault)();
    const char* pattern;  // on standard error
    const char* logged;   // in SYSERR.LOG
  } cases[] = {
      {L"TrovaFaultReportTest2", &OverflowTheStack, "unexpected fault: stack overflow \\(C00000FD\\)",
       "stack overflow (C00000FD)"},
      {L"TrovaFaultReportTest3", &LeaveAnExceptionUncaught, "unexpected fault: uncaught C\\+\\+ exception",
       "uncaught C++ exception"},
  };
  for (const auto& c : cases) {
    const std::wstring folder = FreshFolder(c.folder);
    EXPECT_EXIT(
        {
          SetCurrentDirectoryW(folder.c_str());
          InstallFaultReport(nullptr);
          c.fault();
        },
        ::testing::ExitedWithCode(1), c.pattern);
    EXPECT_NE(SysErrLogOf(folder).find(c.logged), std::string::npos) << c.logged;
  }
}

}  // namespace
}  // namespace trova::testing
