/*
 * Ties a top-level window to a Form object. CreateForm registers a window class under the form's
 * name and passes the object to FormProc, which stores it in the window's user data. Later
 * messages go to RouteToControl first, then to the form's virtual hooks, and otherwise to the
 * default procedure. hwnd_ is set and cleared by FormProc alone, so it is non-null just while the
 * window exists.
 */
#include "kavassist/forms/form.h"

#include <ole2.h>

#include "kavassist/forms/controls.h"
#include "kavassist/forms/twips.h"

namespace kav::forms {
namespace {

BOOL CALLBACK RevokeDrop(HWND child, LPARAM) {
  // Fails harmlessly for a child that was never registered; returning TRUE keeps the enumeration
  // going.
  RevokeDragDrop(child);
  return TRUE;
}

}  // namespace

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Arrives before CreateWindowExW returns, so hwnd_ is already usable by hooks that run during
  // creation.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* form = static_cast<Form*>(create->lpCreateParams);
    form->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* self = reinterpret_cast<Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Some messages come before WM_NCCREATE, when no object is stored yet.
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  if (RouteToControl(message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_COMMAND:
      if (lParam == 0) {
        self->OnMenu(LOWORD(wParam));
        return 0;
      }
      break;
    case WM_CLOSE:
      if (self->OnQueryUnload()) self->Unload();
      // Returned even when unloading is refused, because the default procedure would destroy the
      // window.
      return 0;
    case WM_DESTROY:
      // Must happen here: by WM_NCDESTROY the child windows are gone.
      EnumChildWindows(hwnd, RevokeDrop, 0);
      self->OnUnload();
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      self->hwnd_ = nullptr;
      break;
    default:
      if (self->OnMessage(message, wParam, lParam, &result)) return result;
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The derived part is already destroyed here, so OnUnload resolves to the base version. A form
// that needs its own OnUnload must be unloaded earlier.
Form::~Form() { Unload(); }

bool Form::CreateForm(const std::wstring& name, const std::wstring& caption, DWORD style,
                      DWORD exStyle, int widthTwips, int heightTwips, HMENU menu, HWND owner,
                      HBRUSH background) {
  name_ = name;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  // A class is registered once per name, so a later form with the same name keeps the first one's
  // icon and background.
  if (!GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &wc)) {
    wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = FormProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
    if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background ? background : reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name.c_str();
    if (!RegisterClassExW(&wc)) return false;
  }
  const Twips& t = Twips::Screen();
  // The platform's default place; a pop-up window has none (its default is unusable under
  // some window systems), so it opens centred on the screen.
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  if (style & WS_POPUP) {
    // On a 1920-pixel screen a 400-pixel window starts at 760. A window wider than the screen
    // would start at a negative position, so it is moved to 0.
    x = (GetSystemMetrics(SM_CXSCREEN) - t.X(widthTwips)) / 2;
    y = (GetSystemMetrics(SM_CYSCREEN) - t.Y(heightTwips)) / 2;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
  }
  CreateWindowExW(exStyle, name.c_str(), caption.c_str(), style | WS_CLIPCHILDREN, x, y,
                  t.X(widthTwips), t.Y(heightTwips), owner, menu, GetModuleHandleW(nullptr), this);
  // Set by FormProc during creation, and cleared by it again if creation fails after that point.
  return hwnd_ != nullptr;
}

void Form::Show() {
  if (!hwnd_) return;
  ShowWindow(hwnd_, SW_SHOW);
  BringWindowToTop(hwnd_);
  SetForegroundWindow(hwnd_);
}

void Form::Hide() {
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

void Form::Unload() {
  if (hwnd_) DestroyWindow(hwnd_);
}

// A form without a window yields an empty rectangle, so its size and position read as 0.
static RECT WindowRectOf(HWND hwnd) {
  RECT r = {};
  if (hwnd) GetWindowRect(hwnd, &r);
  return r;
}

int Form::WidthTwips() const {
  const RECT r = WindowRectOf(hwnd_);
  return Twips::Screen().TwipsX(r.right - r.left);
}
int Form::HeightTwips() const {
  const RECT r = WindowRectOf(hwnd_);
  return Twips::Screen().TwipsY(r.bottom - r.top);
}
int Form::LeftTwips() const { return Twips::Screen().TwipsX(WindowRectOf(hwnd_).left); }
int Form::TopTwips() const { return Twips::Screen().TwipsY(WindowRectOf(hwnd_).top); }

void Form::SetSizeTwips(int width, int height) {
  const Twips& t = Twips::Screen();
  SetWindowPos(hwnd_, nullptr, 0, 0, t.X(width), t.Y(height),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetTopmost(bool topmost) {
  SetWindowPos(hwnd_, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace kav::forms
