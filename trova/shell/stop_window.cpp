/*
 * Runs the small window with the STOP button and keeps the run state in Mode. SetMode moves
 * between recording, playing and paused, placing the window over the main window and recording its
 * caption in the script; HideStop returns to idle. A click, a mouse-down on the button or closing
 * the window all end in RequestStop, which ends a recording and raises the script's StopCount but
 * leaves Mode alone. Both window procedures find their object through the window's user data, so
 * it has to be set before they need it.
 */
#include "trova/shell/stop_window.h"

#include <string>

#include "trova/common/ini.h"
#include "trova/common/numbers.h"
#include "trova/common/paths.h"
#include "trova/common/tokens.h"
#include "trova/interp/core/script.h"
#include "trova/shell/command_line.h"
#include "trova/shell/main_window.h"
#include "trova/shell/settings.h"

namespace trova {

namespace {

constexpr wchar_t kClassName[] = L"TFTeisi";
constexpr int kClientWidth = 122;
constexpr int kClientHeight = 27;
constexpr int kButtonId = 100;

}  // namespace

TFTeisi::TFTeisi(HINSTANCE instance, TUMain_trova& main, TUScript& script)
    : main_(main), script_(script) {
  // The class is registered once per process; later instances reuse it, because registering the
  // same name again would fail.
  static ATOM atom = 0;
  if (atom == 0) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    atom = RegisterClassExW(&wc);
  }
  const DWORD style = WS_POPUP | WS_CAPTION;
  const DWORD exStyle = WS_EX_TOPMOST | WS_EX_DLGMODALFRAME;
  // The constants give the client area; the rectangle is enlarged by the caption and frame so that
  // the button fills the inside exactly.
  RECT r{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  // The main window becomes the owner, so it must exist by now. The last argument reaches
  // WindowProc in WM_NCCREATE.
  hwnd_ = CreateWindowExW(exStyle, kClassName, L"trova", style, 0, 0, r.right - r.left,
                          r.bottom - r.top, main.Handle(), nullptr, instance, this);
  if (hwnd_ == nullptr) return;
  font_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                      L"Tahoma");
  button_ = CreateWindowExW(0, L"BUTTON", L"STOP", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0,
                            kClientWidth, kClientHeight, hwnd_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonId)), instance,
                            nullptr);
  if (button_ != nullptr) {
    if (font_ != nullptr) SendMessageW(button_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // The object pointer goes in before the procedure is swapped, because ButtonProc looks it up
    // on its first message.
    SetWindowLongPtrW(button_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    buttonDefaultProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(button_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonProc)));
  }
  FormCreate();
}

TFTeisi::~TFTeisi() {
  if (hwnd_ != nullptr) {
    // Cleared first, so that messages sent during DestroyWindow go to the default procedure and no
    // longer reach this half-destroyed object.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    if (button_ != nullptr) {
      SetWindowLongPtrW(button_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(buttonDefaultProc_));
    }
    DestroyWindow(hwnd_);
  }
  // Deleted after the window, since the button uses the font until it is destroyed.
  if (font_ != nullptr) DeleteObject(font_);
}

void TFTeisi::FormCreate() {
  Mode = kModeIdle;
  Shown = false;
  TopmostActive = false;
  MoveTo(0, 0);
  // Both settings are read once at construction, not each time SetMode runs.
  HiddenBySetting = SettingFlag(ReadIniString(L"SET", L"StopForm"));
  StayOnTopSetting = SettingFlag(ReadIniString(L"SET", L"StayOnTop"));
}

void TFTeisi::SetMode(int32_t mode) {
  Shown = true;
  const RECT mainRect = main_.Bounds();
  MoveTo(mainRect.left, mainRect.top);
  // The stored mode can differ from the requested one: a pause request while paused becomes
  // playing.
  int32_t newMode = mode;
  if (mode == kModeRecording) {
    SetCaption(main_.RecordingCaption);
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    StayOnTop();
  } else if (mode == kModePlaying) {
    SetCaption(main_.Caption());
    if (main_.FlagNoStopWindow || HiddenBySetting) {
      ShowWindow(hwnd_, SW_HIDE);
    } else {
      ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
      if (StayOnTopSetting) StayOnTop();
    }
  } else if (mode == kModePaused) {
    const std::wstring& savedCaption = script_.OwnWindowTitles[1];
    // Request 3 is a toggle on the current Mode: from playing it gives paused and puts the pause
    // text before the main window's title; a second one gives playing and puts back the title
    // saved in OwnWindowTitles[1].
    if (Mode == kModePaused) {
      newMode = kModePlaying;
      SetWindowTextW(main_.Handle(), savedCaption.c_str());
      SetScriptInputLock(true);
    } else {
      const std::wstring pause = JapaneseUi ? L"\x4E00\x6642\x505C\x6B62..." : L"Pause...";
      SetWindowTextW(main_.Handle(), (pause + savedCaption).c_str());
      SetScriptInputLock(false);
    }
    SetCaption(main_.Caption());
  }
  Mode = newMode;
  // Holds 300 characters and the terminator; a longer title is recorded cut short.
  wchar_t caption[301] = {};
  GetWindowTextW(hwnd_, caption, 301);
  script_.OwnWindowTitles[3] = caption;
}

