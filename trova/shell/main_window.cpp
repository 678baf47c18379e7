/*
 * Creates the tool bar window with its five buttons and a separate, zero-sized application window,
 * and turns window messages into calls on the object. WindowProc ties the window to its object
 * during creation; HandleMessage then offers a message to the tool bar code first and handles the
 * rest itself. The stop window and the script are borrowed through Attach, and until then the
 * methods here that use them do nothing or report idle. Hotkeys are shared with other running
 * instances: one that closes frees its stop key and tells the others. Closing saves the state
 * first, then destroys the window, which ends the message loop with the exit code.
 */
#include "trova/shell/main_window.h"

#include <algorithm>

#include "trova/common/app_messages.h"
#include "trova/common/ini.h"
#include "trova/common/paths.h"
#include "trova/common/strconv.h"
#include "trova/interp/core/script.h"
#include "trova/interp/load/reader.h"
#include "trova/shell/command_line.h"
#include "trova/shell/foreground.h"
#include "trova/shell/hotkey_tables.h"
#include "trova/shell/settings.h"
#include "trova/shell/stop_window.h"

namespace trova {

namespace {

// CollectOtherMainWindows looks for this class name in upper case, so the two must be changed
// together.
constexpr wchar_t kMainClass[] = L"TUMain_trova";
constexpr wchar_t kAppClass[] = L"TrovaApplication";
constexpr int kClientWidth = 214;
constexpr int kClientHeight = 32;
constexpr int kSideButtonWidth = 38;

enum ButtonId : int { kBtnLoad = 101, kBtnSave, kBtnPlay, kBtnRec, kBtnTol };

// WS_VISIBLE is missing from both styles: the window is created hidden, and SetMainWindowCollapsed
// carries the current visible bit over by itself.
constexpr DWORD kNormalStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kCollapsedStyle = WS_POPUP | WS_SYSMENU | WS_CLIPCHILDREN;

// A second call for the same name finds the class and leaves it alone, so another main window in
// the same process can be built.
void RegisterClassOnce(HINSTANCE instance, const wchar_t* name, WNDPROC proc) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(instance, name, &existing)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, L"MAINICON");
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // Windows accepts a system colour index plus one in place of a brush handle; such a brush needs
  // no freeing.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

struct TOtherInstances {
  HWND self;
  std::vector<HWND> windows;
};

// EnumWindows passes the search record through as a number. Returning TRUE keeps the enumeration
// going, so all matching top-level windows are gathered, except the caller's own.
BOOL CALLBACK CollectOtherMainWindows(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<TOtherInstances*>(param);
  wchar_t cls[64] = {};
  GetClassNameW(window, cls, 64);
  if (window != search->self && UnicodeUpperCase(cls) == L"TUMAIN_TROVA") {
    search->windows.push_back(window);
  }
  return TRUE;
}

}  // namespace

// The order matters: the classes must exist before the windows, and the main window and the font
// before CreateButtons, which uses both.
TUMain_trova::TUMain_trova(HINSTANCE instance) : instance_(instance) {
  RegisterClassOnce(instance, kMainClass, &WindowProc);
  RegisterClassOnce(instance, kAppClass, &DefWindowProcW);
  // The application's title starts as the program's file name without extension.
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring title = exe;
  // Without a slash, npos + 1 wraps to 0 and the whole text stays; "C:\Tools\Trova.exe" becomes
  // "Trova.exe" here and "Trova" in the next step.
  title = title.substr(title.find_last_of(L"\\/") + 1);
  title = title.substr(0, title.rfind(L'.'));
  appWindow_ = CreateWindowExW(0, kAppClass, title.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               instance, nullptr);
  RECT r{0, 0, kClientWidth, kClientHeight};
  // Grows the client size by caption and borders. The left and top edges can turn negative, hence
  // the differences in the size passed below.
  AdjustWindowRectEx(&r, kNormalStyle, FALSE, WS_EX_APPWINDOW);
  hwnd_ = CreateWindowExW(WS_EX_APPWINDOW, kMainClass, mainCaption_.c_str(), kNormalStyle,
                          CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left, r.bottom - r.top,
                          nullptr, nullptr, instance, this);
  // The negative height asks for characters 12 units high rather than a line cell of that height.
  font_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                      L"Tahoma");
  CreateButtons();
}

