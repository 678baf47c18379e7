// POFF's modes through a seam that records what would reach the system.
#include "trova/builtins/power_builtin.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "trova/common/namemaps.h"
#include "trova/interp/core/script.h"

namespace trova {
namespace {

// The actions are plain function pointers and cannot capture a local, so they record here. Each
// entry ends in ";", which makes a second action in one row show up as a mismatch.
std::wstring g_done;

void RecordExit(uint32_t flags) { g_done += L"exit " + std::to_wstring(flags) + L";"; }
void RecordPower(bool suspend, bool force) {
  g_done += L"power " + std::to_wstring(int(suspend)) + L" " + std::to_wstring(int(force)) + L";";
}
void RecordMonitor(int32_t level) { g_done += L"monitor " + std::to_wstring(level) + L";"; }
void RecordScreenSaver() { g_done += L"saver;"; }

constexpr TPowerActions kRecorder{&RecordExit, &RecordPower, &RecordMonitor, &RecordScreenSaver};

// Checks for each mode both what was asked of the system and whether the script was ended. The
// rows with 256 and 512 really wait, at least 120 ms each, because the pauses around the power
// call are not part of the table.
TEST(PowerOff, EachModeAsksTheSystemForOneThingAndEndsTheScriptOnlyToExit) {
  const struct {
    int32_t mode;
    std::wstring done;
    bool ended;
  } rows[] = {
      {0, L"exit " + std::to_wstring(EWX_POWEROFF) + L";", true},     // no mode: power off
      {8, L"exit " + std::to_wstring(EWX_FORCE) + L";", true},        // force alone: forced log-off
      {16 + 8, L"exit " + std::to_wstring(EWX_POWEROFF | EWX_FORCE) + L";", true},
      {32, L"exit " + std::to_wstring(EWX_SHUTDOWN) + L";", true},
      {64, L"exit " + std::to_wstring(EWX_REBOOT) + L";", true},
      {128, L"exit " + std::to_wstring(EWX_LOGOFF) + L";", true},
      {256, L"power 0 0;", false},
      {512 + 8, L"power 1 1;", false},
      {512 + 64, L"power 1 0;", false},  // the first matching case acts alone
      {1024, L"monitor 1;", false},
      {2048, L"monitor 2;", false},
      {4096, L"monitor -1;", false},
      {8192, L"saver;", false},
      {16384, L"", true},  // restart the program: the script ends, Windows stays
  };
  for (const auto& row : rows) {
    // A fresh script and scope for each row: ending a script sets flags that PowerOff does not
    // clear, so a shared one would make later rows look ended.
    auto s = std::make_unique<TUScript>();
    THensuFmt scope;
    scope.VarNames = std::make_unique<TUHashedStrList>(true);
    // Cleared per row, since the recorders append.
    g_done.clear();
    PowerOff(*s, row.mode, false, scope, kRecorder);
    EXPECT_EQ(g_done, row.done) << row.mode;
    // The three flags are set together when the script ends, and the rows that leave it running
    // expect all three untouched.
    EXPECT_EQ(s->StopCount > 0, row.ended) << row.mode;
    EXPECT_EQ(s->ExitExitFlag != 0, row.ended) << row.mode;
    EXPECT_EQ(scope.ScopeExited != 0, row.ended) << row.mode;
  }
}

}  // namespace
}  // namespace trova
