// The main window's side of the launch menu and the schedule: the menus' entries and
// hotkey, running an entry or a schedule row, and the start-up message that loads both.
#include <windows.h>
#include <shellapi.h>

#include "trova/builtins/process_exec.h"
#include "trova/common/app_messages.h"
#include "trova/common/ini.h"
#include "trova/common/paths.h"
#include "trova/common/tokens.h"
#include "trova/interp/core/script.h"
#include "trova/interp/host/print_window.h"
#include "trova/shell/hotkey_tables.h"
#include "trova/shell/main_window.h"
#include "trova/shell/settings.h"
#include "trova/shell/wake_up.h"

namespace trova {

// Asks for a registration even when the setting is empty, because ReadLaunchHotKey then supplies
// 14 and 0 in place of the zeros set here.
void TUMain_trova::LoadLaunchHotKey() {
  int32_t key = 0;
  int32_t modifier = 0;
  ReadLaunchHotKey(key, modifier);
  RegisterHotKeyId(HK_LAUNCH, modifier, key);
}

void TUMain_trova::BuildLaunchMenus() {
  LoadLaunchHotKey();
  LaunchMenuItems = ReadLaunchMenu();
}

// Null until both the script and its print window exist; the order of the tests keeps a null
// script_ from being dereferenced.
HWND TUMain_trova::ScriptWindowHandle() const {
  return script_ != nullptr && script_->PrintWindow != nullptr ? script_->PrintWindow->Handle() : nullptr;
}

void TUMain_trova::LoadSchedule(bool postWake) {
  // The timer is stopped before the rows are replaced, and comes back on below only when something
  // still needs it.
  SetTimerOutcomWin(false);
  Scheduler.Japanese = JapaneseUi;
  Scheduler.Load(ReadSchedule(Scheduler.ScheduleCount));
  // The timer also serves a hand-over still waiting to be played.
  if (Scheduler.HasWindowRows || PlayPending || !PendingHandOverFile.empty()) SetTimerOutcomWin(true);
  if (postWake) PostMessageW(ScriptWindowHandle(), WM_APP_SCHEDULEWAKE, 0, 0);
}

void TUMain_trova::OnLoadMenusMessage() {
  PumpMessages(10);
  // Done before LoadSchedule, which passes Scheduler.ScheduleCount on to ReadSchedule.
  Scheduler.Resize(ScheduleCountFromSetting(ReadIniString(kScheduleSection, L"MaxNumber")));
  BuildLaunchMenus();
  LoadSchedule(true);
}

// index is a zero-based schedule row, or a launch item's tag when fromLaunchMenu is true. Both
// yield a command text and a separate flag, so one plan serves both sources.
void TUMain_trova::RunLaunchEntry(int32_t index, bool fromLaunchMenu) {
  try {
    std::wstring command;
    bool separate = false;
    std::wstring restore;
    if (!fromLaunchMenu) {
      if (index < 0 || index >= static_cast<int32_t>(Scheduler.ScheduleScripts.size())) return;
      command = Scheduler.ScheduleScripts[static_cast<size_t>(index)];
      separate = Scheduler.ScheduleSeparate[static_cast<size_t>(index)];
      // Set for schedule rows only: a launch item leaves its own script loaded, whereas a schedule
      // row puts the previous one back after playing.
      restore = LastLoadText;
    } else {
      LaunchItemCommand(index, command, separate);
    }
    const TLaunchAction action = PlanLaunchCommand(command, separate, ExeDir);
    switch (action.Kind) {
      case TLaunchActionKind::Nothing:
        return;
      case TLaunchActionKind::StartProgram:
      case TLaunchActionKind::SeparateScript:
        ExecProgram(action.Text, 0, -1, -1, -1, -1);
        return;
      case TLaunchActionKind::ProgramNotFound:
        ShowErrorToFront(L"EXE Not Found :" + action.Text);
        return;
      case TLaunchActionKind::ShellOpen:
        ShellExecuteW(appWindow_, L"open", action.Text.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return;
      case TLaunchActionKind::PlayHere:
        break;
    }
    // A failed load returns before anything is played.
    if (!LoadScriptFile(action.Text, false, false)) return;
    // What a restart during the run saves for the next start.
    if (!restore.empty()) LastLoadText = restore;
    BtnPlayClick();
    // Reached once BtnPlayClick has returned; an exception from it goes to the handler below and
    // skips this reload.
    if (!restore.empty()) LoadScriptFile(restore, false, false);
  } catch (const std::exception& e) {
    MsgBox(nullptr, L"ExeRncMnu:" + ExceptionText(e), MB_OK, L"");
  }
}

}  // namespace trova
