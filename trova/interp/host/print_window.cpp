/*
 * Shows printed lines in a memo while keeping the cost of painting away from each print. New text
 * goes into a buffer and arms a timer; the timer, or a message that reads the memo, calls Flush,
 * which moves the buffer into the edit control. PrintLine also feeds PrintShadow, the bounded copy
 * from which an overlong memo is rebuilt. The two window procedures find their object through the
 * window's user data, so that pointer is set before use and cleared before the window is
 * destroyed.
 */
#include "trova/interp/host/print_window.h"

#include <algorithm>

#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"
#include "trova/interp/host/log_file.h"

namespace trova {

namespace {

constexpr wchar_t kClassName[] = L"TUScript";
constexpr UINT_PTR kPaintTimerId = 1;
constexpr UINT kPaintIntervalMs = 50;
constexpr int kClientWidth = 215;
constexpr int kClientHeight = 81;
constexpr int kMemoId = 100;

// The left and top edges can be negative when a monitor stands left of or above the primary one,
// so callers compare with these edges and not with 0.
RECT VirtualDesktop() {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return RECT{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
              top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// The class is registered once per process and later calls ignore their arguments. A failed
// registration leaves atom at 0, so the next call tries again.
ATOM RegisterPrintWindowClass(HINSTANCE instance, WNDPROC proc) {
  static ATOM atom = 0;
  if (atom == 0) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    atom = RegisterClassExW(&wc);
  }
  return atom;
}

void AppendWithLineBreak(std::wstring& out, const std::wstring& line) {
  out += line;
  out += L"\r\n";
}

}  // namespace

// Counts breaks plus one: an empty text gives 1, "a\r\nb" gives 2, and "a\r\n" also gives 2
// because the break opens a further line.
int32_t MemoLineCountOf(const std::wstring& text) {
  int32_t n = 1;
  for (size_t p = text.find(L"\r\n"); p != std::wstring::npos; p = text.find(L"\r\n", p + 2)) ++n;
  return n;
}

TPrintWindow::TPrintWindow(TUScript& s, HINSTANCE instance, HWND owner, bool japaneseUi)
    : script_(s),
      fontName_(japaneseUi ? L"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF" : L"Courier New") {
  RegisterPrintWindowClass(instance, &WindowProc);
  const DWORD style = WS_OVERLAPPEDWINDOW;
  const DWORD exStyle = WS_EX_TOPMOST;
  // The wanted size is that of the client area; AdjustWindowRectEx adds the frame and the caption
  // around it.
  RECT r{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  hwnd_ = CreateWindowExW(exStyle, kClassName, L"UScript", style, 0, 0, r.right - r.left,
                          r.bottom - r.top, owner, nullptr, instance, this);
  // Both handles stay null after a failure, and the methods test for that, so the object can still
  // be used without a window.
  if (hwnd_ == nullptr) return;

  RECT client;
  GetClientRect(hwnd_, &client);
  memo_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                              ES_AUTOHSCROLL | ES_NOHIDESEL,
                          0, 0, client.right, client.bottom, hwnd_,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMemoId)), instance, nullptr);
  if (memo_ != nullptr) {
    SendMessageW(memo_, EM_SETLIMITTEXT, 0, 0);  // no 32K cap
    // The object pointer goes in before the procedure is swapped, because MemoProc looks it up
    // from its first message on.
    SetWindowLongPtrW(memo_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    memoDefaultProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(memo_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MemoProc)));
  }
  ApplyFont();
}

// Cuts the links from the windows to the object before DestroyWindow, since destruction itself
// sends messages that would otherwise reach a half-destroyed object. The font goes after the memo
// that used it. The script must outlive this object, as its PrintWindow pointer is reset last.
TPrintWindow::~TPrintWindow() {
  if (hwnd_ != nullptr) {
    if (timerArmed_) KillTimer(hwnd_, kPaintTimerId);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    if (memo_ != nullptr) {
      SetWindowLongPtrW(memo_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(memoDefaultProc_));
      SetWindowLongPtrW(memo_, GWLP_USERDATA, 0);
    }
    DestroyWindow(hwnd_);
  }
  if (font_ != nullptr) DeleteObject(font_);
  if (script_.PrintWindow == this) script_.PrintWindow = nullptr;
}

// --- memo

void TPrintWindow::AppendLine(const std::wstring& text) {
  // The line count moves at once although the text is painted later, so PrintLine can decide about
  // trimming without a flush.
  AppendWithLineBreak(pending_, text);
  memoLines_ += MemoLineCountOf(text);
  ArmPaintTimer();
}

