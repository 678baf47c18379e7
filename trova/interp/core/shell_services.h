// What the interpreter asks of the program around it: the main window's run state and
// exit code, the stop window, the hotkeys and the foreground routines. The shell installs
// its implementation in TUScript::Shell at start; without one (unit tests) the defaults
// below answer as an idle host with no windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace trova {

class TUScript;

constexpr int32_t kShellRunCommandLine = 2;

class TShellServices {
 public:
  virtual ~TShellServices() = default;

  // Main window handle (owner of boxes, anchor of the print window); nullptr without one.
  virtual HWND MainWindowHandle() { return nullptr; }
  // Stop window handle; nullptr without one.
  virtual HWND StopWindowHandle() { return nullptr; }
  // "Trova - " + the main caption: the print window's caption when it is shown.
  virtual std::wstring ApplicationTitle() { return L"Trova"; }

  // 0 interactive, 1 and 3 hand-over, 2 command-line run (kShellRunCommandLine), 9 conversion.
  virtual int32_t RunMode() { return 0; }
  // The stop window's mode: 0 idle, 1 recording, 2 playing, 3 paused.
  virtual int32_t StopWindowMode() { return 0; }
  // The exit code a command-line or exe-mode run ends with (EXITEXIT, recorder runs).
  virtual int32_t GetExitCode() { return 0; }
  virtual void SetExitCode(int32_t) {}
  // The run was started by the browser recorder tool: a script error sets exit code 9.
  virtual bool FromBrowserRecorder() { return false; }
  // Built-executable letter L: the log is kept in memory but never written.
  virtual bool NoLogFile() { return false; }
  // The print window keeps its lines at the next preparation (a resumed run); reading
  // clears the request.
  virtual bool TakeKeepPrintWindow() { return false; }

  // The dialog font of the main window: name (empty for none) and size (0 or less for
  // none). Script dialogs use it where it is set.
  virtual void DialogFont(std::wstring& name, int32_t& size) {
    name.clear();
    size = 0;
  }
  // Brings a window to the front (refused while a menu is open unless forced).
  virtual void ForceForegroundWindow(HWND, bool /*force*/) {}
  // Default beep, main window to the front, then a message box with the text.
  virtual void ShowErrorToFront(const std::wstring&) {}
  // Gives up one of the main window's global hotkeys (9874 is the stop hotkey).
  virtual void UnregisterHotKeyId(int32_t) {}
  // Tells the other instances that this one's stop key is free again.
  virtual void BroadcastStopKeyFree() {}
  // Holds the stop window topmost (OPTION TOPSTOPFORM).
  virtual void StopWindowStayOnTop() {}
  // Moves the stop window (OPTION POSITION); the caller places the print window after it.
  virtual void MoveStopWindow(int32_t /*left*/, int32_t /*top*/) {}
  // STOPFORM (GUI thread): hides the stop window, or shows it at left, top (atPosition)
  // or where it belongs; nothing when the built executable's letter S forbids it.
  virtual void ShowStopWindowFromScript(bool /*show*/, bool /*atPosition*/, int32_t /*left*/,
                                        int32_t /*top*/) {}
  // Saves the window state before a restart and tells a running script to stop.
  virtual void SaveStateOnClose() {}
};

// The interpreter's shell: the installed one, or the idle default.
TShellServices& ShellOf(const TUScript& s);

}  // namespace trova
