// The receiving side of a hand-over: WM_APP_SETFILE takes the path another instance left
// in SET/SetFile, and the 500 ms timer TimerOutcomWin plays a handed-over script as soon
// as the host is idle.
#include "trova/common/ini.h"
#include "trova/common/paths.h"
#include "trova/shell/command_line.h"
#include "trova/shell/main_window.h"
#include "trova/shell/stop_window.h"

namespace trova {

namespace {

constexpr UINT kTimerOutcomWinMs = 500;

}  // namespace

void TUMain_trova::SetTimerOutcomWin(bool on) {
  if (on) {
    SetTimer(hwnd_, kTimerOutcomWinId, kTimerOutcomWinMs, nullptr);
  } else {
    KillTimer(hwnd_, kTimerOutcomWinId);
  }
}

// Only the path is handed over: parameters given with "/k" or "/l" stay with the starter.
// While a script plays (or a recording runs) nothing of the running script may change:
// the key is taken at once, but the path waits until the host is idle again.
void TUMain_trova::OnSetFileMessage(WPARAM mode) {
  const std::wstring path = ReadIniString(L"SET", L"SetFile");
  DeleteIniKey(L"SET", L"SetFile");
  if (path.empty()) return;
  if (StopWindowMode() != kModeIdle) {
    PendingHandOverFile = path;
    PendingHandOverMode = static_cast<int32_t>(mode);
  } else {
    TakeHandedOverScript(path, static_cast<int32_t>(mode));
  }
  SetTimerOutcomWin(true);
}

void TUMain_trova::TakeHandedOverScript(const std::wstring& path, int32_t mode) {
  if (!LoadScriptFile(path, false, false)) return;
  EnableWindow(btnPlay_, TRUE);
  EnableWindow(btnSave_, FALSE);
  if (mode == kRunHandOverPlay) PlayPending = true;
}

// The scheduler's window triggers share this tick; here it serves the hand-over.
void TUMain_trova::TimerOutcomWinTimer() {
  if (RunModeValue == kRunCommandLine || ExeMode) return;
  if (StopWindowMode() != kModeIdle) return;
  SetTimerOutcomWin(false);
  if (!PendingHandOverFile.empty()) {
    const std::wstring path = std::move(PendingHandOverFile);
    PendingHandOverFile.clear();
    TakeHandedOverScript(path, PendingHandOverMode);
  }
  if (PlayPending) {
    PlayPending = false;
    BtnPlayClick();
  }
  if (!Closing) SetTimerOutcomWin(true);
}

}  // namespace trova