void TPrintWindow::ReplaceLines(const std::deque<std::wstring>& lines) {
  size_t size = 0;
  // Two more characters per line for the CR LF, so the text is built with one allocation.
  for (const auto& line : lines) size += line.size() + 2;
  std::wstring text;
  text.reserve(size);
  int32_t count = 0;
  for (const auto& line : lines) {
    AppendWithLineBreak(text, line);
    count += MemoLineCountOf(line);
  }
  replaceText_ = std::move(text);
  replacePending_ = true;
  // Buffered lines are dropped, not painted after the new text: PrintLine passes PrintShadow,
  // which already holds the line it has just appended.
  pending_.clear();
  memoLines_ = count;
  ArmPaintTimer();
}

void TPrintWindow::ReplaceText(const std::wstring& text) {
  replaceText_ = text;
  replacePending_ = true;
  pending_.clear();
  // A text ending in a line break has no further (empty) line.
  memoLines_ = text.empty() ? 0 : MemoLineCountOf(text);
  // "kept 1\r\nkept 2\r\n" has two breaks and counts as 3, less one for the empty rest makes 2,
  // the number Lines() returns.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, L"\r\n") == 0) --memoLines_;
  ArmPaintTimer();
}

// Works on the memo at once, without the timer. A timer still armed does no harm: Flush then finds
// nothing to paint.
void TPrintWindow::Clear() {
  pending_.clear();
  replaceText_.clear();
  replacePending_ = false;
  memoLines_ = 0;
  if (memo_ != nullptr) SetWindowTextW(memo_, L"");
}

void TPrintWindow::ArmPaintTimer() {
  // An armed timer is left alone. Setting it again would restart its 50 ms, and a steady stream of
  // prints could put off the paint for as long as it lasts. If SetTimer fails, the flag stays
  // false and the next line tries again.
  if (!timerArmed_ && hwnd_ != nullptr) {
    timerArmed_ = SetTimer(hwnd_, kPaintTimerId, kPaintIntervalMs, nullptr) != 0;
  }
}

// Brings the memo up to date and disarms the timer, so the next line starts a new interval. The
// edit control is called through its original procedure because MemoProc would call Flush again
// for the length query; flushing_ stops any other way back in.
void TPrintWindow::Flush() {
  if (timerArmed_) {
    KillTimer(hwnd_, kPaintTimerId);
    timerArmed_ = false;
  }
  if (memo_ == nullptr || flushing_ || (!replacePending_ && pending_.empty())) return;
  flushing_ = true;
  if (replacePending_) {
    // Lines appended after a replacement was requested belong behind it, so both go out in a
    // single WM_SETTEXT.
    replaceText_ += pending_;
    CallWindowProcW(memoDefaultProc_, memo_, WM_SETTEXT, 0,
                    reinterpret_cast<LPARAM>(replaceText_.c_str()));
    replaceText_.clear();
    replacePending_ = false;
  } else {
    const LRESULT end = CallWindowProcW(memoDefaultProc_, memo_, WM_GETTEXTLENGTH, 0, 0);
    // An empty selection at the end turns the replacement into an append. FALSE keeps it out of
    // the undo buffer.
    CallWindowProcW(memoDefaultProc_, memo_, EM_SETSEL, end, end);
    CallWindowProcW(memoDefaultProc_, memo_, EM_REPLACESEL, FALSE,
                    reinterpret_cast<LPARAM>(pending_.c_str()));
  }
  pending_.clear();
  flushing_ = false;
  ScrollToEnd();
  KeepReachable();
}

void TPrintWindow::ScrollToEnd() {
  if (memo_ == nullptr) return;
  const LRESULT end = CallWindowProcW(memoDefaultProc_, memo_, WM_GETTEXTLENGTH, 0, 0);
  CallWindowProcW(memoDefaultProc_, memo_, EM_SETSEL, end, end);
  CallWindowProcW(memoDefaultProc_, memo_, EM_SCROLLCARET, 0, 0);
}

std::wstring TPrintWindow::MemoText() {
  Flush();
  if (memo_ == nullptr) return {};
  const int len = GetWindowTextLengthW(memo_);
  // One extra character for the terminator that GetWindowTextW writes; the resize then cuts the
  // text to the number of characters copied.
  std::wstring text(static_cast<size_t>(len) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(memo_, text.data(), len + 1)));
  return text;
}

std::vector<std::wstring> TPrintWindow::Lines() {
  const std::wstring text = MemoText();
  std::vector<std::wstring> lines;
  size_t start = 0;
  // A final CR LF ends the last line and opens no new one: "a\r\nb\r\n" gives two lines. An empty
  // line in the middle is kept, so "a\r\n\r\nb" gives three.
  while (start < text.size()) {
    const size_t p = text.find(L"\r\n", start);
    if (p == std::wstring::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, p - start));
    start = p + 2;
  }
  return lines;
}

