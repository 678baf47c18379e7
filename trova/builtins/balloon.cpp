/*
 * Shows script text in a topmost popup window shaped like a speech bubble, which takes no
 * activation. BalloonBuiltin picks or makes the balloon for a slot, and ShowBalloon then refreshes
 * the cached font, measures the text, settles colours, shape and position, and has the window
 * painted. The window procedure reaches its object through the window's user data. A window region
 * is built just when none is set, so whatever changes the outline must first call HideBalloon to
 * drop the old one. The balloon tables have no lock; a script thread that ends posts its request
 * to the GUI thread instead.
 */
#include "trova/builtins/balloon.h"

#include <algorithm>
#include <memory>

#include "trova/builtins/dialog_frame.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/threads/thread_sync.h"

namespace trova {
namespace {

constexpr wchar_t kBalloonClass[] = L"TFfukidsi";
constexpr COLORREF kYellow = RGB(255, 255, 0);

// The balloons of the interpreter (GUI thread only): the GUI thread's, and one per
// script-thread slot with the thread that made it.
struct TBalloonEntry {
  std::unique_ptr<TFfukidsi> balloon;
  uintptr_t owner = 0;
};
std::unique_ptr<TFfukidsi> g_guiBalloon;
std::array<TBalloonEntry, kMaxScriptThreads> g_threadBalloons;

// Registers the window class once. After a failure the flag stays false, so the next balloon tries
// again.
void RegisterBalloonClass(WNDPROC proc) {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kBalloonClass;
  registered = RegisterClassExW(&wc) != 0;
}

void HideBalloonOf(int32_t slot, uintptr_t owner) {
  TBalloonEntry& entry = g_threadBalloons[size_t(slot)];
  // A posted call may run after another thread has taken over the slot. The owner check then
  // leaves the newer thread's balloon alone.
  if (entry.balloon && entry.owner == owner) entry.balloon->HideBalloon();
}

}  // namespace

TBalloonShape BalloonShape(int32_t tail, int W, int H) {
  // The tail's base runs from t to b, a third of the way along the side and 10 further: a height
  // of 40 gives 13 and 23. The tail takes a strip of 10 from the window, so on that axis the label
  // keeps a margin of 5 instead of 10.
  const int t = H / 3, b = t + 10;
  TBalloonShape s;
  auto set = [&](POINT label, std::initializer_list<POINT> points) {
    s.label = label;
    s.count = 0;
    for (POINT p : points) s.points[size_t(s.count++)] = p;
    // Repeats the first point to close the outline. The longest lists above have 7 points, which
    // fills the array of 8.
    s.points[size_t(s.count++)] = s.points[0];
  };
  s.hasTail = tail >= 1 && tail <= 4;
  switch (tail) {
    case 1: set({10, 15}, {{0, 10}, {t, 10}, {t, 0}, {b, 10}, {W, 10}, {W, H}, {0, H}}); break;
    case 2: set({10, 5}, {{0, 0}, {W, 0}, {W, H - 10}, {b, H - 10}, {t, H}, {t, H - 10}, {0, H - 10}}); break;
    case 3: set({15, 10}, {{10, 0}, {W, 0}, {W, H}, {10, H}, {10, b}, {0, t}, {10, t}}); break;
    case 4: set({5, 10}, {{0, 0}, {W - 10, 0}, {W - 10, t}, {W, t}, {W - 10, b}, {W - 10, H}, {0, H}}); break;
    default: set({10, 10}, {{0, 0}, {W, 0}, {W, H}, {0, H}}); break;
  }
  return s;
}

int32_t BalloonColourKey(int32_t backColor, int32_t fontColor) {
  // The key must differ from both colours, or the text or the outline would vanish with the
  // background. With back colour 1 and font colour 0, the key goes from 0 to -1 and ends at 2.
  int32_t key = backColor - 1;
  if (key == fontColor) key = backColor - 2;
  if (key < 0) {
    key = backColor + 1;
    if (key == fontColor) key = backColor + 2;
  }
  return key;
}

BYTE BalloonOpacity(int32_t transparency) {
  const int32_t v = std::clamp(transparency, 0, 255);
  // The two parts meet without a jump, as 247 already gives 8; the floor keeps the balloon from
  // fading out entirely.
  return BYTE(v < 248 ? 255 - v : 8);
}

TFfukidsi::TFfukidsi(TUScript& s, bool fixBalloon) {
  RegisterBalloonClass(&TFfukidsi::WindowProc);
  std::wstring name;
  int32_t size = 0;
  ShellOf(s).DialogFont(name, size);
  defaultFontName_ = name.empty() ? L"Tahoma" : name;
  // The configured size counts only together with a configured font name; otherwise the default
  // size stays.
  if (!name.empty() && size > 0) defaultFontSize_ = size;
  const DWORD ex = WS_EX_TOPMOST | WS_EX_NOACTIVATE | (fixBalloon ? WS_EX_TOOLWINDOW : 0);
  // The size here is provisional, since SetShape sets the real one before the window is shown.
  // Passing this lets WindowProc store the object while the window is still being created.
  hwnd_ = CreateWindowExW(ex, kBalloonClass, L"", WS_POPUP, 0, 0, 74, 32, fixBalloon ? GetDesktopWindow() : nullptr,
                          nullptr, GetModuleHandleW(nullptr), this);
}

TFfukidsi::~TFfukidsi() {
  if (hwnd_ != nullptr) {
    // Destroying the window sends it more messages. With the pointer cleared, WindowProc no longer
    // reaches the object that is going away.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

void TFfukidsi::HideBalloon() {
  if (hwnd_ == nullptr) return;
  ShowWindow(hwnd_, SW_HIDE);
  if (hasRegion_) {
    SetWindowRgn(hwnd_, nullptr, FALSE);  // the system deletes the region it held
    hasRegion_ = false;
  }
}

void TFfukidsi::ShowBalloon(const TBalloonArgs& a) {
  if (hwnd_ == nullptr) return;
  // Empty text just hides the window. Style, font and region are kept, so the same balloon can
  // come back without being rebuilt.
  if (a.text.empty()) {
    ShowWindow(hwnd_, SW_HIDE);
    return;
  }
  const bool styleChanged = a.tail != tail_ || a.fontSize != fontSize_ || a.fontName != fontName_ ||
                            a.fontColor != fontColor_ || a.backColor != backColor_ ||
                            a.transparency != transparency_ || a.smoothing != smoothing_;
  if (styleChanged || !font_) {
    tail_ = a.tail;
    fontSize_ = a.fontSize;
    fontName_ = a.fontName;
    fontColor_ = a.fontColor;
    backColor_ = a.backColor;
    transparency_ = a.transparency;
    smoothing_ = a.smoothing;
    // Drops the old region, because SetShape would otherwise keep the outline of the previous
    // tail.
    HideBalloon();
    const int points = std::max(6, a.fontSize != 0 ? int(a.fontSize) : defaultFontSize_);
    HDC screen = GetDC(nullptr);
    // A negative height asks for the character height without internal leading. 10 points at 96
    // dots per inch give -13.
    const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    const std::wstring& face = a.fontName.empty() ? defaultFontName_ : a.fontName;
    font_.reset(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, a.smoothing == 0 ? NONANTIALIASED_QUALITY : DEFAULT_QUALITY,
                            DEFAULT_PITCH, face.c_str()));
  }
  const SIZE label = TextSize(font_.get(), a.text);
  // A region made for another text size no longer fits. After a style change it has already been
  // dropped above.
  if (!styleChanged && (label.cx != label_.cx || label.cy != label_.cy)) HideBalloon();
  text_ = a.text;
  label_ = label;
  // Has to run before painting, as it sets the fill colour and the outline flag that Paint uses.
  ApplyTransparency();
  SetWindowPos(hwnd_, nullptr, a.x, a.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetShape();
  ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  InvalidateRect(hwnd_, nullptr, TRUE);
  UpdateWindow(hwnd_);
}

// Mode 0 is opaque, -1 and -2 make the background transparent by colour key, and other values
// blend the whole window. Mode -2 also leaves out the outline. A back colour of 0 or below means
// yellow, except in the colour-key modes.
void TFfukidsi::ApplyTransparency() {
  LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  noOutline_ = transparency_ == -2;
  if (transparency_ == 0) {
    if (ex & WS_EX_LAYERED) SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
    colour_ = backColor_ > 0 ? COLORREF(backColor_) : kYellow;
    return;
  }
  if (!(ex & WS_EX_LAYERED)) SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ex | WS_EX_LAYERED);
  if (transparency_ == -1 || transparency_ == -2) {
    // Paint fills the background with this key colour, so only the text and the outline, if any,
    // remain visible.
    colour_ = COLORREF(BalloonColourKey(backColor_, fontColor_));
    SetLayeredWindowAttributes(hwnd_, colour_, 0, LWA_COLORKEY);
    return;
  }
  colour_ = backColor_ > 0 ? COLORREF(backColor_) : kYellow;
  SetLayeredWindowAttributes(hwnd_, 0, BalloonOpacity(transparency_), LWA_ALPHA);
}

void TFfukidsi::SetShape() {
  // The 20 leaves a margin of 10 on each side of the label.
  const int width = int(label_.cx) + 20, height = int(label_.cy) + 20;
  shape_ = BalloonShape(tail_, width, height);
  SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (shape_.hasTail && !hasRegion_) {
    // The polygon region closes itself, so the repeated last point is left out; Paint passes the
    // full count because Polyline does not close its line.
    HRGN region = CreatePolygonRgn(shape_.points.data(), shape_.count - 1, WINDING);
    // Once SetWindowRgn succeeds the system owns the region and it must not be deleted here. After
    // a failure it is still ours to free.
    if (region != nullptr && SetWindowRgn(hwnd_, region, FALSE))
      hasRegion_ = true;
    else if (region != nullptr)
      DeleteObject(region);
  }
}

void TFfukidsi::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT client;
  GetClientRect(hwnd_, &client);
  UniqueGdi<HBRUSH> fill(CreateSolidBrush(colour_));
  FillRect(dc, &client, fill.get());
  HGDIOBJ oldFont = SelectObject(dc, font_.get());
  SetTextColor(dc, COLORREF(fontColor_));
  SetBkColor(dc, colour_);
  SetBkMode(dc, OPAQUE);
  RECT text{shape_.label.x, shape_.label.y, shape_.label.x + label_.cx, shape_.label.y + label_.cy};
  DrawTextW(dc, text_.c_str(), int(text_.size()), &text, DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT);
  SelectObject(dc, oldFont);
  if (!noOutline_) {
    // In the negative modes the outline takes the back colour, since the fill is the key colour or
    // the window is otherwise drawn without black.
    UniqueGdi<HPEN> pen(CreatePen(PS_SOLID, 2, transparency_ < 0 ? COLORREF(backColor_) : RGB(0, 0, 0)));
    HGDIOBJ oldPen = SelectObject(dc, pen.get());
    Polyline(dc, shape_.points.data(), shape_.count);
    // The pen must be out of the device context before its owner deletes it at the end of this
    // block.
    SelectObject(dc, oldPen);
  }
  EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK TFfukidsi::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  }
  auto* self = reinterpret_cast<TFfukidsi*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_PAINT:
      // Messages can arrive before the object is attached or a font exists; the default handling
      // then validates the window.
      if (self == nullptr || !self->font_) break;
      self->hwnd_ = hwnd;
      self->Paint();
      return 0;
    // Reports the background as erased, because Paint fills the whole client area itself; this
    // avoids flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_WINDOWPOSCHANGING: {
      // While shown, the balloon stays topmost unless it is the foreground window.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (IsWindowVisible(hwnd) && !(pos->flags & SWP_NOZORDER) && pos->hwndInsertAfter != HWND_TOPMOST &&
          GetForegroundWindow() != hwnd)
        pos->hwndInsertAfter = HWND_TOPMOST;
      break;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void BalloonBuiltin(TUScript& s, int32_t slot, uintptr_t owner, const TBalloonArgs& args) {
  std::unique_ptr<TFfukidsi>* balloon = &g_guiBalloon;
  if (slot >= 0 && slot < kMaxScriptThreads) {
    TBalloonEntry& entry = g_threadBalloons[size_t(slot)];
    // A balloon an earlier thread of this slot left is replaced.
    if (entry.balloon && entry.owner != owner) entry.balloon.reset();
    entry.owner = owner;
    balloon = &entry.balloon;
  }
  if (!*balloon) {
    // Hiding a balloon that does not exist must not create one.
    if (args.text.empty()) return;
    *balloon = std::make_unique<TFfukidsi>(s, s.OptionFlags.FixBalloon != 0);
  }
  (*balloon)->ShowBalloon(args);
}

void HideThreadBalloon(TUScript& s, int32_t slot) {
  if (slot < 0 || slot >= kMaxScriptThreads) return;
  if (!OnGuiThread(s)) {
    // Called by the ending thread itself: the GUI thread hides the balloon that thread made.
    const uintptr_t owner = GetCurrentThreadId();
    // The thread id has to be read on the ending thread, so it is captured by value. The script is
    // captured by reference and must outlive the posted call.
    if (s.HandOver) PostToGuiThread(s, [&s, slot, owner] { HideBalloonOf(slot, owner); });
    return;
  }
  // On the GUI thread the stored owner is passed back, so the check in HideBalloonOf matches
  // whichever thread made the balloon.
  HideBalloonOf(slot, g_threadBalloons[size_t(slot)].owner);
}

// Must run on the GUI thread, because a window can be destroyed only by the thread that created
// it.
void HideBalloons(TUScript&) {
  g_guiBalloon.reset();
  for (TBalloonEntry& entry : g_threadBalloons) {
    entry.balloon.reset();
    entry.owner = 0;
  }
}

HWND GuiBalloonWindow() { return g_guiBalloon ? g_guiBalloon->Handle() : nullptr; }

}  // namespace trova
