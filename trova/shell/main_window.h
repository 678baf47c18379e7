// The main window TUMain_trova: the small tool bar (load, save, play, record, tools)
// and the owner of the host's state: run mode, the loaded script with its parameters,
// the exit code of a command-line run, the hotkeys, and the play runner.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trova/common/win_handle.h"
#include "trova/interp/core/shell_services.h"
#include "trova/shell/task_tray.h"

namespace trova {

class TFTeisi;
class TReadTqvFile;
class TUScript;
struct TToolMenuState;
enum class TToolProgram;

// Messages of the main window (other instances and the shell rely on the numbers).
constexpr UINT WM_APP_AUTOPLAY = 0x8002;
constexpr UINT WM_APP_TRAYICON = 0x8006;
constexpr UINT WM_APP_INTOTRAY = 0x8008;
constexpr UINT WM_APP_SETFILE = 0x800A;
constexpr UINT WM_APP_LOADMENUS = 0x800C;
constexpr UINT WM_APP_HIDEMAIN = 0x8019;
constexpr UINT WM_APP_STOPKEYFREE = 0x805A;

// The 500 ms timer TimerOutcomWin: the pending play of a hand-over (and the scheduler's
// window triggers).
constexpr UINT_PTR kTimerOutcomWinId = 2;
// The one-second timer TimerMin: samples the processor load for CPUUSERATE.
constexpr UINT_PTR kTimerMinId = 3;

// Exit code of a command-line or exe-mode run that failed (script error, missing file,
// load error) without the script having set one.
constexpr int32_t kFailedRunExitCode = 1;

class TUMain_trova : public TShellServices {
 public:
  explicit TUMain_trova(HINSTANCE instance);
  ~TUMain_trova() override;
  TUMain_trova(const TUMain_trova&) = delete;
  TUMain_trova& operator=(const TUMain_trova&) = delete;

  // --- start-up (the window is created hidden; ProgramEntry shows it)
  void FormCreate(const std::vector<std::wstring>& args);
  void Attach(TFTeisi& stopWindow, TUScript& script);
  void FormShow();
  void Show();

  HWND Handle() const { return hwnd_; }
  HWND AppWindow() const { return appWindow_; }
  HINSTANCE Instance() const { return instance_; }
  std::wstring Caption() const;
  RECT Bounds() const;
  // The exit code the process ends with (0 unless a command-line or exe-mode run ended).
  int32_t ProcessExitCode() const { return processExitCode_; }

  // --- routines of the main window used elsewhere
  bool LoadScriptFile(const std::wstring& text, bool relativeToCurrentDir, bool crSeparated);
  void SetMainCaption(const std::wstring& name);
  static void SetCurrentDirToFile(const std::wstring& path);
  void BtnPlayClick();
  void SetRunState(int32_t state);
  void SetMainWindowCollapsed(bool collapse);
  bool RegisterHotKeyId(int32_t id, int32_t modifierIndex, int32_t keyIndex);
  void WaitHotKeyRelease(const std::wstring& setting);
  // Ends a recording in progress (nothing when none runs).
  void StopRecording();
  // WM_APP_RESTART of the interpreter window: save the state, start again, end.
  void OnRestartMessage(WPARAM playAgain);

  // --- the tool bar at work: load and save, keys, tool menu, tray, dropped files
  void BtnLoadClick();
  void BtnSaveClick();
  // Saves RecordedLines under the chosen name with ".TQV" (asking before an overwrite);
  // true when saved.
  bool SaveRecordedLinesAs(const std::wstring& chosen);
  void FormKeyPress(wchar_t key);
  void BtnTolClick();
  void OnMenuCommand(UINT id);
  void NTskTriClick();
  void EnterTaskTray();
  void LeaveTaskTray();
  void OnDropFiles(HDROP drop);
  // One of the dialogs the scheduler waits for (options, launch list, About) is open.
  bool AnyDialogOpen() const {
    return OptionsDialog != nullptr || LaunchListDialog != nullptr || AboutDialog != nullptr;
  }

  // --- TShellServices
  HWND MainWindowHandle() override { return hwnd_; }
  HWND StopWindowHandle() override;
  std::wstring ApplicationTitle() override;
  int32_t RunMode() override { return RunModeValue; }
  int32_t StopWindowMode() override;
  int32_t GetExitCode() override { return ExitCode; }
  void SetExitCode(int32_t code) override { ExitCode = code; }
  bool FromBrowserRecorder() override { return FromBrowserRecorderRun; }
  bool NoLogFile() override { return FlagNoLogFile; }
  bool TakeKeepPrintWindow() override;
  void ForceForegroundWindow(HWND window, bool force) override;
  void ShowErrorToFront(const std::wstring& text) override;
  void UnregisterHotKeyId(int32_t id) override;
  void BroadcastStopKeyFree() override;
  void StopWindowStayOnTop() override;
  void MoveStopWindow(int32_t left, int32_t top) override;
  void ShowStopWindowFromScript(bool show, bool atPosition, int32_t left, int32_t top) override;
  void SaveStateOnClose() override;

