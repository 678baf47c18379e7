// The recorder at work in the main window: the library bound at start-up, the record
// command, the 8 ms drain and the stop with its clean-up.
#include <windows.h>

#include <cmath>

#include "trova/common/ini.h"
#include "trova/common/numbers.h"
#include "trova/common/paths.h"
#include "trova/interp/core/script.h"
#include "trova/interp/host/print_window.h"
#include "trova/shell/hotkey_tables.h"
#include "trova/shell/main_window.h"
#include "trova/shell/recorder_passes.h"
#include "trova/shell/stop_window.h"
#include "trova/winauto/clipboard.h"

namespace trova {

namespace {

constexpr UINT kRecTimerMs = 8;

TDesktopArea VirtualDesktop() {
  return TDesktopArea{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                      GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

std::wstring JoinedWithCrLf(const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (const std::wstring& line : lines) text += line + L"\r\n";
  return text;
}

}  // namespace

void TUMain_trova::BindRecorderLibrary() {
  // The program's own folder, never the current one.
  RecorderLibrary.Load(ExeDir + L"RecTqv.dll");
  EnableWindow(btnRec_, RecorderLibrary.ReadRec != nullptr);
}

void TUMain_trova::BtnRecClick() {
  if (StopWindowMode() >= kModePlaying || !RecorderLibrary.Complete()) return;
  CurrentScript.clear();
  LastLoadText.clear();
  RepeatCount = 0;
  if (script_ != nullptr) {
    if (script_->PrintWindow != nullptr) script_->PrintWindow->Hide();
    script_->StopCount = 0;
  }
  RecordedLines.clear();
  RecState.Reset(GetTickCount(), ReadIniString(L"SET", L"MouseOrg") == L"1");
  SetMainCaption(RecordingCaption);
  RegisterHotKeyId(HK_STOP, StopKeyModifier, StopKeyIndex);
  SetRunState(kModeRecording);
  RecState.RecordLevel = static_cast<int32_t>(std::trunc(TrimToNumber(ReadIniString(L"SET", L"RecLevel"))));
  // Every level records at low level until the high-level converter exists.
  RecorderLibrary.StartRec(FALSE);
  SetTimer(hwnd_, kRecTimerId, kRecTimerMs, nullptr);
  // A record command during a recording starts it again without raising the count twice.
  if (!cursorRaised_) {
    ShowCursor(TRUE);
    cursorRaised_ = true;
  }
}

void TUMain_trova::RecTimerTimer() {
  KillTimer(hwnd_, kRecTimerId);
  DrainRecorder();
  SetTimer(hwnd_, kRecTimerId, kRecTimerMs, nullptr);
}

void TUMain_trova::DrainRecorder() {
  const wchar_t* line = RecorderLibrary.ReadRec();
  if (line == nullptr || *line == 0) return;
  TDesktopWindows windows(TOwnWindows{appWindow_, hwnd_, StopWindowHandle(), RecordingCaption});
  for (; line != nullptr && *line != 0; line = RecorderLibrary.ReadRec()) {
    const std::wstring event(line);  // the library's text lasts only until the next read
    RecordLowLevelEvent(event, RecState, windows, RecordedLines);
  }
}

void TUMain_trova::StopRecording() {
  if (Caption() != RecordingCaption) return;
  KillTimer(hwnd_, kRecTimerId);
  RecorderLibrary.StopRec();
  // What was typed within the last tick is still queued: it belongs to the recording.
  DrainRecorder();
  UnregisterHotKeyId(HK_STOP);
  BroadcastStopKeyFree();
  RunLowLevelPasses(RecordedLines, ReadIniString(L"SET", L"NotExtraMovRec") == L"1", VirtualDesktop());
  if (ReadIniString(L"SET", L"Cp2Clipboard") == L"1") SetClipboardText(JoinedWithCrLf(RecordedLines), hwnd_);
  SetMainCaption(JapaneseUi ? L"(\x672A\x4FDD\x5B58)" : L"(Unsaved)");
  SetRunState(kModeIdle);
  if (cursorRaised_) {
    ShowCursor(FALSE);
    cursorRaised_ = false;
  }
}

}  // namespace trova
