/*
 * Shows a modal box of choices and turns what the user picks into a code or a text. The entry
 * point splits off the message, fixes the mode and puts everything into one form record on its
 * stack; the dialog procedure reaches that record through the window's user data. On creation the
 * box is measured, laid out, filled with controls and made scrollable if too tall. A click, OK,
 * cancel or the timer then writes the choice into the record and ends the dialog. Mode, layout and
 * choice rules are free of windows, so they can be tested alone.
 */
#include "trova/builtins/select_box.h"

#include <commctrl.h>

#include <algorithm>

#include "trova/builtins/dialog_frame.h"
#include "trova/common/app_messages.h"
#include "trova/interp/base/script_raise.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"

namespace trova {
namespace {

// Item i gets control id 200 + i, well clear of IDOK (1) and IDCANCEL (2), so the command handler
// can recover the index by subtraction.
constexpr int kItemIdBase = 200, kListId = 90, kTimerId = 1, kTickMs = 200;
constexpr int kOkWidth = 75, kOkHeight = 25, kProgressHeight = 6, kScrollBarRoom = 20;

// State shared by the entry point and the window messages. It must outlive the dialog, because the
// window keeps only a pointer to it and its controls use the font owned here. Button-like modes
// fill itemControls, Combo and List use list instead. The choice starts as cancelled (-1) and
// stays so unless a handler sets it.
struct TSlctForm {
  TUScript* s = nullptr;
  std::wstring message;
  std::vector<std::wstring> items;
  int32_t options = 0;
  TSlctMode mode = TSlctMode::Buttons;
  int32_t timeoutMs = 0;
  int32_t remainingMs = 0;
  bool atPosition = false;
  int x = 0, y = 0;
  UniqueGdi<HFONT> font;
  std::vector<HWND> itemControls;
  HWND list = nullptr;
  HWND progress = nullptr;
  int scrollPos = 0;
  int scrollMax = 0;
  int pageHeight = 0;
  TSlctChoice choice;
};

// lfHeight is negative when it gives the character height instead of the cell height, hence the
// absolute value. If the font cannot be read, the zeroed structure gives 0.
int FontHeightOf(HFONT font) {
  LOGFONTW lf{};
  GetObjectW(font, sizeof lf, &lf);
  return std::abs(int(lf.lfHeight));
}

TSlctMeasures Measure(const TSlctForm& form) {
  TSlctMeasures m;
  m.fontHeight = FontHeightOf(form.font.get());
  m.listFontHeight = m.fontHeight;
  for (const std::wstring& item : form.items)
    m.widestItem = std::max(m.widestItem, int(TextSize(form.font.get(), item + L"WW").cx));
  // An empty message counts as height 0, so the layout leaves no blank line for it.
  m.label = form.message.empty() ? SIZE{0, 0} : TextSize(form.font.get(), form.message);
  m.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  return m;
}

HWND MakeAt(HWND dlg, const wchar_t* cls, const std::wstring& text, DWORD style, const RECT& r, int id, HFONT font) {
  return MakeControl(dlg, cls, text, style, r.left, r.top, r.right - r.left, r.bottom - r.top, id, font);
}

// Controls are made in item order, so the position in itemControls or in the list is also the
// item's index, which ChosenOnOk relies on.
void MakeItemControls(HWND dlg, TSlctForm& form, const TSlctLayout& layout) {
  HFONT font = form.font.get();
  switch (form.mode) {
    case TSlctMode::Buttons:
    case TSlctMode::Check:
    case TSlctMode::Radio: {
      const DWORD kind = form.mode == TSlctMode::Buttons ? BS_PUSHBUTTON
                         : form.mode == TSlctMode::Check ? BS_AUTOCHECKBOX
                                                         : BS_AUTORADIOBUTTON;
      // WS_GROUP on the first item opens the group within which arrow keys move and automatic
      // radio buttons clear each other.
      for (size_t i = 0; i < form.items.size(); ++i)
        form.itemControls.push_back(MakeAt(dlg, L"BUTTON", form.items[i], kind | WS_TABSTOP | (i == 0 ? WS_GROUP : 0),
                                           layout.items[i], kItemIdBase + int(i), font));
      // One radio button is checked from the start, so OK pressed at once yields item 0 instead of
      // an empty choice.
      if (form.mode == TSlctMode::Radio && !form.itemControls.empty())
        SendMessageW(form.itemControls[0], BM_SETCHECK, BST_CHECKED, 0);
      break;
    }
    case TSlctMode::Combo: {
      RECT r = layout.list;
      // A combo box's height includes its dropped-down part; with the layout's one-line height
      // alone the list would have no room to open.
      r.bottom += 200;  // room for the dropped-down list
      form.list = MakeAt(dlg, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, r, kListId, font);
      for (const std::wstring& item : form.items) SendMessageW(form.list, CB_ADDSTRING, 0, LPARAM(item.c_str()));
      SendMessageW(form.list, CB_SETCURSEL, 0, 0);
      break;
    }
    case TSlctMode::List: {
      // LBS_NOINTEGRALHEIGHT keeps the exact height of the layout; otherwise the list box would
      // shrink to whole rows and no longer match the space above OK.
      form.list = MakeAt(dlg, L"LISTBOX", L"",
                         LBS_MULTIPLESEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                         layout.list, kListId, font);
      for (const std::wstring& item : form.items) SendMessageW(form.list, LB_ADDSTRING, 0, LPARAM(item.c_str()));
      SendMessageW(form.list, LB_SETCARETINDEX, 0, FALSE);
      break;
    }
  }
}

// Does nothing when the content fits, which leaves scrollMax at 0, the sign for the wheel handler
// that there is nothing to scroll.
void SetUpScrolling(HWND dlg, TSlctForm& form, const TSlctLayout& layout) {
  if (layout.contentHeight <= layout.clientHeight) return;
  SetWindowLongPtrW(dlg, GWL_STYLE, GetWindowLongPtrW(dlg, GWL_STYLE) | WS_VSCROLL);
  form.scrollMax = layout.contentHeight;
  form.pageHeight = layout.clientHeight;
  // The range ends at content - 1 because Windows subtracts the page less one from it. Content
  // 1206 and page 691 give a last position of 1205 - 690 = 515, the same limit ScrollTo computes
  // as 1206 - 691.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, layout.contentHeight - 1, UINT(layout.clientHeight), 0, 0};
  SetScrollInfo(dlg, SB_VERT, &si, FALSE);
  // A changed style shows only after the frame is recalculated. The new scroll bar then takes
  // width from the client area, so the client size is set once more.
  SetWindowPos(dlg, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  SetClientSize(dlg, layout.clientWidth, layout.clientHeight);
}

void ScrollTo(HWND dlg, TSlctForm& form, int pos) {
  // Clamping here lets callers pass any position, such as one page past the end.
  pos = std::clamp(pos, 0, std::max(0, form.scrollMax - form.pageHeight));
  if (pos == form.scrollPos) return;
  // The child controls move by old minus new position: going from 0 to 40 shifts them 40 pixels
  // up. scrollPos must still hold the old value at this point.
  ScrollWindowEx(dlg, 0, form.scrollPos - pos, nullptr, nullptr, nullptr, nullptr,
                 SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  form.scrollPos = pos;
  SetScrollPos(dlg, SB_VERT, pos, TRUE);
}

// The order matters: the font is needed for measuring, the measures for the layout, and the layout
// for the controls. Placement comes after scrolling is set up, when the outer size is final.
void BuildSelectBox(HWND dlg, TSlctForm& form) {
  TUScript& s = *form.s;
  SetWindowTextW(dlg, DialogCaption(s).c_str());
  form.font = MakeDialogFont(s, 9);
  const TSlctMeasures m = Measure(form);
  const TSlctLayout layout = LayoutSlctBox(form.mode, form.items.size(), m);
  SetClientSize(dlg, layout.clientWidth, layout.clientHeight);
  if (!form.message.empty())
    MakeControl(dlg, L"STATIC", form.message, SS_NOPREFIX | SS_LEFTNOWORDWRAP, 8, 8, m.label.cx + 1, m.label.cy, -1,
                form.font.get());
  MakeItemControls(dlg, form, layout);
  // The layout leaves this rectangle empty in Buttons mode, where a click on an item already
  // answers the box.
  if (layout.ok.right > layout.ok.left) {
    MakeAt(dlg, L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, layout.ok, IDOK, form.font.get());
    SendMessageW(dlg, DM_SETDEFID, IDOK, 0);
  }
  // The bar counts in milliseconds and starts full; each timer tick lowers it by 200, so a timeout
  // of 1 s ends on the fifth tick.
  if (form.timeoutMs > 0) {
    form.progress = MakeControl(dlg, PROGRESS_CLASSW, L"", PBS_SMOOTH, 0, layout.clientHeight - kProgressHeight,
                                layout.clientWidth, kProgressHeight, -1, nullptr);
    SendMessageW(form.progress, PBM_SETRANGE32, 0, form.timeoutMs);
    SendMessageW(form.progress, PBM_SETPOS, WPARAM(form.timeoutMs), 0);
    form.remainingMs = form.timeoutMs;
    SetTimer(dlg, kTimerId, kTickMs, nullptr);
  }
  SetUpScrolling(dlg, form, layout);
  PlaceDialog(s, dlg, form.atPosition, form.x, form.y);
  SetWindowPos(dlg, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

std::vector<int> ChosenOnOk(const TSlctForm& form) {
  std::vector<int> chosen;
  // Combo and List have no item controls, so this loop is empty for them. Going through the
  // indexes upwards gives the ascending order that CollectSlctChoice expects.
  for (size_t i = 0; i < form.itemControls.size(); ++i)
    if (SendMessageW(form.itemControls[i], BM_GETCHECK, 0, 0) == BST_CHECKED) chosen.push_back(int(i));
  if (form.mode == TSlctMode::Combo) {
    const LRESULT selected = SendMessageW(form.list, CB_GETCURSEL, 0, 0);
    // With no selection the combo box answers CB_ERR (-1), which leaves the choice empty.
    if (selected >= 0) chosen.push_back(int(selected));
  } else if (form.mode == TSlctMode::List) {
    for (size_t i = 0; i < form.items.size(); ++i)
      if (SendMessageW(form.list, LB_GETSEL, i, 0) > 0) chosen.push_back(int(i));
  }
  return chosen;
}

INT_PTR CALLBACK SelectBoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* form = reinterpret_cast<TSlctForm*>(GetWindowLongPtrW(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      // The pointer is stored before the box is built, since creating controls already sends
      // messages here. Messages arriving earlier find null, which the handlers that use the form
      // check for.
      SetWindowLongPtrW(dlg, DWLP_USER, lParam);
      BuildSelectBox(dlg, *reinterpret_cast<TSlctForm*>(lParam));
      return TRUE;
    // Check boxes and radio buttons ask for their colours through this message too. A dialog
    // procedure returns the brush directly here, and a system colour brush must not be deleted.
    case WM_CTLCOLORSTATIC:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_TIMER:
      if (form == nullptr || wParam != kTimerId) return FALSE;
      form->remainingMs = std::max(0, form->remainingMs - kTickMs);
      SendMessageW(form->progress, PBM_SETPOS, WPARAM(form->remainingMs), 0);
      if (form->remainingMs == 0) {
        KillTimer(dlg, kTimerId);
        // A timeout gives code 0 and no text, distinct from a cancel, which gives -1.
        form->choice = TSlctChoice{0, L""};
        EndDialog(dlg, IDOK);
      }
      return TRUE;
    case WM_VSCROLL: {
      if (form == nullptr) return FALSE;
      int pos = form->scrollPos;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: pos -= 20; break;
        case SB_LINEDOWN: pos += 20; break;
        case SB_PAGEUP: pos -= form->pageHeight; break;
        case SB_PAGEDOWN: pos += form->pageHeight; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: pos = HIWORD(wParam); break;
        default: break;
      }
      ScrollTo(dlg, *form, pos);
      return TRUE;
    }
    case WM_MOUSEWHEEL:
      if (form == nullptr || form->scrollMax == 0) return FALSE;
      // One wheel notch is 120, so it moves the content 60 pixels; turning away from the user is
      // positive and scrolls up.
      ScrollTo(dlg, *form, form->scrollPos - GET_WHEEL_DELTA_WPARAM(wParam) / 2);
      return TRUE;
    case WM_COMMAND: {
      if (form == nullptr) return FALSE;
      const int id = LOWORD(wParam);
      if (id == IDCANCEL) {
        form->choice = TSlctChoice{};
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      // In Buttons mode IDOK, which Enter can send even without an OK button, falls through and
      // leaves the box open.
      if (id == IDOK && form->mode != TSlctMode::Buttons) {
        form->choice = CollectSlctChoice(form->options, ChosenOnOk(*form), form->items);
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (form->mode == TSlctMode::Buttons && id >= kItemIdBase && size_t(id - kItemIdBase) < form->items.size() &&
          HIWORD(wParam) == BN_CLICKED) {
        form->choice = CollectSlctChoice(form->options, {id - kItemIdBase}, form->items);
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

// A user pressing Enter at once: the first button, or OK with the initial state.
TSlctChoice EnterChoice(TSlctMode mode, int32_t options, const std::vector<std::wstring>& items) {
  std::vector<int> chosen;
  if ((mode == TSlctMode::Buttons || mode == TSlctMode::Radio || mode == TSlctMode::Combo) && !items.empty())
    chosen.push_back(0);
  // Without a single button there is nothing for Enter to press, so the result is the cancelled
  // one. Check and List get here with nothing chosen and yield 0 or an empty text.
  if (mode == TSlctMode::Buttons && items.empty()) return TSlctChoice{};
  return CollectSlctChoice(options, chosen, items);
}

}  // namespace

// When several mode bits are set, the first test wins: Check and Radio together (6) give Check.
// The button bit is never tested, because Buttons is what remains.
TSlctMode SlctModeOf(int32_t options) {
  if (options & kSlctChk) return TSlctMode::Check;
  if (options & kSlctRdo) return TSlctMode::Radio;
  if (options & kSlctCmb) return TSlctMode::Combo;
  if (options & kSlctLst) return TSlctMode::List;
  return TSlctMode::Buttons;
}

TSlctChoice CollectSlctChoice(int32_t options, const std::vector<int>& chosen, const std::vector<std::wstring>& items) {
  TSlctChoice choice{0, L""};
  const bool asText = (options & (kSlctStr | kSlctNum)) != 0;
  for (int i : chosen) {
    if (!asText) {
      // Item i adds 2 to the power i, so items 0 and 2 give 1 + 4 = 5. Stopping at bit 30 keeps
      // the sum within a positive int32_t, so no mask can look like the cancel code -1.
      if (i < 31) choice.code += int32_t(1u << i);
      continue;
    }
    if (!choice.text.empty()) choice.text += L'\t';
    // The text bit wins over the number bit when both are set, so captions are joined, not
    // indexes.
    choice.text += (options & kSlctStr) ? items[size_t(i)] : std::to_wstring(i);
  }
  return choice;
}

Value SlctResultValue(int32_t options, const TSlctChoice& choice) {
  // Cancel is tested first, so it comes back as the integer -1 even in the text modes.
  if (choice.code == -1) return Value::Int32(-1);
  if (!(options & (kSlctStr | kSlctNum))) return Value::Int32(choice.code);
  // An empty text, as after a timeout, and several choices joined by TAB stay text; only a single
  // entry goes on to be read as a number.
  if (!(options & kSlctNum) || choice.text.empty() || choice.text.find(L'\t') != std::wstring::npos)
    return Value::Str(choice.text);
  const std::wstring& t = choice.text;
  size_t digits = t[0] == L'-' || t[0] == L'+' ? 1 : 0;
  int64_t value = 0;
  // At most ten digits are accepted, so the 64-bit sum cannot overflow before the range test;
  // "2147483648" passes here and is refused there. A sign alone has no digits and fails.
  bool ok = digits < t.size() && t.size() - digits <= 10;
  for (size_t i = digits; ok && i < t.size(); ++i) {
    ok = t[i] >= L'0' && t[i] <= L'9';
    value = value * 10 + (t[i] - L'0');
  }
  if (t[0] == L'-') value = -value;
  if (!ok || value < INT32_MIN || value > INT32_MAX) throw ScriptRaise(L"'" + t + L"' is not a valid integer value");
  return Value::Int32(int32_t(value));
}

TSlctLayout LayoutSlctBox(TSlctMode mode, size_t itemCount, const TSlctMeasures& m) {
  TSlctLayout layout;
  const int h = 2 * m.fontHeight, p = h + 5, n = int(itemCount), L = int(m.label.cy);
  int w = std::max(160, m.widestItem);
  layout.clientWidth = w + 20;
  // A long message widens the box and its items: a 300 pixel label gives a client width of 316 and
  // items of 296.
  if (layout.clientWidth < m.label.cx + 16) {
    layout.clientWidth = int(m.label.cx) + 16;
    w = layout.clientWidth - 20;
  }
  layout.itemHeight = h;
  layout.itemWidth = w;
  const int limit90 = m.screenHeight * 9 / 10;
  // The lambda reads the client width when it is called, so it includes the 10 pixels added for
  // lists but not the scroll bar room added at the end.
  auto centredOk = [&](int top) {
    const int left = (layout.clientWidth - kOkWidth) / 2;
    return RECT{left, top, left + kOkWidth, top + kOkHeight};
  };
  switch (mode) {
    case TSlctMode::Check:
    case TSlctMode::Radio:
      layout.contentHeight = n * p + L + 58;
      layout.ok = centredOk(n * p + L + 20);
      for (int i = 0; i < n; ++i) layout.items.push_back(RECT{10, i * p + L + 15, 10 + w, i * p + L + 15 + h});
      break;
    case TSlctMode::Combo:
    case TSlctMode::List: {
      layout.clientWidth += 10;
      int listHeight = h;
      if (mode == TSlctMode::List)
        listHeight = std::min(std::max((n + 1) * m.listFontHeight, 100), m.screenHeight / 2);
      layout.list = RECT{10, L + 15, 10 + w + 10, L + 15 + listHeight};
      layout.contentHeight = L + p + listHeight + 36;
      layout.ok = centredOk(L + p + listHeight);
      break;
    }
    case TSlctMode::Buttons:
      layout.contentHeight = n * p + L + 32;
      for (int i = 0; i < n; ++i) layout.items.push_back(RECT{10, i * p + L + 20, 10 + w, i * p + L + 20 + h});
      break;
  }
  layout.clientHeight = layout.contentHeight;
  // Only the button-like modes are cut to 90 % of the screen and scroll as a whole; lists scroll
  // inside their own control.
  if (mode != TSlctMode::Combo && mode != TSlctMode::List) layout.clientHeight = std::min(layout.contentHeight, limit90);
  if (layout.contentHeight > layout.clientHeight) layout.clientWidth += kScrollBarRoom;
  return layout;
}

TSlctChoice SlctBoxBuiltin(TUScript& s, std::vector<std::wstring> items, int32_t options, int32_t timeout,
                           bool atPosition, int32_t x, int32_t y) {
  TSlctForm form;
  form.s = &s;
  if (!items.empty()) {
    form.message = std::move(items.front());
    items.erase(items.begin());
  }
  // The cut comes after the message is taken off, so 31 real items remain. Text and index modes
  // keep them all.
  if (!(options & (kSlctStr | kSlctNum)) && items.size() > kSlctMaskItems) items.resize(kSlctMaskItems);
  form.items = std::move(items);
  form.options = options;
  form.mode = SlctModeOf(options);
  // In this mode no window opens: the answer is computed as if Enter were pressed, and written to
  // the test line.
  if (TestNoBoxMode()) {
    const TSlctChoice choice = EnterChoice(form.mode, options, form.items);
    WriteDialogTestLine(L"SlctBox", s, form.message,
                        choice.code == 0 && !choice.text.empty() ? choice.text : std::to_wstring(choice.code));
    return choice;
  }
  // Seconds become milliseconds; above 2147483 the product would overflow, so the largest value is
  // used. Zero or less means no timeout.
  form.timeoutMs = timeout > 0 ? (timeout > INT32_MAX / 1000 ? INT32_MAX : timeout * 1000) : 0;
  form.atPosition = atPosition;
  form.x = x;
  form.y = y;
  BringMainWindowToFront(s);
  // The progress bar's window class must be registered before the dialog creates that control.
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&icc);
  TDialogInputLock lock(s);
  RunModalDialog(DialogOwner(s), &SelectBoxProc, reinterpret_cast<LPARAM>(&form));
  return form.choice;
}

}  // namespace trova
