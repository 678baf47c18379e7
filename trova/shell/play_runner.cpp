// The play runner: every way of playing a script ends in BtnPlayClick, which switches the
// host into the playing state, guards it with the stop hotkey and runs PlayScript: load,
// prepare, check, run once per repetition, finish the run.
#include <exception>

#include "trova/common/app_messages.h"
#include "trova/common/paths.h"
#include "trova/common/textfile.h"
#include "trova/interp/base/stack_room.h"
#include "trova/interp/check/checker.h"
#include "trova/interp/core/script.h"
#include "trova/interp/load/reader.h"
#include "trova/interp/prepare/prepare.h"
#include "trova/interp/run/run.h"
#include "trova/shell/command_line.h"
#include "trova/shell/hotkey_tables.h"
#include "trova/shell/main_window.h"
#include "trova/shell/stop_window.h"

namespace trova {

namespace {

constexpr wchar_t kMainProcedure[] = L"__MAIN__";

}  // namespace

std::wstring ExceptionText(const std::exception& e) {
  const char* what = e.what();
  return std::wstring(what, what + std::char_traits<char>::length(what));
}

void TUMain_trova::BtnPlayClick() {
  if (StopWindowMode() >= kModePlaying || script_ == nullptr) return;
  RunFailed = false;
  SetRunState(kModePlaying);
  RegisterHotKeyId(HK_STOP, StopKeyModifier, StopKeyIndex);
  if (InTaskTray) ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  // Loading, checking and running happen on a stack with room for deep scripts.
  auto play = [this] { PlayScript(); };
  RunWithScriptStack(play);
  if (InTaskTray) ShowWindow(hwnd_, SW_HIDE);
  // The windows settle before they go back to idle; a program that closes now only
  // serves what is pending.
  if (ClosesAfterPlay) {
    PumpMessages(1);
  } else {
    for (int i = 0; i < 11; ++i) {
      Sleep(20);
      PumpMessages(1);
    }
  }
  SetRunState(kModeIdle);
  UnregisterHotKeyId(HK_STOP);
  BroadcastStopKeyFree();
  EnableWindow(btnPlay_, TRUE);
}

void TUMain_trova::PlayScript() {
  TUScript& s = *script_;
  try {
    s.AbortFlag = 0;
    std::vector<std::wstring> lines;
    bool needsCheck = false;
    if (!ObtainScriptLines(lines, needsCheck)) {
      RunFailed = true;
      return;
    }
    FReLoad(s, lines);
    if (RepeatCount > 1) SaveRestoreGlobals(s, true);
    lines = {};
    if (needsCheck && !s.AbortFlag) CheckScript();
    if (s.AbortFlag) {
      // The next play checks the script again, changed or not.
      ScriptReader->FileTimes.clear();
    } else {
      RunRepetitions();
    }
    EndRun(s);
    // The end of the run may still find a failure (a thread ended by force).
    if (s.AbortFlag) RunFailed = true;
  } catch (const std::exception& e) {
    RunFailed = true;
    MsgBox(hwnd_, L"pplay:" + ExceptionText(e), MB_OK, L"Trova");
  }
}

bool TUMain_trova::ObtainScriptLines(std::vector<std::wstring>& lines, bool& needsCheck) {
  if (ExeMode) return ObtainEmbeddedScript(lines);
  // Without a script file, an unsaved recording is played.
  if (!FileExists(CurrentScript)) lines = RecordedLines;
  needsCheck = ScriptReader->creUscrptFil(lines, CurrentScript);
  if (!ScriptReader->LoadError.empty()) {
    ShowErrorToFront(ScriptReader->LoadError);
    return false;
  }
  return true;
}

void TUMain_trova::RunRepetitions() {
  TUScript& s = *script_;
  const int32_t repetitions = RepeatCount > 1 ? RepeatCount : 1;
  for (int32_t i = 0; i < repetitions; ++i) {
    SetCurrentDirToFile(CurrentScript);
    UScrCall(s, kMainProcedure, ScriptParams);
    if (s.AbortFlag) break;
    if (RepeatCount > 1) SaveRestoreGlobals(s, false);
    // EXITEXIT ends only its repetition; a stop from the user ends the rest as well.
    if (s.ExitExitFlag) {
      s.ExitExitFlag = 0;
      s.StopCount = 0;
    }
  }
  CloseMediaPlayer();
}

// Only a script whose files changed since their last check gets here.
void TUMain_trova::CheckScript() { CheckProcedures(*script_); }

// SOUND's media player arrives with the builtins; there is nothing to close before.
void TUMain_trova::CloseMediaPlayer() {}

void TUMain_trova::SetRunState(int32_t state) {
  if (RunModeValue == kRunCommandLine) {
    stop_->Mode = kModePlaying;
    return;
  }
  switch (state) {
    case kModeRecording:
      EnableWindow(btnSave_, TRUE);
      EnableWindow(btnPlay_, TRUE);
      SetMainWindowCollapsed(true);
      stop_->SetMode(kModeRecording);
      break;
    case kModePlaying:
      SetMainWindowCollapsed(true);
      stop_->SetMode(kModePlaying);
      break;
    default:
      if (ExeMode) return;
      SetMainWindowCollapsed(false);
      if (IsWindowVisible(hwnd_) && IsWindowEnabled(btnPlay_)) SetFocus(btnPlay_);
      stop_->HideStop();
      break;
  }
}

bool TUMain_trova::LoadScriptFile(const std::wstring& text, bool relativeToCurrentDir,
                                  bool crSeparated) {
  LastLoadText = text;
  try {
    const TScriptText parts = SplitScriptText(text);
    const std::wstring file = relativeToCurrentDir ? ExpandRelativePath(parts.File)
                                                   : ResolveExeRelativePath(parts.File, ExeDir);
    CurrentScript = file;
    if (!FileExists(file)) {
      ShowErrorToFront(L"FILE Not Found :" + file);
      return false;
    }
    SetCurrentDirToFile(file);
    SetMainCaption(file.substr(file.find_last_of(L"\\/:") + 1));
    RepeatCount = 0;
    ScriptParams.clear();
    SplitScriptParameters(parts.Parameters, crSeparated, ScriptParams, RepeatCount);
  } catch (const std::exception& e) {
    MsgBox(hwnd_, L"SetFnCrntDir:" + ExceptionText(e), MB_OK, L"Trova");
  }
  return true;
}

}  // namespace trova
