// The single-instance policy and the starting side of a hand-over: a "/k" or "/l" start
// passes its script to a running instance through SET/SetFile and WM_APP_SETFILE.
#include "trova/shell/instances.h"

#include "trova/common/app_messages.h"
#include "trova/common/ini.h"
#include "trova/common/paths.h"
#include "trova/common/strconv.h"
#include "trova/shell/command_line.h"
#include "trova/shell/main_window.h"
#include "trova/shell/settings.h"

namespace trova {

namespace {

std::wstring WindowText(HWND window, bool className) {
  wchar_t text[512] = {};
  if (className) {
    GetClassNameW(window, text, 512);
  } else {
    GetWindowTextW(window, text, 512);
  }
  return UnicodeUpperCase(TrimText(text));
}

}  // namespace

bool CreateInstanceMutex(const std::wstring& name, UniqueHandle& held) {
  SetLastError(ERROR_SUCCESS);
  UniqueHandle mutex(CreateMutexW(nullptr, FALSE, name.c_str()));
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  // A name held by an object of another kind cannot be ours either.
  if (!mutex || existed) return false;
  held = std::move(mutex);
  return true;
}

bool AcquireInstanceSlot(int32_t runMode, int32_t notMultiplex, UniqueHandle& held,
                         const wchar_t* firstName, const wchar_t* secondName) {
  if (runMode == kRunInteractive || notMultiplex == 1 || notMultiplex == -1) {
    return CreateInstanceMutex(firstName, held);
  }
  if (notMultiplex == 2 || notMultiplex == -2) {
    return CreateInstanceMutex(firstName, held) || CreateInstanceMutex(secondName, held);
  }
  return true;
}

std::wstring MultiplexRefusedText(bool japanese) {
  return japanese ? L"Trova\x306E\x591A\x91CD\x8D77\x52D5\x306F\x7981\x6B62\x3067\x3059"
                  : L"Multiplex start of Trova is prohibition";
}

BOOL CALLBACK CollectTopWindowsProc(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<TWindowSearch*>(param);
  if (!search->IncludeInvisible && !IsWindowVisible(window)) return TRUE;
  std::wstring title = WindowText(window, false);
  if (title.empty()) return TRUE;
  search->Handles.push_back(window);
  search->Titles.push_back(std::move(title));
  search->Classes.push_back(WindowText(window, true));
  return TRUE;
}

HWND FindOtherMainWindow(HWND self, const wchar_t* classUpper) {
  TWindowSearch search;
  search.IncludeInvisible = true;
  EnumWindows(&CollectTopWindowsProc, reinterpret_cast<LPARAM>(&search));
  for (size_t i = 0; i < search.Handles.size(); ++i) {
    if (search.Handles[i] != self && search.Classes[i] == classUpper) {
      return search.Handles[i];
    }
  }
  return nullptr;
}

// First show, after the default font: the built executable's own mutex, the hand-over of
// a "/k" or "/l" start, or the single-instance policy. False when this instance closes.
bool TUMain_trova::ApplyInstancePolicy() {
  InstanceMutex.reset();
  if (ExeMode) {
    if (FlagExeMutex &&
        !CreateInstanceMutex(kExeMutexPrefix + ChangeFileExt(ExeFileName, L""), InstanceMutex)) {
      CloseRefused();
      return false;
    }
    return true;
  }
  if (RunModeValue == kRunHandOverPlay || RunModeValue == kRunHandOverLoad) return HandOverScript();

  const auto items = SettingItems(ReadIniString(L"SET", L"NotMultiplex"));
  const int32_t notMultiplex = items.empty() ? 0 : SettingInteger(items[0]);
  if (AcquireInstanceSlot(RunModeValue, notMultiplex, InstanceMutex)) return true;
  if (notMultiplex >= 0) MsgBox(hwnd_, MultiplexRefusedText(JapaneseUi), MB_OK, L"Trova");
  CloseRefused();
  return false;
}

// "/k" and "/l": the script is loaded here first. A running instance takes it over and
// this one closes; with none, this one goes on as the interactive instance ("/k" then
// plays it through auto-play).
bool TUMain_trova::HandOverScript() {
  if (!LoadScriptFile(CommandLineScript, true, true)) {
    CloseRefused();
    return false;
  }
  EnableWindow(btnPlay_, TRUE);
  EnableWindow(btnSave_, FALSE);
  if (RunModeValue == kRunHandOverLoad) CommandLineScript.clear();
  const HWND running = FindOtherMainWindow(hwnd_);
  if (running == nullptr) {
    RunModeValue = kRunInteractive;
    return true;
  }
  WriteIniString(L"SET", L"SetFile", CurrentScript, false);
  PostMessageW(running, WM_APP_SETFILE, static_cast<WPARAM>(RunModeValue), 0);
  PostMessageW(hwnd_, WM_CLOSE, 0, 0);
  return false;
}

// A start that does not run: a refused instance, a failed hand-over. It ends with
// kFailedRunExitCode so that whoever started it can tell.
void TUMain_trova::CloseRefused() {
  RunFailed = true;
  processExitCode_ = kFailedRunExitCode;
  PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

}  // namespace trova