void TFTeisi::StayOnTop() {
  TopmostActive = true;
  // The zeros for position and size are ignored because of the NOMOVE and NOSIZE flags.
  SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TFTeisi::HideStop() {
  ShowWindow(hwnd_, SW_HIDE);
  // Ends the topmost enforcement in HandleMessage. Shown stays true, so a later ShowFromScript
  // without a position goes to the main window and not to the stored one.
  TopmostActive = false;
  Mode = kModeIdle;
}

void TFTeisi::MoveTo(int32_t left, int32_t top) {
  SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFTeisi::ShowFromScript(bool show, bool atPosition, int32_t left, int32_t top) {
  if (main_.FlagNoStopWindow) return;
  if (!show) {
    ShowWindow(hwnd_, SW_HIDE);
    return;
  }
  if (ExeMode || main_.RunModeValue == kRunCommandLine) {
    const std::wstring caption = main_.Caption();
    SetCaption(caption);
    script_.OwnWindowTitles[3] = caption;  // window searches skip it by this title
  }
  if (atPosition) {
    MoveTo(left, top);
  } else if (!Shown) {
    std::wstring position = ReadIniString(L"SET", L"Position");
    // Takes the part before the comma and leaves the rest in position: "749,636" gives 749 for the
    // left edge and 636 for the top.
    const std::wstring x = CutAtChar(position, L',', false);
    MoveTo(static_cast<int32_t>(TrimToNumber(x)), static_cast<int32_t>(TrimToNumber(position)));
  } else {
    const RECT mainRect = main_.Bounds();
    MoveTo(mainRect.left, mainRect.top);
  }
  ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
}

void TFTeisi::SetCaption(const std::wstring& caption) {
  SetWindowTextW(hwnd_, caption.c_str());
  // Restores the button's own text whenever the window title changes.
  if (button_ != nullptr) SetWindowTextW(button_, L"STOP");
}

// The input lock belongs to the window automation; until it exists there is nothing to
// release or apply.
void TFTeisi::SetScriptInputLock(bool) {}

void TFTeisi::RequestStop() {
  // One press can arrive twice, as the mouse-down and then as the click; the second finds
  // StopCount already above zero and does nothing.
  if (script_.StopCount > 0) return;
  main_.StopRecording();
  script_.StopCount = 1;
}

LRESULT TFTeisi::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED) {
        RequestStop();
        return 0;
      }
      break;
    case WM_CLOSE:  // a stop request; the window only hides
      RequestStop();
      ShowWindow(hwnd_, SW_HIDE);
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      // While topmost is on, a change of z-order that would put the window elsewhere is redirected
      // to the topmost position. Calls with SWP_NOZORDER, such as those of MoveTo, pass unchanged,
      // and so do changes while this window is in the foreground.
      if (TopmostActive && IsWindowVisible(hwnd_) && GetForegroundWindow() != hwnd_ &&
          (pos->flags & SWP_NOZORDER) == 0 && pos->hwndInsertAfter != HWND_TOPMOST) {
        pos->hwndInsertAfter = HWND_TOPMOST;
      }
      break;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

LRESULT CALLBACK TFTeisi::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<TFTeisi*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // The handle is stored here because CreateWindowExW has not returned yet, while HandleMessage
    // already uses hwnd_ for the messages sent during creation.
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TFTeisi*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Some messages arrive before WM_NCCREATE, and others after the destructor has cleared the
  // pointer; neither has an object to go to.
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
  return self->HandleMessage(msg, wParam, lParam);
}

// A left mouse-down on the button already asks to stop, before the click completes.
LRESULT CALLBACK TFTeisi::ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TFTeisi*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
  if (msg == WM_LBUTTONDOWN) self->RequestStop();
  // The message still goes to the original procedure, so the button is drawn pressed and sends its
  // click as usual.
  return CallWindowProcW(self->buttonDefaultProc_, hwnd, msg, wParam, lParam);
}

}  // namespace trova