  // --- start-up state
  std::unique_ptr<TReadTqvFile> ScriptReader;
  HWND PrevForegroundWindow = nullptr;
  std::vector<std::wstring> RecordedLines;
  bool StartHidden = false;
  std::wstring ExeFileName;
  std::wstring CommandLineScript;
  std::wstring ConvertOutFile;
  int32_t RepeatCount = 0;
  bool StartRowsQueued = false;
  std::vector<std::wstring> ScriptParams;
  UniqueHandle InstanceMutex;
  bool PlayPending = false;
  int32_t SavedDesktopWidth = 0;
  int32_t SavedWidth = 0;
  int32_t SavedHeight = 0;
  double StartTime = 0;
  int32_t RunModeValue = 0;  // RunMode
  bool ResumePlay = false;
  bool FromBrowserRecorderRun = false;  // FromBrowserRecorder
  int32_t ExitCode = 0;
  bool FlagNoStopWindow = false;
  bool FlagStartHidden = false;
  bool FlagNoLogFile = false;
  bool FlagExeMutex = false;
  std::wstring CurrentScript;
  std::wstring DefaultFontName;
  int32_t DefaultFontSize = 0;
  int32_t StopKeyModifier = -1;
  int32_t StopKeyIndex = -1;
  std::wstring RecordingCaption;

  // --- window state
  bool Closing = false;
  bool InTaskTray = false;
  bool StopHotKeyWanted = false;
  bool PopupMenuOpen = false;
  std::wstring LastLoadText;
  // The print window keeps its lines at the next preparation (a resumed run).
  bool KeepPrintWindow = false;
  // The last play or load failed: a command-line run then ends with kFailedRunExitCode.
  bool RunFailed = false;
  // A hand-over that came while the host was busy: loaded (and, mode 1, played) once idle.
  std::wstring PendingHandOverFile;
  int32_t PendingHandOverMode = 0;
  TTrayIcon TrayIcon;  // TrayIconData
  UINT TaskbarCreatedMsg = 0;
  // The open options dialog, launch list and About box (null while closed).
  HWND OptionsDialog = nullptr;
  HWND LaunchListDialog = nullptr;
  HWND AboutDialog = nullptr;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void CreateButtons();
  void LayoutButtons();
  void ApplyExeModeResources();
  void ApplyWindowSettings();

  // First-show steps, in their order.
  void KeepOnDesktop();
  void ConvertCommandLineScript();
  void ReadDefaultFont();
  bool ApplyInstancePolicy();
  bool HandOverScript();
  void CloseRefused();
  void ResumeAfterRestart();
  void StartInteractiveServices();
  void StartScheduler();

  // The tool bar at work (its own files).
  void ListenToButtons();
  void SetUpToolBar();
  void StartTrayAndMenus();
  bool HandleToolBarMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  bool OnSysCommand(WPARAM command);
  void FormMouseDown(HWND control, POINT at);
  TToolMenuState ToolMenuState() const;
  void PopupMenuAt(HMENU menu, POINT at);
  void OnToolHotKey(WPARAM id);
  void OnTrayIconMessage(LPARAM mouseMessage);
  void OnTaskbarCreated();
  void StartToolProgram(TToolProgram program);

  // Posted start-up work and window events.
  void OnAutoPlayMessage();
  void OnHotKey(WPARAM id);
  void OnStopKeyFreeMessage(WPARAM modifier, LPARAM key);
  void OnSetFileMessage(WPARAM mode);
  void TakeHandedOverScript(const std::wstring& path, int32_t mode);
  void SetTimerOutcomWin(bool on);
  void TimerOutcomWinTimer();
  void FormCloseQuery();

  // The play runner.
  void PlayScript();
  bool ObtainScriptLines(std::vector<std::wstring>& lines, bool& needsCheck);
  bool ObtainEmbeddedScript(std::vector<std::wstring>& lines);
  void RunRepetitions();
  void CheckScript();
  void CloseMediaPlayer();
  int32_t EffectiveExitCode() const;

  HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  HWND appWindow_ = nullptr;  // the application's hidden top-level window
  HFONT font_ = nullptr;
  HWND btnLoad_ = nullptr;
  HWND btnSave_ = nullptr;
  HWND btnPlay_ = nullptr;
  HWND btnRec_ = nullptr;
  HWND btnTol_ = nullptr;
  HWND hints_ = nullptr;  // the buttons' hints (Japanese systems only)
  TFTeisi* stop_ = nullptr;
  TUScript* script_ = nullptr;
  bool firstShowDone_ = false;
  std::wstring mainCaption_ = L"Trova";
  int32_t processExitCode_ = 0;
};

}  // namespace trova