// --- window

bool TPrintWindow::IsVisible() const { return hwnd_ != nullptr && IsWindowVisible(hwnd_); }

void TPrintWindow::Show() {
  if (hwnd_ == nullptr || IsVisible()) return;
  // Placed while still hidden, so the window does not appear in one spot and jump to another.
  FormShow();
  ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
}

void TPrintWindow::Hide() {
  if (hwnd_ != nullptr) ShowWindow(hwnd_, SW_HIDE);
}

void TPrintWindow::FormShow() {
  if (hwnd_ == nullptr) return;
  SetCaption(ShellOf(script_).ApplicationTitle());
  RECT own = Bounds();
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  int left = own.left;
  int top = own.top;
  // Docking happens once per script; later shows keep the place the window has. The flag is set
  // even when there is no main window to dock at.
  if (!script_.LogWindowPlaced) {
    script_.LogWindowPlaced = 1;
    RECT main{};
    if (HWND mainWindow = ShellOf(script_).MainWindowHandle();
        mainWindow != nullptr && GetWindowRect(mainWindow, &main)) {
      // With a height of 120, a main window at top 500 puts this one at 380, just above it. At top
      // 10 there is no room above, so it goes to the lower edge of the main window.
      top = main.top < height ? main.bottom : main.top - height;
      left = main.left;
    }
  }
  const RECT desk = VirtualDesktop();
  left = std::max<int>(left, desk.left);
  top = std::max<int>(top, desk.top);
  // On a desktop ending at 1920 a window starting further right moves to 1880, which leaves 40
  // pixels in view, or all of a narrower window.
  if (left >= desk.right) left = desk.right - std::min(40, width);
  if (top >= desk.bottom) top = desk.bottom - std::min(40, height);
  MoveTo(left, top);
}

void TPrintWindow::KeepReachable() {
  if (hwnd_ == nullptr) return;
  const RECT own = Bounds();
  const int width = own.right - own.left;
  const RECT desk = VirtualDesktop();
  int left = own.left;
  int top = own.top;
  // Up to half the width may hang out on the left: with the desktop at 0 and a width of 230, a
  // left edge of -5000 becomes -115. Right and bottom keep 60 pixels, and the top edge may not
  // leave the desktop, so the caption stays within reach.
  if (left < desk.left - width / 2) left = desk.left - width / 2;
  if (left >= desk.right - 60) left = desk.right - 60;
  if (top < desk.top) top = desk.top;
  if (top >= desk.bottom - 60) top = desk.bottom - 60;
  if (left != own.left || top != own.top) MoveTo(left, top);
}

