/*
 * Turns a text event from the recorder library into script lines: KBD for keys, BTN and MMV for
 * the mouse, ACW and MOUSEORG for windows. RecordLowLevelEvent parses the event and appends to the
 * caller's list, with the helpers adding window lines and mouse coordinates. What must be
 * remembered between events sits in TRecorderState: pressed keys and buttons, the last window
 * written, the mouse origin and the arming flag. Reset comes before the first event, because
 * arming is timed from the tick it stores.
 */
#include "trova/shell/recorder_lowlevel.h"

#include <cwctype>
#include <string_view>

#include "trova/common/strconv.h"
#include "trova/common/tokens.h"
#include "trova/common/winhelpers.h"

namespace trova {

const wchar_t kNotRecordableTitle[] = L"_trova_NG_TITLE_";

namespace {

struct TKeyName {
  int code;
  const wchar_t* name;
};

// Codes that are no digit or capital letter; every name is a predefined script constant.
constexpr TKeyName kKeyNames[] = {
    {1, L"VK_LBUTTON"}, {2, L"VK_RBUTTON"}, {4, L"VK_MBUTTON"}, {8, L"VK_BACK"}, {9, L"VK_TAB"},
    {12, L"VK_CLEAR"}, {13, L"VK_RETURN"}, {16, L"VK_SHIFT"}, {160, L"VK_SHIFT"}, {17, L"VK_CTRL"},
    {162, L"VK_CTRL"}, {18, L"VK_ALT"}, {164, L"VK_ALT"}, {19, L"VK_PAUSE"}, {20, L"VK_CAPITAL"},
    {21, L"VK_KANA"}, {24, L"VK_FINAL"}, {25, L"VK_KANJI"}, {27, L"VK_ESC"}, {28, L"VK_CONVERT"},
    {29, L"VK_NONCONVERT"}, {30, L"VK_ACCEPT"}, {31, L"VK_MODECHANGE"}, {32, L"VK_SPACE"},
    {33, L"VK_PRIOR"}, {34, L"VK_NEXT"}, {35, L"VK_END"}, {36, L"VK_HOME"}, {37, L"VK_LEFT"},
    {38, L"VK_UP"}, {39, L"VK_RIGHT"}, {40, L"VK_DOWN"}, {41, L"VK_SELECT"}, {42, L"VK_PRINT"},
    {43, L"VK_EXECUTE"}, {44, L"VK_SNAPSHOT"}, {45, L"VK_INSERT"}, {46, L"VK_DELETE"},
    {47, L"VK_HELP"}, {91, L"VK_WIN"}, {92, L"VK_RWIN"}, {93, L"VK_APPS"}, {95, L"VK_SLEEP"},
    {96, L"VK_NUMPAD0"}, {97, L"VK_NUMPAD1"}, {98, L"VK_NUMPAD2"}, {99, L"VK_NUMPAD3"},
    {100, L"VK_NUMPAD4"}, {101, L"VK_NUMPAD5"}, {102, L"VK_NUMPAD6"}, {103, L"VK_NUMPAD7"},
    {104, L"VK_NUMPAD8"}, {105, L"VK_NUMPAD9"}, {106, L"VK_MULTIPLY"}, {107, L"VK_ADD"},
    {108, L"VK_SEPARATOR"}, {109, L"VK_SUBTRACT"}, {110, L"VK_DECIMAL"}, {111, L"VK_DIVIDE"},
    {112, L"VK_F1"}, {113, L"VK_F2"}, {114, L"VK_F3"}, {115, L"VK_F4"}, {116, L"VK_F5"},
    {117, L"VK_F6"}, {118, L"VK_F7"}, {119, L"VK_F8"}, {120, L"VK_F9"}, {121, L"VK_F10"},
    {122, L"VK_F11"}, {123, L"VK_F12"}, {144, L"VK_NUMLOCK"}, {145, L"VK_SCROLL"},
    {161, L"VK_RSHIFT"}, {163, L"VK_RCTRL"}, {165, L"VK_RALT"}, {166, L"VK_BROWSER_BACK"},
    {167, L"VK_BROWSER_FORWARD"}, {168, L"VK_BROWSER_REFRESH"}, {169, L"VK_BROWSER_STOP"},
    {170, L"VK_BROWSER_SEARCH"}, {171, L"VK_BROWSER_FAVORITES"}, {172, L"VK_BROWSER_HOME"},
    {173, L"VK_VOLUME_MUTE"}, {174, L"VK_VOLUME_DOWN"}, {175, L"VK_VOLUME_UP"},
    {176, L"VK_MEDIA_NEXT_TRACK"}, {177, L"VK_MEDIA_PREV_TRACK"}, {178, L"VK_MEDIA_STOP"},
    {179, L"VK_MEDIA_PLAY_PAUSE"}, {180, L"VK_LAUNCH_MAIL"}, {181, L"VK_LAUNCH_MEDIA_SELECT"},
    {182, L"VK_LAUNCH_APP1"}, {183, L"VK_LAUNCH_APP2"}, {186, L"VK_OEM_1"}, {187, L"VK_OEM_PLUS"},
    {188, L"VK_OEM_COMMA"}, {189, L"VK_OEM_MINUS"}, {190, L"VK_OEM_PERIOD"}, {191, L"VK_OEM_2"},
    {192, L"VK_OEM_3"}, {219, L"VK_OEM_4"}, {220, L"VK_OEM_5"}, {221, L"VK_OEM_6"},
    {222, L"VK_OEM_7"}, {223, L"VK_OEM_8"}, {225, L"VK_OEM_AX"}, {226, L"VK_OEM_102"},
    {227, L"VK_ICO_HELP"}, {228, L"VK_ICO_00"}, {229, L"VK_PROCESSKEY"}, {230, L"VK_ICO_CLEAR"},
    {231, L"VK_PACKET"}, {233, L"VK_OEM_RESET"}, {234, L"VK_OEM_JUMP"}, {235, L"VK_OEM_PA1"},
    {236, L"VK_OEM_PA2"}, {237, L"VK_OEM_PA3"}, {238, L"VK_OEM_WSCTRL"}, {239, L"VK_OEM_CUSEL"},
    {240, L"VK_OEM_ATTN"}, {241, L"VK_OEM_FINISH"}, {242, L"VK_OEM_COPY"}, {243, L"VK_OEM_AUTO"},
    {244, L"VK_OEM_ENLW"}, {245, L"VK_OEM_BACKTAB"}, {246, L"VK_ATTN"}, {247, L"VK_CRSEL"},
    {248, L"VK_EXSEL"}, {249, L"VK_EREOF"}, {250, L"VK_PLAY"}, {251, L"VK_ZOOM"}, {253, L"VK_PA1"},
    {254, L"VK_OEM_CLEAR"}, {901, L"VK_RRETURN"},
};

// A whole decimal field (optionally negative).
bool NumberField(std::wstring_view& rest, long long& value) {
  const std::wstring_view field = CutToken(rest, L",", true, false, false, false);
  // Eighteen characters always fit a long long, so the sum below cannot overflow. On a refused
  // field value stays as it was.
  if (field.empty() || field.size() > 18) return false;
  size_t i = field[0] == L'-' ? 1 : 0;
  if (i == field.size()) return false;
  long long v = 0;
  for (; i < field.size(); ++i) {
    if (field[i] < L'0' || field[i] > L'9') return false;
    v = v * 10 + (field[i] - L'0');
  }
  value = field[0] == L'-' ? -v : v;
  return true;
}

bool InsideInclusive(const RECT& r, long long x, long long y) {
  return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

// Codes 0 to 255 live in the KeyDown array, others in the HighKeysDown set, such as 901 for
// VK_RRETURN. SetKeyDown must split at the same bounds, or a release would miss its press.
bool KeyIsDown(const TRecorderState& state, long long vk) {
  if (vk >= 0 && vk < 256) return state.KeyDown[static_cast<size_t>(vk)];
  return state.HighKeysDown.count(vk) != 0;
}

void SetKeyDown(TRecorderState& state, long long vk, bool down) {
  if (vk >= 0 && vk < 256) {
    state.KeyDown[static_cast<size_t>(vk)] = down;
  } else if (down) {
    state.HighKeysDown.insert(vk);
  } else {
    state.HighKeysDown.erase(vk);
  }
}

// Button index and name of a mouse message (client numbers), -1 for none.
int ButtonOf(long long msg, const wchar_t*& name) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      name = L"BTN(LEFT";
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      name = L"BTN(RIGHT";
      return 1;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      name = L"BTN(MIDDLE";
      return 2;
    default:
      return -1;
  }
}

// Steps 7 and 9 of the conversion: a window line when the foreground window changed.
void AppendWindowLines(const std::wstring& title, HWND foreground, const RECT& rect, bool gotRect,
                       TRecorderState& state, TRecorderWindows& windows, std::vector<std::wstring>& out) {
  // Windows parks minimised windows near -32000, which is no position to replay. Leaving here
  // changes nothing in state, so the next event is still compared with the last window written.
  if (!gotRect || rect.left <= -10000 || rect.left >= 10000) return;
  // Only the top left corner is compared: a window that grows at its right or bottom edge gets no
  // line until it also moves or another window comes forward.
  if (foreground == state.LastWindow && rect.left == state.LastWindowRect.left &&
      rect.top == state.LastWindowRect.top) {
    return;
  }
  if (title.empty() || title == kNotRecordableTitle) return;
  std::wstring mouseOrg;
  out.push_back(BuildWindowLines(title, GetIdClassName(windows.ClassName(foreground)), foreground, rect,
                                 state, mouseOrg) +
                L",0)");
  if (state.RelativeMouse && !mouseOrg.empty()) {
    out.push_back(std::move(mouseOrg));
    state.MouseOrgWindow = foreground;
  }
}

// The coordinates of a mouse line, relative to the mouse-origin window when asked.
void AppendMousePoint(long long x, long long y, std::wstring& line, TRecorderState& state,
                      TRecorderWindows& windows, std::vector<std::wstring>& out) {
  if (state.RelativeMouse && state.LastWindow != nullptr) {
    RECT r{};
    // The origin window's rectangle is read afresh for each point, so offsets follow a window that
    // moves: with its corner at 100,50 a click at 130,90 becomes 30,40. If the window is gone, its
    // last known corner serves instead.
    if (state.MouseOrgWindow != nullptr && windows.WindowRect(state.MouseOrgWindow, r)) {
      state.MouseOrgRect = r;
      x -= r.left;
      y -= r.top;
    } else if (state.MouseOrgRect.left > -10000) {
      x -= state.MouseOrgRect.left;
      y -= state.MouseOrgRect.top;
    } else if (state.MouseOrgWindow != nullptr) {
      // This lands in out ahead of the mouse line, which the caller pushes only after this
      // function returns, so the script drops the origin before it meets absolute coordinates.
      out.push_back(L"MOUSEORG(0)");
      state.MouseOrgWindow = nullptr;
    }
  }
  line += std::to_wstring(x) + L"," + std::to_wstring(y);
}

}  // namespace

