/*
 * Carries out one POFF request: PoffHandler reads the mode and PowerOff picks the action from its
 * flags. Suspend, monitor and screen saver modes are tested first, in a fixed order, and the first
 * match acts alone while the script goes on. The remaining modes end the script through EndScript
 * before a restart message is posted or Windows is left. The calls that change the power state,
 * the monitor or the session go through a TPowerActions table, so a logging or recording table can
 * stand in for the system.
 */
#include "trova/builtins/power_builtin.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "trova/common/app_messages.h"
#include "trova/interp/core/builtin_args_record.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/host/print_window.h"

namespace trova {
namespace {

constexpr int32_t kForce = 8;
constexpr int32_t kPowerOff = 16;
constexpr int32_t kShutdown = 32;
constexpr int32_t kReboot = 64;
// Has no bit of its own in the exit flags, since EWX_LOGOFF is 0; PowerOff therefore tests this
// mode flag separately.
constexpr int32_t kLogOff = 128;
constexpr int32_t kSuspend = 256;
constexpr int32_t kSuspend2 = 512;
constexpr int32_t kMoniPower = 1024;
constexpr int32_t kMoniPower2 = 2048;
constexpr int32_t kMoniPower3 = 4096;
constexpr int32_t kScreenSave = 8192;
constexpr int32_t kTrovaReexec = 16384;

// A window that does not answer within this time is skipped, a hung one at once.
constexpr UINT kBroadcastLimitMs = 200;

// Windows keeps this privilege disabled in a process token until it is asked for, and
// ExitWindowsEx needs it to shut down or reboot. A failure here is silent, and the action is still
// tried.
void EnableShutdownPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid))
    AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
  CloseHandle(token);
}

void BroadcastSysCommand(WPARAM command, LPARAM value) {
  DWORD_PTR ignored = 0;
  // The time limit counts for each window, so a broadcast over several slow windows can take
  // longer than 200 ms in all.
  SendMessageTimeoutW(HWND_BROADCAST, WM_SYSCOMMAND, command, value, SMTO_ABORTIFHUNG | SMTO_NORMAL,
                      kBroadcastLimitMs, &ignored);
}

// --- the real actions

void SystemExitWindows(uint32_t flags) {
  ExitWindowsEx(flags, SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_FLAG_PLANNED);
}
void SystemSetPowerState(bool suspend, bool force) { SetSystemPowerState(suspend, force); }
void SystemMonitorPower(int32_t level) { BroadcastSysCommand(SC_MONITORPOWER, level); }
void SystemScreenSaver() { BroadcastSysCommand(SC_SCREENSAVE, 0); }

// --- the logging actions of the tests

void LogLine(const std::string& line) {
  fprintf(stderr, "POFF %s\n", line.c_str());
  fflush(stderr);
}
void LogExitWindows(uint32_t flags) { LogLine("exit Windows, flags " + std::to_string(flags)); }
void LogSetPowerState(bool suspend, bool force) {
  LogLine(std::string("power state, suspend ") + (suspend ? "1" : "0") + ", force " + (force ? "1" : "0"));
}
void LogMonitorPower(int32_t level) { LogLine("monitor power " + std::to_string(level)); }
void LogScreenSaver() { LogLine("screen saver"); }

// The entries are matched by position and must keep the field order of TPowerActions; the same
// holds for the logging table.
constexpr TPowerActions kSystemActions{&SystemExitWindows, &SystemSetPowerState, &SystemMonitorPower,
                                       &SystemScreenSaver};
constexpr TPowerActions kLogActions{&LogExitWindows, &LogSetPowerState, &LogMonitorPower, &LogScreenSaver};

bool PowerLogRequested() {
  wchar_t value[8] = {};
  const DWORD n = GetEnvironmentVariableW(L"TROVA_TEST_POWER", value, 8);
  // The call returns the length without the terminator, 3 for "log", or the needed size when the
  // buffer is too small. The upper bound thus rejects a value that did not fit.
  return n > 0 && n < 8 && std::wstring(value) == L"log";
}

