/*
 * Wraps Win32 child windows in objects and turns their notifications into handler calls.
 * Control::Create makes the window and stores the object's pointer in a window property; a
 * parent's window procedure passes messages to RouteToControl, which finds the object again
 * through Control::Of and calls its virtual method. Setters compare with the value held, store the
 * new one, update the window and then run the handler, so code and user changes take the same
 * path. Mouse and key events that send no notification are caught by window subclasses, which are
 * installed by Create if the handlers are already set.
 */
#include "kavassist/forms/controls.h"

#include <commctrl.h>

#include "kavassist/forms/twips.h"

namespace kav::forms {
namespace {

constexpr wchar_t kControlProp[] = L"KavControl";
constexpr wchar_t kContainerClass[] = L"KavFrame";

// The buffer has room for the terminating null; the result is cut to the count really copied,
// which also yields an empty string on failure.
std::wstring WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(length + 1, L'\0');
  const int copied = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(copied > 0 ? copied : 0);
  return text;
}

}  // namespace

// ---- base ----

Control::~Control() {
  // Windows destroys child windows with their parent, so the window may be gone before this
  // object. If it still exists, the property must go, or Of would return a pointer to a dead
  // object.
  if (hwnd_ && IsWindow(hwnd_)) RemovePropW(hwnd_, kControlProp);
  if (backBrush_) DeleteObject(backBrush_);
}

void Control::SetBackColor(COLORREF color) {
  // The brush is tested too, because backColor_ starts as the window colour with no brush made:
  // setting that same colour for the first time must still create one.
  if (backBrush_ && color == backColor_) return;
  if (backBrush_) DeleteObject(backBrush_);
  backBrush_ = CreateSolidBrush(color);
  backColor_ = color;
  // Labels on a frame take its colour: they are repainted with it.
  if (hwnd_) RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Without a brush the null answer makes RouteToControl report the message as unhandled, and the
// system's colours apply. The brush stays owned by the control.
HBRUSH Control::OnColor(HDC dc) {
  if (!backBrush_) return nullptr;
  SetBkColor(dc, backColor_);
  return backBrush_;
}

// Finds an object only for windows made by Control::Create; for other windows the property is
// missing and the answer is null.
Control* Control::Of(HWND hwnd) {
  return hwnd ? static_cast<Control*>(GetPropW(hwnd, kControlProp)) : nullptr;
}

bool Control::Create(HWND parent, const wchar_t* windowClass, const std::wstring& text,
                     DWORD style, DWORD exStyle, const Place& place, int id) {
  const Twips& t = Twips::Screen();
  hwnd_ = CreateWindowExW(exStyle, windowClass, text.c_str(), WS_CHILD | style, t.X(place.left),
                          t.Y(place.top), t.X(place.width), t.Y(place.height), parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) return false;
  id_ = id;
  // Messages sent during CreateWindowExW arrive before this property exists, so Of gives null for
  // them; window procedures must allow for that.
  SetPropW(hwnd_, kControlProp, this);
  SetFont(FormFont());
  return true;
}

bool Control::Enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }
void Control::SetEnabled(bool enabled) { EnableWindow(hwnd_, enabled); }
// Reads the control's own style bit, not IsWindowVisible, so a control on a hidden tab page or
// frame still counts as visible.
bool Control::Visible() const { return (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }
// SW_SHOWNA shows the window without activating it.
void Control::SetVisible(bool visible) { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }
void Control::SetFont(HFONT font) { SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

void Control::Move(const Place& place) {
  const Twips& t = Twips::Screen();
  MoveWindow(hwnd_, t.X(place.left), t.Y(place.top), t.X(place.width), t.Y(place.height), TRUE);
}

bool RouteToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND:
      // Menu and accelerator commands carry a null window handle in lParam, so they find no
      // control and are left to the caller.
      if (Control* c = Control::Of(reinterpret_cast<HWND>(lParam))) {
        c->OnCommand(HIWORD(wParam));
        *result = 0;
        return true;
      }
      return false;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (Control* c = Control::Of(header->hwndFrom)) return c->OnNotify(header, result);
      return false;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: {
      // A combo box's own edit or list asks on behalf of the combo box.
      const HWND from = reinterpret_cast<HWND>(lParam);
      Control* c = Control::Of(from);
      // The inner window has no property of its own, so its parent is tried, and the combo box's
      // colours serve for its parts.
      if (!c) c = Control::Of(GetParent(from));
      if (c) {
        if (HBRUSH brush = c->OnColor(reinterpret_cast<HDC>(wParam))) {
          *result = reinterpret_cast<LRESULT>(brush);
          return true;
        }
      }
      return false;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (Control* c = Control::Of(item->hwndItem)) {
        if (c->OnDrawItem(item)) {
          *result = TRUE;
          return true;
        }
      }
      return false;
    }
    default:
      return false;
  }
}