TUMain_trova::~TUMain_trova() {
  // FormCloseQuery may have destroyed the window already, so the handle is tested first.
  if (hwnd_ != nullptr && IsWindow(hwnd_)) {
    // Cuts the link to the object: the messages sent during destruction then go to DefWindowProcW,
    // and WM_DESTROY posts no quit message from here.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  if (appWindow_ != nullptr) DestroyWindow(appWindow_);
  // The font goes last, when the buttons that draw with it are gone.
  if (font_ != nullptr) DeleteObject(font_);
}

void TUMain_trova::CreateButtons() {
  if (hwnd_ == nullptr) return;
  struct TButtonRow {
    HWND* handle;
    int id;
    const wchar_t* text;
    bool enabled;
  };
  // Save waits for a recording and Play for a script; Rec for the recorder library.
  const TButtonRow buttons[] = {
      {&btnLoad_, kBtnLoad, L"Load", true}, {&btnSave_, kBtnSave, L"Save", false},
      {&btnPlay_, kBtnPlay, L"Play", false}, {&btnRec_, kBtnRec, L"Rec", false},
      {&btnTol_, kBtnTol, L"Opt", true},
  };
  for (const auto& b : buttons) {
    *b.handle = CreateWindowExW(0, L"BUTTON", b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0,
                                kSideButtonWidth, kClientHeight, hwnd_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)), instance_,
                                nullptr);
    // The font is set without a redraw, as the buttons have yet to get their final places from
    // LayoutButtons.
    if (font_ != nullptr) SendMessageW(*b.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    EnableWindow(*b.handle, b.enabled);
  }
  ListenToButtons();
  LayoutButtons();
}

// Load and Save stick to the left edge, Rec and Opt to the right, and Play takes what remains.
// WM_SIZE runs this again after each change of size.
void TUMain_trova::LayoutButtons() {
  RECT client;
  GetClientRect(hwnd_, &client);
  const int width = client.right;
  // At the normal width of 214 Play gets 214 - 4 * 38 = 62; a window narrower than the four side
  // buttons gives 0 instead of a negative width.
  const int playWidth = std::max(0, width - 4 * kSideButtonWidth);
  MoveWindow(btnLoad_, 0, 0, kSideButtonWidth, kClientHeight, TRUE);
  MoveWindow(btnSave_, kSideButtonWidth, 0, kSideButtonWidth, kClientHeight, TRUE);
  MoveWindow(btnPlay_, 2 * kSideButtonWidth, 0, playWidth, kClientHeight, TRUE);
  MoveWindow(btnRec_, width - 2 * kSideButtonWidth, 0, kSideButtonWidth, kClientHeight, TRUE);
  MoveWindow(btnTol_, width - kSideButtonWidth, 0, kSideButtonWidth, kClientHeight, TRUE);
}

// Keeps plain pointers without taking ownership, so both objects must stay alive as long as this
// window uses them.
void TUMain_trova::Attach(TFTeisi& stopWindow, TUScript& script) {
  stop_ = &stopWindow;
  script_ = &script;
}

void TUMain_trova::Show() {
  // Runs before the window becomes visible, so it appears already moved onto the desktop.
  FormShow();
  // A window that starts hidden is never shown, not even for a moment.
  if (!StartHidden) ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
}

std::wstring TUMain_trova::Caption() const {
  // Room for 300 characters and the null; a longer caption is cut.
  wchar_t text[301] = {};
  GetWindowTextW(hwnd_, text, 301);
  return text;
}

RECT TUMain_trova::Bounds() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return r;
}

// For "rec.TQV" the tool bar shows "rec.TQV" and the application window "Trova - rec.TQV". The
// script's copies at index 1 and 2 must follow, or it would go on with the old titles.
void TUMain_trova::SetMainCaption(const std::wstring& name) {
  SetWindowTextW(hwnd_, name.c_str());
  const std::wstring title = L"Trova - " + name;
  SetWindowTextW(appWindow_, title.c_str());
  if (script_ != nullptr) {
    script_->OwnWindowTitles[1] = name;
    script_->OwnWindowTitles[2] = title;
  }
}

