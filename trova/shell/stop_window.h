// The stop window TFTeisi: one STOP button shown in place of the tool bar while a script
// plays or a recording runs. Its Mode is the host's run state.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace trova {

class TUMain_trova;
class TUScript;

// Run states of the host (TFTeisi::Mode).
constexpr int32_t kModeIdle = 0;
constexpr int32_t kModeRecording = 1;
constexpr int32_t kModePlaying = 2;
constexpr int32_t kModePaused = 3;  // also the "toggle pause" request of SetMode

class TFTeisi {
 public:
  TFTeisi(HINSTANCE instance, TUMain_trova& main, TUScript& script);
  ~TFTeisi();
  TFTeisi(const TFTeisi&) = delete;
  TFTeisi& operator=(const TFTeisi&) = delete;

  HWND Handle() const { return hwnd_; }

  // Mode 1 recording, 2 playing, 3 toggles the pause of a run.
  void SetMode(int32_t mode);
  void StayOnTop();
  void HideStop();
  void MoveTo(int32_t left, int32_t top);
  // STOPFORM: hides the window, or shows it at left, top (atPosition) or, until a play
  // has placed it, at SET/Position, after that at the main window. In exe mode and in a
  // command-line run it takes the main window's caption. Nothing under letter S.
  void ShowFromScript(bool show, bool atPosition, int32_t left, int32_t top);

  bool HiddenBySetting = false;
  bool StayOnTopSetting = false;
  bool TopmostActive = false;
  bool Shown = false;
  // Read by every script thread before each statement (the pause).
  std::atomic<int32_t> Mode{kModeIdle};

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void FormCreate();
  void RequestStop();  // the button, a left mouse-down on it, or closing the window
  void SetCaption(const std::wstring& caption);
  void SetScriptInputLock(bool on);

  TUMain_trova& main_;
  TUScript& script_;
  HWND hwnd_ = nullptr;
  HWND button_ = nullptr;
  WNDPROC buttonDefaultProc_ = nullptr;
  HFONT font_ = nullptr;
};

}  // namespace trova