void TRecorderState::Reset(uint64_t now, bool relativeMouse) {
  *this = TRecorderState{};
  LastEventTick = now;
  RelativeMouse = relativeMouse;
}

std::wstring VirtualKeyName(long long code) {
  // Digits and capitals have their character code as key code, so 65 gives VK_A. A code found
  // nowhere comes back as its decimal number, which keeps the script line complete.
  if ((code >= L'0' && code <= L'9') || (code >= L'A' && code <= L'Z')) {
    return std::wstring(L"VK_") + static_cast<wchar_t>(code);
  }
  for (const TKeyName& key : kKeyNames) {
    if (key.code == code) return key.name;
  }
  return std::to_wstring(code);
}

// Keeps the name up to and including its second dot outside quotes: One.Two.Three becomes One.Two.
// with the dot. A name with a colon gives an empty text, and BuildWindowLines then leaves the
// class argument out.
std::wstring GetIdClassName(const std::wstring& className) {
  if (className.find(L':') != std::wstring::npos) return L"";
  int dots = 0;
  bool quoted = false;
  for (size_t i = 0; i < className.size(); ++i) {
    if (className[i] == L'"') quoted = !quoted;
    if (!quoted && className[i] == L'.' && ++dots == 2) return className.substr(0, i + 1);
  }
  return className;
}