void TPrintWindow::MoveTo(int32_t left, int32_t top) {
  if (hwnd_ != nullptr) {
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TPrintWindow::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  if (hwnd_ != nullptr) {
    SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

RECT TPrintWindow::Bounds() const {
  RECT r{};
  if (hwnd_ != nullptr) GetWindowRect(hwnd_, &r);
  return r;
}

void TPrintWindow::SetFont(const std::wstring& name, int32_t size) {
  if (!name.empty()) fontName_ = name;
  if (size > 0) {
    fontSize_ = size;
    HDC dc = GetDC(nullptr);
    // Points to pixels: 12 points at 96 dots per inch give 12 * 96 / 72 = 16, stored as -16
    // because a negative height means character height.
    fontHeight_ = -MulDiv(size, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(nullptr, dc);
  }
  ApplyFont();
}

void TPrintWindow::ApplyFont() {
  if (memo_ == nullptr) return;
  HFONT font = CreateFontW(fontHeight_, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           FIXED_PITCH | FF_MODERN, fontName_.c_str());
  if (font == nullptr) return;
  // The memo does not own its font. It gets the new one before the old is deleted, so it never
  // draws with a dead handle; if creation failed, the old font stays in use.
  SendMessageW(memo_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (font_ != nullptr) DeleteObject(font_);
  font_ = font;
}

void TPrintWindow::SetCaption(const std::wstring& caption) {
  if (hwnd_ != nullptr) SetWindowTextW(hwnd_, caption.c_str());
  script_.OwnWindowTitles[0] = caption;
}

// Keeps one entry per message: a later handler replaces the earlier one, and a null handler hands
// the message back to the default procedure.
void TPrintWindow::SetMessageHandler(UINT message, MessageHandler handler) {
  for (auto& entry : handlers_) {
    if (entry.message == message) {
      entry.handler = handler;
      return;
    }
  }
  handlers_.push_back({message, handler});
}

// Built-in cases come first, so a handler installed for WM_SIZE or WM_CLOSE is not reached, while
// one for WM_TIMER sees only timers other than the paint timer.
LRESULT TPrintWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER:
      if (wParam == kPaintTimerId) {
        Flush();
        return 0;
      }
      break;
    case WM_SIZE:
      if (memo_ != nullptr) MoveWindow(memo_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_CLOSE:  // closing only hides: the window lives as long as the program
      Hide();
      return 0;
    default:
      break;
  }
  for (const auto& entry : handlers_) {
    if (entry.message == msg && entry.handler != nullptr) {
      return entry.handler(script_, wParam, lParam);
    }
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

LRESULT CALLBACK TPrintWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* self = static_cast<TPrintWindow*>(create->lpCreateParams);
    // Stored here because messages arrive before CreateWindowExW returns, and HandleMessage
    // already needs the handle for DefWindowProcW.
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TPrintWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Taken by messages that come before WM_NCCREATE and by those sent after the destructor has
  // cleared the pointer.
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
  return self->HandleMessage(msg, wParam, lParam);
}

// Whoever reads the memo (this process or another one through window messages) sees
// every line printed so far.
LRESULT CALLBACK TPrintWindow::MemoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TPrintWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case EM_GETLINECOUNT:
    case EM_GETLINE:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
      self->Flush();
      break;
    default:
      break;
  }
  return CallWindowProcW(self->memoDefaultProc_, hwnd, msg, wParam, lParam);
}

// --- free functions

void PrintLine(TUScript& s, const std::wstring& text) {
  TPrintWindow* window = s.PrintWindow;
  if (window != nullptr) window->AppendLine(text);
  // Stored before the trimming below, which rebuilds the memo from PrintShadow and discards the
  // buffered copy of this line.
  s.PrintShadow.push_back(text);
  AddLogLine(s, text);
  const int32_t limit = s.LogLinesLimit;
  if (static_cast<int32_t>(s.PrintShadow.size()) > limit) s.PrintShadow.pop_front();
  if (window == nullptr) return;
  // Trimming the memo replaces its whole text: done in batches of a tenth of the limit.
  if (window->LineCount() > limit + limit / 10) window->ReplaceLines(s.PrintShadow);
  // A window the user has closed is only hidden, so the next print shows it again while printing
  // to it is enabled.
  if (s.PrintWindowEnabled && !window->IsVisible()) window->Show();
}

void ResetPrintWindowForRun(TUScript& s) {
  const bool keepLines = ShellOf(s).TakeKeepPrintWindow();
  s.PrintWindowEnabled = 1;
  s.PrintShadow.clear();
  TPrintWindow* window = s.PrintWindow;
  if (window == nullptr) return;
  window->Hide();
  if (keepLines) {
    // PrintShadow is refilled from the memo, so an entry printed with a line break comes back as
    // two.
    for (auto& line : window->Lines()) s.PrintShadow.push_back(std::move(line));
  } else {
    window->Clear();
  }
  if (!s.LogFontName.empty() || s.LogFontSize > 0) window->SetFont(s.LogFontName, s.LogFontSize);
}

void PlacePrintWindowAtStopWindow(TUScript& s, int32_t left, int32_t top) {
  TPrintWindow* window = s.PrintWindow;
  // Sets the caption and uses up the first docking, so a later Show does not move the window back
  // to the main window. The position chosen here is replaced below.
  if (window != nullptr) window->FormShow();
  ShellOf(s).MoveStopWindow(left, top);
  if (window == nullptr) return;
  // Without a stop window, the requested point serves as an empty rectangle to dock at.
  RECT stop{left, top, left, top};
  if (HWND stopWindow = ShellOf(s).StopWindowHandle(); stopWindow != nullptr) {
    GetWindowRect(stopWindow, &stop);
  }
  const RECT own = window->Bounds();
  const int height = own.bottom - own.top;
  // For a height of 120, a stop window at top 500 gives 380; at top 50 there is no room above and
  // its lower edge is taken.
  int newTop = stop.top < height ? stop.bottom : stop.top - height;
  int newLeft = stop.left;
  const RECT desk = VirtualDesktop();
  newLeft = std::max<int>(newLeft, desk.left);
  newTop = std::max<int>(newTop, desk.top);
  if (newLeft >= desk.right) newLeft = desk.right - 20;
  if (newTop >= desk.bottom) newTop = desk.bottom - 20;
  window->MoveTo(newLeft, newTop);
}

}  // namespace trova