void TUMain_trova::SetCurrentDirToFile(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/:");
  if (slash == std::wstring::npos) return;
  // The separator is kept: "C:\" names the root, while "C:" alone would mean the current folder of
  // that drive.
  std::wstring folder = path.substr(0, slash + 1);
  SetCurrentDirectoryW(folder.c_str());
}

void TUMain_trova::SetMainWindowCollapsed(bool collapse) {
  if (collapse) {
    // The old style is dropped except for WS_VISIBLE, so a hidden window stays hidden and a shown
    // one stays shown. Windows applies the new frame only at the SetWindowPos with
    // SWP_FRAMECHANGED, which also shrinks the window.
    SetWindowLongPtrW(hwnd_, GWL_STYLE,
                      (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) | kCollapsedStyle);
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  } else {
    SetWindowLongPtrW(hwnd_, GWL_STYLE,
                      (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) | kNormalStyle);
    // SavedWidth and SavedHeight must have been filled by FormCreate; they start as 0.
    SetWindowPos(hwnd_, nullptr, 0, 0, SavedWidth, SavedHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

// --- shell services

HWND TUMain_trova::StopWindowHandle() { return stop_ != nullptr ? stop_->Handle() : nullptr; }

std::wstring TUMain_trova::ApplicationTitle() {
  wchar_t text[301] = {};
  GetWindowTextW(appWindow_, text, 301);
  return text;
}

int32_t TUMain_trova::StopWindowMode() { return stop_ != nullptr ? stop_->Mode.load() : kModeIdle; }

// Works once: reading the flag clears it, so a later call gets false until somebody sets it again.
bool TUMain_trova::TakeKeepPrintWindow() {
  const bool keep = KeepPrintWindow;
  KeepPrintWindow = false;
  return keep;
}

void TUMain_trova::ForceForegroundWindow(HWND window, bool force) {
  // The namespace prefix picks the free function; without it the method would call itself.
  trova::ForceForegroundWindow(window, force, hwnd_);
}

void TUMain_trova::ShowErrorToFront(const std::wstring& text) {
  MessageBeep(MB_OK);
  // The window is brought forward before the box opens, and the short pause with message handling
  // gives that change time to take effect.
  ForceForegroundWindow(hwnd_, false);
  Sleep(20);
  PumpMessages(20);
  MsgBox(hwnd_, text, MB_OK, L"Trova");
}

void TUMain_trova::StopWindowStayOnTop() {
  if (stop_ != nullptr) stop_->StayOnTop();
}

void TUMain_trova::MoveStopWindow(int32_t left, int32_t top) {
  if (stop_ != nullptr) stop_->MoveTo(left, top);
}

void TUMain_trova::ShowStopWindowFromScript(bool show, bool atPosition, int32_t left, int32_t top) {
  if (stop_ != nullptr) stop_->ShowFromScript(show, atPosition, left, top);
}

// --- hotkeys

bool TUMain_trova::RegisterHotKeyId(int32_t id, int32_t modifierIndex, int32_t keyIndex) {
  // Windows keeps an old key beside a new one under the same id, so the old one is removed first.
  // An index outside the tables therefore leaves the id with no key and returns false.
  UnregisterHotKey(hwnd_, id);
  if (keyIndex < 0 || keyIndex >= static_cast<int32_t>(HotKeyKeyTable.size()) ||
      modifierIndex < 0 || modifierIndex >= static_cast<int32_t>(HotKeyModifierTable.size())) {
    return false;
  }
  const bool registered = RegisterHotKey(hwnd_, id, HotKeyModifierTable[modifierIndex].Flags,
                                         HotKeyKeyTable[keyIndex].VirtualKey) != FALSE;
  // Noted even when the registration failed, for instance because another instance holds the key;
  // OnStopKeyFreeMessage uses it to try again.
  if (id == HK_STOP) StopHotKeyWanted = true;
  return registered;
}

void TUMain_trova::UnregisterHotKeyId(int32_t id) {
  UnregisterHotKey(hwnd_, id);
  if (id == HK_STOP) StopHotKeyWanted = false;
}

void TUMain_trova::BroadcastStopKeyFree() {
  TOtherInstances search{hwnd_, {}};
  EnumWindows(&CollectOtherMainWindows, reinterpret_cast<LPARAM>(&search));
  for (HWND other : search.windows) {
    // The modifier index travels in wParam and the key index in lParam, the order
    // OnStopKeyFreeMessage reads them in. Posting does not wait for a busy instance.
    PostMessageW(other, WM_APP_STOPKEYFREE, static_cast<WPARAM>(StopKeyModifier),
                 static_cast<LPARAM>(StopKeyIndex));
  }
  // The pause gives the other instances time to take the key; with none there is
  // nobody to wait for.
  if (search.windows.empty()) return;
  Sleep(40);
  PumpMessages(20);
}

void TUMain_trova::OnStopKeyFreeMessage(WPARAM modifier, LPARAM key) {
  // The freed key is taken only if this instance still wants a stop key and has the same
  // combination; otherwise the message has no effect.
  if (StopHotKeyWanted && static_cast<int32_t>(modifier) == StopKeyModifier &&
      static_cast<int32_t>(key) == StopKeyIndex) {
    RegisterHotKeyId(HK_STOP, StopKeyModifier, StopKeyIndex);
  }
}

// Waits until the keys of the given hotkey are up, so that the play does not begin with them held
// down. A setting outside the tables ends the wait after the first pause.
void TUMain_trova::WaitHotKeyRelease(const std::wstring& setting) {
  Sleep(50);
  int32_t keyIndex = 0;
  int32_t modifierIndex = 0;
  SettingPair(setting, keyIndex, modifierIndex);
  if (keyIndex < 0 || keyIndex >= static_cast<int32_t>(HotKeyKeyTable.size()) ||
      modifierIndex < 0 || modifierIndex >= static_cast<int32_t>(HotKeyModifierTable.size())) {
    return;
  }
  const UINT key = HotKeyKeyTable[keyIndex].VirtualKey;
  const UINT mods = HotKeyModifierTable[modifierIndex].Flags;
  // The high bit tells that the key is down at this moment; the low bit is of no use here.
  auto down = [](int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; };
  // Gives up after 61 rounds of 50 ms, about three seconds, so a stuck key cannot block the play
  // for good.
  for (int i = 0; i < 61; ++i) {
    Sleep(50);
    const bool held = down(static_cast<int>(key)) || ((mods & MOD_CONTROL) && down(VK_CONTROL)) ||
                      ((mods & MOD_WIN) && (down(VK_LWIN) || down(VK_RWIN))) ||
                      ((mods & MOD_ALT) && down(VK_MENU)) || ((mods & MOD_SHIFT) && down(VK_SHIFT));
    if (!held) return;
  }
}

void TUMain_trova::OnHotKey(WPARAM id) {
  const int32_t mode = StopWindowMode();
  if (id == HK_STOP) {
    if (mode == kModeRecording) {
      StopRecording();
      return;
    }
    if (script_ == nullptr) return;
    // From the second press on, counted from a StopCount of 0 or 1, both windows are also brought
    // to the front.
    if (script_->StopCount > 10) {
      ForceForegroundWindow(hwnd_, false);
      ForceForegroundWindow(StopWindowHandle(), false);
    }
    // Repeated presses raise the count by 10 up to a ceiling: from 1 it goes 11, 21 and so on to
    // 91, where it stays.
    if (script_->StopCount <= 90) script_->StopCount += 10;
  } else if (id == HK_PLAY) {
    if (mode == kModeRecording) return;
    if (mode == kModePlaying || mode == kModePaused) {
      // Here stop_ cannot be null, because StopWindowMode reports kModeIdle without a stop window.
      stop_->SetMode(kModePaused);
      return;
    }
    WaitHotKeyRelease(ReadIniString(L"SET", L"PlayHotKey"));
    // The hotkey obeys the button: while Play is disabled, it does nothing. The state is read
    // after the wait, as it may have changed meanwhile.
    if (IsWindowEnabled(btnPlay_)) BtnPlayClick();
  } else {
    OnToolHotKey(id);
  }
}

// --- closing

void TUMain_trova::SaveStateOnClose() {
  if (script_ != nullptr) script_->StopCount = 1;
  Closing = true;
  InstanceMutex.reset();
  UnregisterHotKeyId(HK_LAUNCH);
  UnregisterHotKeyId(HK_PLAY);
  // Read before UnregisterHotKeyId clears the flag; the broadcast at the end depends on it.
  const bool stopKeyWanted = StopHotKeyWanted;
  UnregisterHotKeyId(HK_STOP);
  UnregisterHotKeyId(HK_REC);
  UnregisterHotKeyId(HK_TRAY);
  if (RunModeValue < kRunCommandLine) {
    // A built executable shows its stop window where others show the tool bar.
    const HWND placed = ExeMode && stop_ != nullptr ? stop_->Handle() : hwnd_;
    // Taken before the window leaves the tray. A corner at 120, 40 is stored as "120,40", the form
    // ApplyWindowSettings reads back.
    RECT r{};
    GetWindowRect(placed, &r);
    WriteIniString(L"SET", L"Position", std::to_wstring(r.left) + L"," + std::to_wstring(r.top), false);
  }
  // The next start goes into the tray again.
  const bool wasInTray = InTaskTray;
  if (wasInTray) {
    LeaveTaskTray();
    UpdateWindow(hwnd_);
  }
  if (RunModeValue < kRunCommandLine && !ExeMode) {
    WriteIniString(L"SET", L"TaskTrayStart", wasInTray ? L"1" : L"0", false);
  }
  // Comes after the key was unregistered, since another instance can take it only once it is free.
  if (stopKeyWanted) BroadcastStopKeyFree();
}

// A code set by the script wins, even when the run failed; a failed run with code 0 ends with
// kFailedRunExitCode.
int32_t TUMain_trova::EffectiveExitCode() const {
  if (ExitCode != 0) return ExitCode;
  return RunFailed ? kFailedRunExitCode : 0;
}

void TUMain_trova::FormCloseQuery() {
  SaveStateOnClose();
  // Must be set before DestroyWindow, which sends WM_DESTROY at once, and that handler passes the
  // value to PostQuitMessage. An interactive run keeps 0.
  if (RunModeValue == kRunCommandLine || ExeMode) processExitCode_ = EffectiveExitCode();
  DestroyWindow(hwnd_);
}

// --- window procedure

LRESULT TUMain_trova::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The tool bar code sees each message first; when it returns true, its result is final and the
  // switch is skipped.
  if (LRESULT result = 0; HandleToolBarMessage(msg, wParam, lParam, result)) return result;
  switch (msg) {
    case WM_APP_AUTOPLAY:
      OnAutoPlayMessage();
      return 0;
    case WM_APP_HIDEMAIN:
      ShowWindow(hwnd_, SW_HIDE);
      return 0;
    case WM_APP_STOPKEYFREE:
      OnStopKeyFreeMessage(wParam, lParam);
      return 0;
    case WM_APP_SETFILE:
      OnSetFileMessage(wParam);
      return 0;
    case WM_APP_LOADMENUS:
      OnLoadMenusMessage();
      return 0;
    case WM_TIMER:
      if (wParam == kTimerOutcomWinId) {
        TimerOutcomWinTimer();
        return 0;
      }
      if (wParam == kTimerMinId) {
        TimerMinTimer();
        return 0;
      }
      if (wParam == kRecTimerId) {
        RecTimerTimer();
        return 0;
      }
      break;
    case WM_HOTKEY:
      OnHotKey(wParam);
      return 0;
    case WM_COMMAND:
      // The low word is the button's id and the high word the notification, so other notifications
      // of Play fall through to the default handling.
      if (LOWORD(wParam) == kBtnPlay && HIWORD(wParam) == BN_CLICKED) {
        BtnPlayClick();
        return 0;
      }
      break;
    case WM_SIZE:
      LayoutButtons();
      return 0;
    case WM_CLOSE:
      FormCloseQuery();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(processExitCode_);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

LRESULT CALLBACK TUMain_trova::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE brings the pointer given to CreateWindowExW. Messages that arrive earlier, such as
  // WM_GETMINMAXINFO, find no object and get the default handling.
  if (msg == WM_NCCREATE) {
    auto* self =
        static_cast<TUMain_trova*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Set here because HandleMessage needs the handle while CreateWindowExW has not yet returned
    // it.
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TUMain_trova*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
  return self->HandleMessage(msg, wParam, lParam);
}

}  // namespace trova