// BuildWindowLines sets the title between double quotes, so a quote inside it would end the
// script's string early.
std::wstring EscapedWindowTitle(const std::wstring& title) {
  std::wstring escaped;
  escaped.reserve(title.size());
  for (wchar_t c : title) {
    if (c == L'"') {
      escaped += L"<#DBL>";
    } else if (c == L'\t') {
      escaped += L"<#TAB>";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// Returns the trimmed title in its own case, or kNotRecordableTitle for hidden, minimised or
// zero-sized windows, the program's own and certain shell windows. Other untitled windows return
// an empty text; AppendWindowLines skips both results.
std::wstring RecordableTitle(HWND window, const TOwnWindows& own) {
  if (window == nullptr || !IsWindow(window) || IsIconic(window) || !IsWindowVisible(window)) {
    return kNotRecordableTitle;
  }
  if (window == own.App || window == own.Main || window == own.Stop) return kNotRecordableTitle;
  const std::wstring title = TrimText(GetWindowTextStr(window));
  const std::wstring upperTitle = UnicodeUpperCase(title);
  const std::wstring upperClass = UnicodeUpperCase(TrimText(GetClassNameStr(window)));
  if (title.empty() &&
      (upperClass == L"SHELL_TRAYWND" || upperClass == L"SYSSHADOW" || upperClass == L"MS_WINNOTE")) {
    return kNotRecordableTitle;
  }
  RECT r{};
  GetWindowRect(window, &r);
  if (r.right == r.left || r.bottom == r.top) return kNotRecordableTitle;
  if (upperTitle == UnicodeUpperCase(own.RecordingCaption)) return kNotRecordableTitle;
  if (upperClass == L"THINTWINDOW" || upperClass == L"TOOLTIPS_CLASS32" || upperClass == L"TASKSWITCHERWND") {
    return kNotRecordableTitle;
  }
  if (upperTitle == L"PROGRAM MANAGER" && upperClass == L"PROGMAN") return kNotRecordableTitle;
  return title;
}

// Builds the ACW call without its last argument, which the caller adds. The current window is
// written as 0 and an unchanged size as 0,0: an 800 by 600 window moved from 0,0 to 10,20 gives
// ACW(0,10,20,0,0. A new window, or a resize after a press, is named through GETID and also fills
// mouseOrgLine.
std::wstring BuildWindowLines(const std::wstring& title, const std::wstring& classText, HWND window,
                              const RECT& rect, TRecorderState& state, std::wstring& mouseOrgLine) {
  mouseOrgLine.clear();
  LONG w = rect.right - rect.left;
  LONG h = rect.bottom - rect.top;
  if (window == state.LastWindow && state.LastWindowRect.right - state.LastWindowRect.left == w &&
      state.LastWindowRect.bottom - state.LastWindowRect.top == h) {
    w = 0;
    h = 0;
  }
  state.LastWindowRect = rect;
  std::wstring line;
  if (window != state.LastWindow || (state.DownSinceWindowLine && w != 0)) {
    state.LastWindow = window;
    std::wstring argument = L"\"" + EscapedWindowTitle(title) + L"\"";
    if (!classText.empty()) argument += L",\"" + classText + L"\"";
    line = L"ACW(GETID(" + argument + L"),";
    state.DownSinceWindowLine = false;
    mouseOrgLine = L"MOUSEORG(GETID(" + argument + L"))";
  } else {
    line = L"ACW(0,";
  }
  line += std::to_wstring(rect.left) + L"," + std::to_wstring(rect.top) + L"," + std::to_wstring(w) + L"," +
          std::to_wstring(h);
  return line;
}

HWND TDesktopWindows::Foreground() { return GetForegroundWindow(); }

bool TDesktopWindows::WindowRect(HWND window, RECT& rect) {
  return window != nullptr && IsWindow(window) && GetWindowRect(window, &rect);
}

std::wstring TDesktopWindows::RecordableTitle(HWND window) { return trova::RecordableTitle(window, own_); }

std::wstring TDesktopWindows::ClassName(HWND window) { return GetClassNameStr(window); }

POINT TDesktopWindows::CursorPos() {
  POINT at{};
  GetCursorPos(&at);
  return at;
}

RECT TDesktopWindows::StopWindowRect() {
  RECT r{};
  if (own_.Stop != nullptr) GetWindowRect(own_.Stop, &r);
  return r;
}

RECT TDesktopWindows::MainWindowRect() {
  RECT r{};
  GetWindowRect(own_.Main, &r);
  return r;
}

uint64_t TDesktopWindows::Now() { return GetTickCount(); }

// Converts one comma-separated event. K carries code, message and delay; a tag other than K or C
// is read as a mouse event with message, x, y and delay. K,65,256,15 gives KBD(VK_A,DOWN,15), with
// a window line before it if the foreground window changed.
void RecordLowLevelEvent(const std::wstring& line, TRecorderState& state, TRecorderWindows& windows,
                         std::vector<std::wstring>& out) {
  std::wstring_view rest = line;
  const std::wstring_view tag = CutToken(rest, L",", true, false, false, false);
  if (tag == L"C") return;
  const bool isKey = tag == L"K";
  long long code = 0, msg = 0, x = 0, y = 0, delay = 0;
  // Every field is read before anything changes: a malformed line leaves no trace.
  if (isKey ? !(NumberField(rest, code) && NumberField(rest, msg))
            : !(NumberField(rest, msg) && NumberField(rest, x) && NumberField(rest, y))) {
    return;
  }
  if (!NumberField(rest, delay)) return;

  std::wstring text;
  bool isDown = false;
  POINT point{};
  if (isKey) {
    text = L"KBD(" + VirtualKeyName(code);
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
      text += L",DOWN";
      SetKeyDown(state, code, true);
      isDown = true;
    } else {
      // A release whose press was not seen, such as a key already held when recording began,
      // becomes a CLICK, since there is no DOWN for an UP to match.
      text += KeyIsDown(state, code) ? L",UP" : L",CLICK";
      SetKeyDown(state, code, false);
    }
    point = windows.CursorPos();
  } else {
    // The non-client range maps onto the client one, except 170.
    if ((msg >= 160 && msg <= 169) || (msg >= 171 && msg <= 173)) msg += 352;
    const wchar_t* name = nullptr;
    const int button = ButtonOf(msg, name);
    if (msg == WM_MOUSEMOVE) {
      text = L"MMV(";
    } else if (button >= 0) {
      text = name;
      if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) {
        text += L",DOWN,";
        state.ButtonDown[static_cast<size_t>(button)] = true;
        isDown = true;
      } else {
        text += state.ButtonDown[static_cast<size_t>(button)] ? L",UP," : L",CLICK,";
        state.ButtonDown[static_cast<size_t>(button)] = false;
      }
    }
    point = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
    // Clicks on the stop window are never recorded.
    if (button >= 0 && InsideInclusive(windows.StopWindowRect(), x, y)) {
      // The empty text keeps the click out of the list, and the cleared isDown keeps it from
      // arming the recording. The button state above is already updated.
      text.clear();
      isDown = false;
    }
  }
  // Has to be set before the window line is built: BuildWindowLines reads it to choose between
  // GETID and 0, and clears it when it writes GETID.
  if (isDown) state.DownSinceWindowLine = true;

  // Until armed, key and mouse lines are held back, but window lines are not. A press arms at
  // once; another event arms if it lies outside the main window and over 100 ms from the previous
  // one: with the last tick at 5000, 5150 arms, while 5080 only becomes the new last tick. Arming
  // then lasts until Reset.
  if (!state.RecordingArmed) {
    const uint64_t now = windows.Now();
    const uint64_t since = now > state.LastEventTick ? now - state.LastEventTick : state.LastEventTick - now;
    if (!InsideInclusive(windows.MainWindowRect(), point.x, point.y) && since > 100) {
      state.RecordingArmed = true;
    }
    state.LastEventTick = now;
    if (isDown) state.RecordingArmed = true;
  }

  const HWND foreground = windows.Foreground();
  const std::wstring title = windows.RecordableTitle(foreground);
  RECT rect{};
  const bool gotRect = windows.WindowRect(foreground, rect);
  // A press gets its window line first, so the script names the window before pressing in it. The
  // call at the end then finds the same window and corner and adds nothing.
  if (isDown) AppendWindowLines(title, foreground, rect, gotRect, state, windows, out);

  if (state.RecordingArmed && !text.empty()) {
    if (!isKey) AppendMousePoint(point.x, point.y, text, state, windows, out);
    text += L"," + std::to_wstring(delay) + L")";
    out.push_back(std::move(text));
  }
  // Also runs when the event gave no line of its own, so a window change noticed on a wheel
  // message or before arming is still written.
  AppendWindowLines(title, foreground, rect, gotRect, state, windows, out);
}

}  // namespace trova