void EndScript(TUScript& s, THensuFmt& scope) {
  // The FINALLY hook runs before the stop flags are set; StopCount above 0 is what the waiting
  // loops of the process builtins take as a request to stop.
  if (s.OptionFlags.OptFinally && s.Hooks.FinallyOnLeave) s.Hooks.FinallyOnLeave(s, scope);
  s.ExitExitFlag = 1;
  s.StopCount = 1;
  scope.ScopeExited = 1;
}

// Messages are served before the call and for six rounds after it, at least 120 ms, so windows can
// handle what the power change sends them.
void Suspend(bool suspend, bool force, const TPowerActions& actions) {
  PumpMessages(50);
  actions.SetPowerState(suspend, force);
  for (int i = 0; i < 6; ++i) {
    Sleep(20);
    PumpMessages(20);
  }
}

// Translates the mode bits and adds force on top: mode 24 (16 + 8) gives EWX_POWEROFF | EWX_FORCE.
uint32_t ExitFlagsOf(int32_t mode, bool force) {
  uint32_t flags = force ? EWX_FORCE : 0;
  if (mode & kPowerOff) flags |= EWX_POWEROFF;
  if (mode & kShutdown) flags |= EWX_SHUTDOWN;
  if (mode & kReboot) flags |= EWX_REBOOT;
  return flags;
}

void PoffHandler(TUScript& s, const TBuiltinArgs& args, Value&, THensuFmt& scope) {
  const int32_t mode = CheckedInt32(args.Int(0), 0, INT32_MAX);
  PowerOff(s, mode, args.Int(1) != 0, scope, CurrentPowerActions());
}

}  // namespace

const TPowerActions& CurrentPowerActions() {
  // Read once, at the first call; changing the variable later in the same process has no effect.
  static const bool log = PowerLogRequested();
  return log ? kLogActions : kSystemActions;
}

void PowerOff(TUScript& s, int32_t mode, bool restart, THensuFmt& scope, const TPowerActions& actions) {
  EnableShutdownPrivilege();
  const bool force = (mode & kForce) != 0;
  if (mode & kSuspend) {
    // For SetSystemPowerState, false asks for hibernation and true, in the next case, for sleep.
    Suspend(false, force, actions);
  } else if (mode & kSuspend2) {
    Suspend(true, force, actions);
  } else if (mode & kMoniPower) {
    actions.MonitorPower(1);
  } else if (mode & kMoniPower2) {
    actions.MonitorPower(2);
  } else if (mode & kMoniPower3) {
    actions.MonitorPower(-1);
    // Without ES_CONTINUOUS this resets the display's idle timer once and sets no lasting state.
    SetThreadExecutionState(ES_DISPLAY_REQUIRED);
  } else if (mode & kScreenSave) {
    actions.ScreenSaver();
  } else {
    if (mode & kTrovaReexec) {
      EndScript(s, scope);
      // Posted, not sent, so the script can unwind before the window handles the restart.
      if (s.PrintWindow != nullptr) PostMessageW(s.PrintWindow->Handle(), WM_APP_RESTART, restart ? 1 : 0, 0);
    }
    const int32_t exitMode = mode == 0 ? kPowerOff : mode;
    const uint32_t flags = ExitFlagsOf(exitMode, force);
    // Mode 16384 alone gives flags 0 without the log-off bit, so Windows stays. Mode 128 also
    // gives 0 but passes through its bit, and mode 8 alone gives EWX_FORCE, a forced log-off.
    if (flags != 0 || (exitMode & kLogOff)) {
      EndScript(s, scope);
      actions.ExitSystem(flags);
    }
  }
}

void RegisterPowerBuiltin(TBuiltinFiller& fill) { fill.Fill(L"POFF", &PoffHandler); }

}  // namespace trova
