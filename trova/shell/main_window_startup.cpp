// Start-up of the main window: its creation (command line, exe mode, settings defaults,
// window shape) and its first show (the steps that post the actual work to itself).
#include <windows.h>

#include "trova/common/ini.h"
#include "trova/common/numbers.h"
#include "trova/common/paths.h"
#include "trova/common/strconv.h"
#include "trova/common/textfile.h"
#include "trova/interp/core/script.h"
#include "trova/interp/load/reader.h"
#include "trova/shell/command_line.h"
#include "trova/shell/exe_mode.h"
#include "trova/shell/main_window.h"
#include "trova/shell/resources.h"
#include "trova/shell/settings.h"

namespace trova {

namespace {

std::wstring ExecutableFileName() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(p.find_last_of(L"\\/") + 1);
}

// Cuts at the last dot, so "a.b.exe" gives "a.b"; a name without a dot is returned unchanged.
std::wstring WithoutExtension(const std::wstring& name) {
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

}  // namespace

// Settles how this start behaves before anything is shown. The command line gives the run mode, an
// embedded script may override it, and only then are the common paths set up and settings read, so
// these steps cannot change places freely.
void TUMain_trova::FormCreate(const std::vector<std::wstring>& args) {
  // 1. Fresh state.
  RecordedLines.clear();
  // -1 lies outside the hotkey tables, so RegisterHotKeyId refuses it until a real combination is
  // set.
  StopKeyModifier = -1;
  StopKeyIndex = -1;
  SavedDesktopWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  PrevForegroundWindow = GetForegroundWindow();
  // Measured before any collapse; SetMainWindowCollapsed later restores this size, and a collapsed
  // one would leave nothing to restore.
  const RECT design = Bounds();
  SavedWidth = design.right - design.left;
  SavedHeight = design.bottom - design.top;
  ScriptReader = std::make_unique<TReadTqvFile>();
  RepeatCount = 0;

  // 2. The command line.
  const TCommandLine commandLine = ParseCommandLine(args);
  RunModeValue = commandLine.RunMode;
  CommandLineScript = commandLine.CommandLineScript;
  ConvertOutFile = commandLine.ConvertOutFile;
  FromBrowserRecorderRun = commandLine.FromBrowserRecorder;

  // 3.-5. Exe mode and the common paths.
  ExeFileName = ExecutableFileName();
  std::vector<std::wstring> scratch;
  // Only the answer counts here: true means the program carries a script. The lines read into
  // scratch are not used further.
  const bool exeMode = ReadEmbeddedScript(scratch);
  TAddFlags flags;
  if (exeMode) {
    // An embedded script overrides the run mode from the command line, whose script text then
    // serves as parameters.
    RunModeValue = kRunInteractive;
    flags = ParseAddFlags(ReadTextResource(L"AddFlg"));
    FlagNoStopWindow = flags.NoStopWindow;
    FlagStartHidden = flags.StartHidden;
    FlagNoLogFile = flags.NoLogFile;
    FlagExeMutex = flags.ExeMutex;
    ScriptParams = ExeModeParameters(CommandLineScript);
  }
  ExeMode = exeMode;
  NoIniWrite = flags.NoIniWrite;
  InitCommonPaths();
  // The program folder is known from here on.
  if (exeMode) SetCurrentDirectoryW(ExeDir.c_str());
  RecordingCaption = JapaneseUi ? L"\x8A18\x9332\x4E2D..." : L"Recding...";

  // 6.-7. Shape of the window; a command-line run reads nothing more.
  if (RunModeValue == kRunCommandLine || RunModeValue == kRunConvert || exeMode) {
    SetMainWindowCollapsed(true);
  }
  if (RunModeValue == kRunCommandLine) {
    if (SettingFlag(ReadIniString(L"SET", L"NotTaskBar")) || commandLine.HideMainWindow) {
      SetMainWindowCollapsed(true);
      StartHidden = true;
    }
    return;
  }

  // 8. Interactive, hand-over and exe-mode starts.
  if (FlagStartHidden) {
    SetMainWindowCollapsed(true);
    StartHidden = true;
  }
  if (RunModeValue >= kRunConvert) return;
  if (exeMode) {
    ApplyExeModeResources();
  } else {
    // Asked before the defaults are written, since afterwards the file could exist in either case.
    const bool settingsExisted = FileExists(GetIniPath(L""));
    WriteMissingDefaults({}, settingsExisted, JapaneseUi, ExeDir);
  }
  ApplyWindowSettings();
}

// Gives a built program its own face: "Tool.exe" shows "Tool" in both captions. The window goes to
// the corner 0, 0, and a stored position can still move it in ApplyWindowSettings.
void TUMain_trova::ApplyExeModeResources() {
  mainCaption_ = WithoutExtension(ExeFileName);
  SetWindowTextW(hwnd_, mainCaption_.c_str());
  SetWindowTextW(appWindow_, mainCaption_.c_str());
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  WriteInheritedDefaults({}, ReadTextResource(L"AddInher"));
}

void TUMain_trova::ApplyWindowSettings() {
  const std::wstring position = ReadIniString(L"SET", L"Position");
  // Without a stored position the window stays where it is; "120,40" puts its corner at 120, 40.
  if (!position.empty()) {
    int32_t left = 0;
    int32_t top = 0;
    SettingPair(position, left, top);
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Exe mode takes the position alone. Going on would set up the tool bar and replace the caption
  // taken from the program's name.
  if (ExeMode) return;
  if (SettingFlag(ReadIniString(L"SET", L"StayOnTop"))) {
    SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  BindRecorderLibrary();
  SetUpToolBar();
  mainCaption_ = L"Trova Pro";
  SetWindowTextW(hwnd_, mainCaption_.c_str());
}

void TUMain_trova::FormShow() {
  // The steps below post messages and start services, so they must run once, even if the window is
  // shown again.
  if (firstShowDone_) return;
  firstShowDone_ = true;
  StartRowsQueued = false;
  KeepOnDesktop();
  if (RunModeValue == kRunConvert) {
    // Posting leaves the close waiting in the queue, so the conversion below can start before it
    // is handled.
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    ConvertCommandLineScript();
    return;
  }
  ReadDefaultFont();
  // A false result ends the start here: no services, no automatic play and no scheduler.
  if (!ApplyInstancePolicy()) return;
  ResumeAfterRestart();
  if (RunModeValue < kRunCommandLine && !ExeMode) StartInteractiveServices();
  // Posted ahead of the automatic play; messages of one queue arrive in order, so the window is
  // hidden before the script runs.
  if (StartHidden) PostMessageW(hwnd_, WM_APP_HIDEMAIN, 0, 0);
  StartTrayAndMenus();
  if (!CommandLineScript.empty() || ExeMode || ResumePlay) {
    // Posted rather than called, so that the first show can finish and the message loop is running
    // when the script is loaded and played.
    PostMessageW(hwnd_, WM_APP_AUTOPLAY, 0, 0);
  }
  StartScheduler();
}

void TUMain_trova::KeepOnDesktop() {
  // The virtual screen spans all monitors, and its left or top can be negative when one stands
  // left of or above the main one.
  const int deskLeft = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int deskTop = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int deskRight = deskLeft + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int deskBottom = deskTop + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  const RECT r = Bounds();
  int left = r.left;
  int top = r.top;
  // On a desktop 1920 wide, a window from 1900 to 2120 moves to 1700. The left and top limits come
  // afterwards and win, so a window larger than the desktop keeps its upper left corner in view.
  if (r.right > deskRight) left = deskRight - (r.right - r.left);
  if (r.bottom > deskBottom) top = deskBottom - (r.bottom - r.top);
  if (left < deskLeft) left = deskLeft;
  if (top < deskTop) top = deskTop;
  if (left != r.left || top != r.top) {
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TUMain_trova::ReadDefaultFont() {
  const std::wstring value = ReadIniString(L"SET", L"DefaultFont");
  const size_t comma = value.find(L',');
  // "Tahoma, 12" gives the name "Tahoma" and the size 12. Without a comma the whole value is the
  // name and the size stays 0; anything after a second comma is ignored.
  DefaultFontName = TrimText(value.substr(0, comma));
  DefaultFontSize = 0;
  if (comma != std::wstring::npos) {
    const size_t next = value.find(L',', comma + 1);
    DefaultFontSize = SettingInteger(value.substr(
        comma + 1, next == std::wstring::npos ? std::wstring::npos : next - comma - 1));
  }
}

void TUMain_trova::OnAutoPlayMessage() {
  const auto stopKey = SettingItems(ReadIniString(L"SET", L"StopHotKey"));
  // The setting holds the key index first and the modifier index second. If either is missing or
  // no number, both are dropped for the pair 2 and 1, so a half-read combination is never used.
  const double key = stopKey.size() >= 2 ? TextToNumber(stopKey[0]) : kNumberFailure;
  const double modifier = stopKey.size() >= 2 ? TextToNumber(stopKey[1]) : kNumberFailure;
  if (key != kNumberFailure && modifier != kNumberFailure) {
    StopKeyIndex = static_cast<int32_t>(key);
    StopKeyModifier = static_cast<int32_t>(modifier);
  } else {
    StopKeyIndex = 2;
    StopKeyModifier = 1;
  }
  // In exe mode the arguments are the embedded script's parameters, never a file.
  if (!ExeMode && !CommandLineScript.empty() && !LoadScriptFile(CommandLineScript, false, true)) {
    // Makes EffectiveExitCode report the failure when the posted close is handled, unless the
    // script has set a code of its own.
    RunFailed = true;
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    return;
  }
  // Holds for this one play and is cleared below, so a later click on Play does not count as a run
  // that closes the program.
  ClosesAfterPlay = RunModeValue == kRunCommandLine || ExeMode;
  BtnPlayClick();
  if (ClosesAfterPlay) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
  ClosesAfterPlay = false;
}

}  // namespace trova