// The size is in hundredths of a point, so 900 means 9 pt. Each call creates a new font, which the
// caller then owns.
HFONT FormFontOfSize(int centiPoints) {
  return CreateFontW(Twips::Screen().FontHeight(centiPoints), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                     FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"ＭＳ Ｐゴシック");
}

HFONT FormFont() {
  // Created at the first call and shared by the controls from then on, so no control may delete
  // it.
  static const HFONT font = FormFontOfSize(900);
  return font;
}

// ---- container ----

LRESULT CALLBACK ContainerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Messages from child controls are served first, so a label with its own colours answers before
  // the frame's fallback for WM_CTLCOLORSTATIC below.
  if (RouteToControl(message, wParam, lParam, &result)) return result;
  // The cast holds because this window class is registered here and used by Container::Create. The
  // pointer is null while the window is being created and after the object has removed its
  // property.
  auto* self = static_cast<Container*>(Control::Of(hwnd));
  switch (message) {
    case WM_ERASEBKGND:
      if (self && self->backBrush_) {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, self->backBrush_);
        // Nonzero tells Windows the background is done; without a brush the default procedure
        // fills it with the class's button face colour.
        return 1;
      }
      break;
    case WM_LBUTTONUP:
      if (self && self->onClick) self->onClick();
      return 0;
    case WM_CTLCOLORSTATIC:
      // A label without colours of its own shows the frame's background.
      if (self && self->backBrush_) {
        SetBkColor(reinterpret_cast<HDC>(wParam), self->backColor_);
        return reinterpret_cast<LRESULT>(self->backBrush_);
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (self && (self->bordered_ || !self->caption_.empty())) {
        RECT r;
        GetClientRect(hwnd, &r);
        HGDIOBJ old = SelectObject(dc, FormFont());
        SIZE size = {};
        GetTextExtentPoint32W(dc, L"A", 1, &size);
        // Lowers the top edge by half a text line so that the border runs through the middle of
        // the caption: with a 12 pixel line it starts at 6.
        r.top += size.cy / 2;
        DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
        if (!self->caption_.empty()) {
          // Opaque text blanks out the stretch of border behind the caption.
          SetBkMode(dc, OPAQUE);
          SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
          SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
          TextOutW(dc, 8, 0, self->caption_.c_str(), static_cast<int>(self->caption_.size()));
        }
        SelectObject(dc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETTEXT:
      // Keeps the copy that WM_PAINT draws from, so SetCaption only has to set the window text.
      // The message then goes on to the default procedure, which stores the text for
      // GetWindowText.
      if (self) self->caption_ = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
      InvalidateRect(hwnd, nullptr, TRUE);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool Container::Create(HWND parent, const std::wstring& caption, const Place& place, int id,
                       bool bordered) {
  // The static initialiser registers the class once for the process, at the first Create.
  static const ATOM registered = [] {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ContainerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kContainerClass;
    return RegisterClassExW(&wc);
  }();
  (void)registered;
  // Set before the window exists, so the first paint already finds the caption and border choice.
  caption_ = caption;
  bordered_ = bordered;
  return Control::Create(parent, kContainerClass, caption,
                         WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                         place, id);
}

void Container::SetCaption(const std::wstring& caption) { SetWindowTextW(hwnd_, caption.c_str()); }

// ---- label ----

bool Label::Create(HWND parent, const std::wstring& caption, const Place& place, int id,
                   DWORD extraStyle) {
  caption_ = caption;
  if (!Control::Create(parent, L"STATIC", caption, WS_VISIBLE | SS_NOPREFIX | extraStyle, 0, place,
                       id)) {
    return false;
  }
  // Handlers assigned after Create are not noticed here; they need a call to WatchMouse.
  if (onMouseMove || onMouseDown) WatchMouse();
  return true;
}

MouseEvent MouseEventOf(UINT message, WPARAM wParam, LPARAM lParam) {
  const Twips& t = Twips::Screen();
  // The coordinates are signed 16-bit values: 0xFFFF means -1, a point just outside the control,
  // and without the cast it would become 65535.
  MouseEvent event{0, t.TwipsX(static_cast<short>(LOWORD(lParam))),
                   t.TwipsY(static_cast<short>(HIWORD(lParam)))};
  switch (message) {
    case WM_LBUTTONDOWN:
      event.button = 1;
      break;
    case WM_RBUTTONDOWN:
      event.button = 2;
      break;
    case WM_MBUTTONDOWN:
      event.button = 4;
      break;
    default:
      // Here the buttons come from the held-key flags and are added up: left and middle held
      // together give 5.
      event.button = (wParam & MK_LBUTTON ? 1 : 0) | (wParam & MK_RBUTTON ? 2 : 0) |
                     (wParam & MK_MBUTTON ? 4 : 0);
      break;
  }
  return event;
}

LRESULT CALLBACK LabelMouseProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                UINT_PTR, DWORD_PTR data) {
  auto* label = reinterpret_cast<Label*>(data);
  switch (message) {
    case WM_MOUSEMOVE:
      if (label->onMouseMove) label->onMouseMove(MouseEventOf(message, wParam, lParam));
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (label->onMouseDown) label->onMouseDown(MouseEventOf(message, wParam, lParam));
      return 0;
    case WM_NCDESTROY:
      // The hook is taken off with the window's last message, before the handle becomes invalid.
      RemoveWindowSubclass(hwnd, LabelMouseProc, 1);
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

void Label::WatchMouse() {
  // A static control passes the mouse on to its parent unless it notifies.
  SetWindowLongW(hwnd_, GWL_STYLE, GetWindowLongW(hwnd_, GWL_STYLE) | SS_NOTIFY);
  SetWindowSubclass(hwnd_, LabelMouseProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

void Label::SetCaption(const std::wstring& caption) {
  if (caption == caption_) return;
  // Stored before the handler runs, so onChange sees the new caption, and setting the same caption
  // from within it ends at the test above.
  caption_ = caption;
  SetWindowTextW(hwnd_, caption.c_str());
  Fire(onChange);
}

void Label::SetColors(COLORREF text, COLORREF back) {
  colored_ = true;
  text_ = text;
  back_ = back;
  if (brush_) DeleteObject(brush_);
  brush_ = CreateSolidBrush(back);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// Takes the place of the base version, so a label's colours come from SetColors, not SetBackColor.
// The null answer for an uncoloured label lets a containing frame supply its background.
HBRUSH Label::OnColor(HDC dc) {
  if (!colored_) return nullptr;
  SetTextColor(dc, text_);
  SetBkColor(dc, back_);
  return brush_;
}

Label::~Label() {
  if (brush_) DeleteObject(brush_);
}

// ---- text box ----

bool TextBox::Create(HWND parent, const Place& place, int id, Style style) {
  DWORD s = WS_VISIBLE | WS_TABSTOP;
  if (style.multiLine) {
    // ES_WANTRETURN makes Enter start a new line in a dialog instead of pressing the default
    // button.
    s |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
  } else {
    s |= ES_AUTOHSCROLL;
  }
  if (style.vScroll) s |= WS_VSCROLL;
  if (style.rightAlign) s |= ES_RIGHT;
  if (style.password) s |= ES_PASSWORD;
  if (!Control::Create(parent, L"EDIT", L"", s, WS_EX_CLIENTEDGE, place, id)) return false;
  if (style.password) SendMessageW(hwnd_, EM_SETPASSWORDCHAR, L'*', 0);
  if (onKeyPress) WatchKeys();
  return true;
}

std::wstring TextBox::Text() const { return WindowText(hwnd_); }

void TextBox::SetText(const std::wstring& text) {
  if (text == Text()) return;
  // A single-line edit sends EN_CHANGE during SetWindowTextW, while a multi-line one does not.
  // Muting the notification and firing afterwards runs onChange exactly once for both.
  quiet_ = true;
  SetWindowTextW(hwnd_, text.c_str());
  quiet_ = false;
  Fire(onChange);
}

void TextBox::OnCommand(WORD code) {
  if (code == EN_CHANGE && !quiet_) Fire(onChange);
  if (code == EN_SETFOCUS) Fire(onGotFocus);
  if (code == EN_KILLFOCUS) Fire(onLostFocus);
}

namespace {

LRESULT CALLBACK TextBoxKeyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR data) {
  auto* box = reinterpret_cast<TextBox*>(data);
  switch (message) {
    case WM_GETDLGCODE: {
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      LRESULT code = DefSubclassProc(hwnd, message, wParam, lParam);
      // The dialog manager asks with the pending message, or with null for a general query.
      // Claiming Enter keeps it from going to the default button, so it reaches WM_CHAR below.
      if (msg && msg->wParam == VK_RETURN && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR)) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_CHAR:
      if (box->onKeyPress) box->onKeyPress(static_cast<wchar_t>(wParam));
      // The handler has already had the key; a single-line edit would beep at Enter, so it is not
      // passed on.
      if (wParam == VK_RETURN && !(GetWindowLongW(hwnd, GWL_STYLE) & ES_MULTILINE)) return 0;  // no beep
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, TextBoxKeyProc, 1);
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

// A second call with the same procedure and id only renews the stored pointer, so keys are not
// reported twice.
void TextBox::WatchKeys() { SetWindowSubclass(hwnd_, TextBoxKeyProc, 1, reinterpret_cast<DWORD_PTR>(this)); }

TextBox::~TextBox() {
  // The hook holds a raw pointer to this box, so it must not outlive it in a window that still
  // exists.
  if (hwnd_ && IsWindow(hwnd_)) RemoveWindowSubclass(hwnd_, TextBoxKeyProc, 1);
}

// ---- button ----

bool Button::Create(HWND parent, const std::wstring& caption, const Place& place, int id,
                    bool isDefault) {
  return Control::Create(parent, L"BUTTON", caption,
                         WS_VISIBLE | WS_TABSTOP | BS_MULTILINE |
                             (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                         0, place, id);
}

void Button::SetCaption(const std::wstring& caption) { SetWindowTextW(hwnd_, caption.c_str()); }

void Button::OnCommand(WORD code) {
  if (code == BN_CLICKED) Fire(onClick);
}

// ---- colour button ----

namespace {

// The face of an owner-drawn button: its colours, a raised (or pressed) edge, the caption.
void DrawColoredFace(const DRAWITEMSTRUCT* item, COLORREF text, HBRUSH back, bool pressed) {
  RECT r = item->rcItem;
  FillRect(item->hDC, &r, back);
  DrawEdge(item->hDC, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  const int length = GetWindowTextLengthW(item->hwndItem);
  std::wstring caption(length + 1, L'\0');
  // Drops the terminator's place, so that size() below counts just the characters copied.
  caption.resize(GetWindowTextW(item->hwndItem, caption.data(), length + 1));
  SetBkMode(item->hDC, TRANSPARENT);
  SetTextColor(item->hDC, IsWindowEnabled(item->hwndItem) ? text : GetSysColor(COLOR_GRAYTEXT));
  // The drawing context does not come with the control's font selected, so the button is asked for
  // it.
  HGDIOBJ old = SelectObject(item->hDC, reinterpret_cast<HFONT>(SendMessageW(item->hwndItem, WM_GETFONT, 0, 0)));
  if (caption.find(L'\n') == std::wstring::npos) {
    DrawTextW(item->hDC, caption.c_str(), static_cast<int>(caption.size()), &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  } else {  // a caption of several lines, centred as a block (DT_VCENTER takes one line only)
    RECT lines = r;
    // DT_CALCRECT draws nothing and only measures. A text 24 high in a button 60 high then starts
    // (60 - 24) / 2 = 18 below the top.
    DrawTextW(item->hDC, caption.c_str(), static_cast<int>(caption.size()), &lines, DT_CENTER | DT_NOPREFIX | DT_CALCRECT);
    RECT box = r;
    box.top += (r.bottom - r.top - (lines.bottom - lines.top)) / 2;
    DrawTextW(item->hDC, caption.c_str(), static_cast<int>(caption.size()), &box, DT_CENTER | DT_NOPREFIX);
  }
  SelectObject(item->hDC, old);
  if (item->itemState & ODS_FOCUS) {
    // Drawn last and 3 pixels in, so the focus mark lies inside the edge and over the caption's
    // background.
    InflateRect(&r, -3, -3);
    DrawFocusRect(item->hDC, &r);
  }
}

}  // namespace

LRESULT CALLBACK ColorButtonMouseProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

bool ColorButton::Create(HWND parent, const std::wstring& caption, const Place& place, int id) {
  if (!Control::Create(parent, L"BUTTON", caption, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, place,
                       id)) {
    return false;
  }
  // Makes the brush at once, because OnDrawItem fills the face with it and has no fallback.
  SetBackColor(GetSysColor(COLOR_BTNFACE));
  if (onMouseDown || onMouseUp) SetWindowSubclass(hwnd_, ColorButtonMouseProc, 3, reinterpret_cast<DWORD_PTR>(this));
  return true;
}

LRESULT CALLBACK ColorButtonMouseProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR data) {
  auto* button = reinterpret_cast<ColorButton*>(data);
  switch (message) {
    case WM_LBUTTONDOWN:
      if (button->onMouseDown) button->onMouseDown(MouseEventOf(message, wParam, lParam));
      // Goes on to the button's own procedure, which tracks the press and sends BN_CLICKED on
      // release. Both mouse handlers therefore run before onClick.
      break;
    case WM_LBUTTONUP:
      if (button->onMouseUp) button->onMouseUp(MouseEventOf(message, wParam, lParam));
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, ColorButtonMouseProc, 3);
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

ColorButton::~ColorButton() {
  if (hwnd_ && IsWindow(hwnd_)) RemoveWindowSubclass(hwnd_, ColorButtonMouseProc, 3);
}

void ColorButton::SetCaption(const std::wstring& caption) { SetWindowTextW(hwnd_, caption.c_str()); }

void ColorButton::SetColors(COLORREF text, COLORREF back) {
  text_ = text;
  SetBackColor(back);
  // SetBackColor returns early when the background is unchanged, so a change of text colour alone
  // needs this repaint.
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void ColorButton::OnCommand(WORD code) {
  if (code == BN_CLICKED) Fire(onClick);
}

bool ColorButton::OnDrawItem(const DRAWITEMSTRUCT* item) {
  DrawColoredFace(item, text_, backBrush_, (item->itemState & ODS_SELECTED) != 0);
  return true;
}

// ---- check box ----

bool CheckBox::Create(HWND parent, const std::wstring& caption, const Place& place, int id) {
  // BS_CHECKBOX does not tick itself, unlike BS_AUTOCHECKBOX: value_ is the state, and SetValue
  // brings the mark into line with it.
  return Control::Create(parent, L"BUTTON", caption, WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, 0,
                         place, id);
}

void CheckBox::SetValue(int value) {
  // Any nonzero value counts as 1, so SetValue(2) on a ticked box changes nothing and runs
  // nothing.
  value = value ? 1 : 0;
  if (value == value_) return;
  value_ = value;
  SendMessageW(hwnd_, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
  Fire(onClick);
}

void CheckBox::OnCommand(WORD code) {
  if (code != BN_CLICKED) return;
  // SetValue runs onClick first, so onMouseUp finds the new value in place.
  SetValue(value_ ? 0 : 1);
  Fire(onMouseUp);
}

// ---- option buttons ----

class OptionGroup::Option : public Control {
 public:
  Option(OptionGroup* group, int index) : group_(group), index_(index) {}
  bool Make(HWND parent, const std::wstring& caption, const Place& place, int id) {
    return Create(parent, L"BUTTON", caption, WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON, 0, place,
                  id);
  }
  void OnCommand(WORD code) override {
    if (code == BN_CLICKED) group_->Select(index_);
  }

 private:
  OptionGroup* group_;
  int index_;
};

bool OptionGroup::Add(HWND parent, const std::wstring& caption, const Place& place, int id) {
  // Count() before the push is the position the button will take, so its stored index matches its
  // place in the list. If the window cannot be made, the list stays as it was.
  auto option = std::make_unique<Option>(this, Count());
  if (!option->Make(parent, caption, place, id)) return false;
  buttons_.push_back(std::move(option));
  return true;
}

// Defined here, not in the header, because destroying the unique_ptr elements needs the complete
// Option class.
OptionGroup::OptionGroup() = default;
OptionGroup::~OptionGroup() = default;

// The index must lie from 0 to Count() - 1.
Control& OptionGroup::Button(int index) { return *buttons_[index]; }

void OptionGroup::Select(int index) {
  // An index outside the list is ignored, so a selection once made cannot be taken back to none
  // through here.
  if (index == selected_ || index < 0 || index >= Count()) return;
  selected_ = index;
  for (int i = 0; i < Count(); ++i) {
    // BS_RADIOBUTTON does not clear its neighbours by itself, so each button is told its state.
    // selected_ is already set, so onClick sees the group settled.
    SendMessageW(buttons_[i]->Handle(), BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  if (onClick) onClick(index);
}

// ---- toggles ----

class ToggleArray::Toggle : public Control {
 public:
  Toggle(ToggleArray* array, int index) : array_(array), index_(index) {}
  bool Make(HWND parent, const std::wstring& caption, const Place& place, int id) {
    return Create(parent, L"BUTTON", caption,
                  WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX | BS_PUSHLIKE | BS_MULTILINE, 0, place, id);
  }
  void OnCommand(WORD code) override {
    if (code != BN_CLICKED) return;
    // The value flips and onClick runs before onMouseUp carries out the action. SetValue called by
    // code never reaches onMouseUp.
    array_->SetValue(index_, !value);
    if (array_->onMouseUp) array_->onMouseUp(index_);
  }
  bool OnDrawItem(const DRAWITEMSTRUCT* item) override {
    // Sunken while the value is on or while the user holds the button down.
    DrawColoredFace(item, text, backBrush_, value || (item->itemState & ODS_SELECTED) != 0);
    return true;
  }
  void SetColors(COLORREF textColor, COLORREF back) {
    // The button type is a number in the low bits, not a flag, so it is masked out and compared
    // whole. The switch to owner drawing is made once, at the first colouring.
    if ((GetWindowLongW(hwnd_, GWL_STYLE) & BS_TYPEMASK) != BS_OWNERDRAW) {
      SendMessageW(hwnd_, BM_SETSTYLE, BS_OWNERDRAW, TRUE);
    }
    text = textColor;
    SetBackColor(back);
  }
  // The state itself, since an owner-drawn button keeps no check mark that could be read back.
  bool value = false;
  COLORREF text = 0;

 private:
  ToggleArray* array_;
  int index_;
};

bool ToggleArray::Add(HWND parent, const std::wstring& caption, const Place& place, int id) {
  // As in OptionGroup::Add, the index is fixed by the count before the push, and a failed Make
  // adds nothing.
  auto toggle = std::make_unique<Toggle>(this, Count());
  if (!toggle->Make(parent, caption, place, id)) return false;
  buttons_.push_back(std::move(toggle));
  return true;
}

ToggleArray::ToggleArray() = default;
ToggleArray::~ToggleArray() = default;

Control& ToggleArray::Button(int index) { return *buttons_[index]; }

void ToggleArray::SetColors(int index, COLORREF text, COLORREF back) {
  buttons_[index]->SetColors(text, back);
}

bool ToggleArray::Value(int index) const { return buttons_[index]->value; }

void ToggleArray::SetValue(int index, bool value) {
  Toggle& t = *buttons_[index];
  if (t.value == value) return;
  // Stored before onClick, so the handler reads the new value, and setting it again from there
  // stops at the test above.
  t.value = value;
  SendMessageW(t.Handle(), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
  if (onClick) onClick(index);
}

}  // namespace kav::forms
