// List box, combo box, picture box and tab strip of the control layer.
#include "kavassist/forms/controls.h"

#include <commctrl.h>

#include "kavassist/forms/twips.h"

namespace kav::forms {
namespace {

// Serves both list and combo boxes, whose length and text messages work alike. A bad index gives a
// negative length and so an empty string. The length excludes the terminator, hence the extra
// character, which the final resize removes.
std::wstring ItemText(HWND hwnd, UINT lengthMessage, UINT textMessage, int index) {
  const LRESULT length = SendMessageW(hwnd, lengthMessage, index, 0);
  if (length < 0) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied = SendMessageW(hwnd, textMessage, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

}  // namespace

// ---- list box ----

bool ListBox::Create(HWND parent, const Place& place, int id, bool multiSelect, bool sorted) {
  // Kept because later methods choose their messages by these flags; they must match the styles
  // set below.
  multi_ = multiSelect;
  sorted_ = sorted;
  DWORD style = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  if (multiSelect) style |= LBS_EXTENDEDSEL;
  if (sorted) style |= LBS_SORT;
  if (!Control::Create(parent, L"LISTBOX", L"", style, WS_EX_CLIENTEDGE, place, id)) return false;
  // Mouse watching is decided here, so onMouseDown has to be assigned before Create to be noticed
  // by this check.
  if (onMouseDown) WatchMouse();
  return true;
}

namespace {

LRESULT CALLBACK ListMouseProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data) {
  auto* list = reinterpret_cast<ListBox*>(data);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // Runs before the list box handles the press, so the handler still sees the old current row
      // and selection.
      if (list->onMouseDown) list->onMouseDown(MouseEventOf(message, wParam, lParam));
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, ListMouseProc, 2);
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

// The subclass holds this object's address, so the object must not move while the window lives.
// The id 2 must match the one used for removal.
void ListBox::WatchMouse() { SetWindowSubclass(hwnd_, ListMouseProc, 2, reinterpret_cast<DWORD_PTR>(this)); }

// The window can outlive the object; without the removal, the next mouse press would use a
// dangling pointer.
ListBox::~ListBox() {
  if (hwnd_ && IsWindow(hwnd_)) RemoveWindowSubclass(hwnd_, ListMouseProc, 2);
}

int ListBox::ListCount() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETCOUNT, 0, 0)); }

std::wstring ListBox::List(int index) const {
  return ItemText(hwnd_, LB_GETTEXTLEN, LB_GETTEXT, index);
}

// A list box has no message to replace a row's text, so the row is deleted and inserted again at
// the same index. That loses its selection, which is read beforehand and put back afterwards. None
// of these messages makes the list box report a selection change, so onClick stays quiet.
void ListBox::SetList(int index, const std::wstring& text) {
  if (index < 0 || index >= ListCount()) return;
  const bool wasSelected = Selected(index);
  SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(hwnd_, LB_DELETESTRING, index, 0);
  SendMessageW(hwnd_, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str()));
  if (multi_) {
    SendMessageW(hwnd_, LB_SETSEL, wasSelected, index);
    if (listIndex_ >= 0) SendMessageW(hwnd_, LB_SETCARETINDEX, listIndex_, FALSE);
  } else if (listIndex_ >= 0) {
    SendMessageW(hwnd_, LB_SETCURSEL, listIndex_, 0);
  }
  SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
  // Turning redraw back on does not repaint by itself.
  InvalidateRect(hwnd_, nullptr, TRUE);
  Fire(onItemsChanged);
}

void ListBox::AddItem(const std::wstring& text, int index) {
  // A sorted list places an appended row by its text, as the form runtime does.
  const bool byText = sorted_ && index < 0;
  const LRESULT at = SendMessageW(hwnd_, byText ? LB_ADDSTRING : LB_INSERTSTRING, byText ? 0 : index,
                                  reinterpret_cast<LPARAM>(text.c_str()));
  // Keeps the same row current when one is inserted at or above it: with row 1 current, an insert
  // at 0 moves the index to 2. A plain append lands below and changes nothing, and a failed insert
  // returns a negative position.
  if ((byText || index >= 0) && at >= 0 && at <= listIndex_) ++listIndex_;
  Fire(onItemsChanged);
}

void ListBox::RemoveItem(int index) {
  if (index < 0 || index >= ListCount()) return;
  SendMessageW(hwnd_, LB_DELETESTRING, index, 0);
  // As the form runtime: removing the current row leaves no current row.
  if (index == listIndex_) {
    listIndex_ = -1;
  } else if (index < listIndex_) {
    // With row 2 current, removing row 0 leaves the same row current at index 1.
    --listIndex_;
  }
  Fire(onItemsChanged);
}

void ListBox::Clear() {
  SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
  listIndex_ = -1;
  Fire(onItemsChanged);
}

// Accepts -1 for no current row up to the last index; other values and the present index are
// ignored. The index is stored before the handler runs, so a handler that reads it or sets it
// again sees the new value and does not loop.
void ListBox::SetListIndex(int index) {
  if (index < -1 || index >= ListCount()) return;
  if (index == listIndex_) return;
  listIndex_ = index;
  if (multi_) {
    // In a multi-select list, -1 only forgets the current row; the selected rows stay selected.
    if (index >= 0) {
      SendMessageW(hwnd_, LB_SETCARETINDEX, index, FALSE);
      SendMessageW(hwnd_, LB_SETSEL, TRUE, index);
    }
  } else {
    SendMessageW(hwnd_, LB_SETCURSEL, index, 0);
  }
  Fire(onClick);
}

bool ListBox::Selected(int index) const {
  // The message returns a negative value for a bad index, which counts as not selected.
  return SendMessageW(hwnd_, LB_GETSEL, index, 0) > 0;
}

void ListBox::SetSelected(int index, bool selected) {
  if (index < 0 || index >= ListCount() || Selected(index) == selected) return;
  if (multi_) {
    SendMessageW(hwnd_, LB_SETSEL, selected, index);
    // The current row is left alone here, because selection and current row are separate in a
    // multi-select list.
    Fire(onClick);
  } else {
    SetListIndex(selected ? index : -1);
    // SetListIndex returns early when no row is current by its own record, so the window's
    // selection is cleared directly as well.
    if (!selected) SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
}

// Handles the user's changes; changes from code do not come this way, so each is reported once.
void ListBox::OnCommand(WORD code) {
  if (code == LBN_SELCHANGE) {
    listIndex_ = static_cast<int>(
        SendMessageW(hwnd_, multi_ ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
    // An empty list can report caret row 0, which is not below a count of 0 and so becomes -1.
    if (listIndex_ >= ListCount()) listIndex_ = -1;
    Fire(onClick);
  } else if (code == LBN_DBLCLK) {
    Fire(onDblClick);
  }
}

// ---- combo box ----

bool ComboBox::Create(HWND parent, const Place& place, int id, bool editable) {
  // The height is the dropped-down list's.
  Place dropped = place;
  // A place 300 twips high gives 2400 for the box and its list together; the closed part gets its
  // height from the font.
  dropped.height = place.height * 8;
  return Control::Create(parent, L"COMBOBOX", L"",
                         WS_VISIBLE | WS_TABSTOP | WS_VSCROLL |
                             (editable ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST),
                         0, dropped, id);
}

int ComboBox::ListCount() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCOUNT, 0, 0)); }

std::wstring ComboBox::List(int index) const {
  return ItemText(hwnd_, CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
}

std::wstring ComboBox::Text() const {
  const int length = GetWindowTextLengthW(hwnd_);
  std::wstring text(length + 1, L'\0');
  text.resize(GetWindowTextW(hwnd_, text.data(), length + 1));
  return text;
}

void ComboBox::AddItem(const std::wstring& text, int index) {
  // An index of -1 appends the row, since the box is created without a sorting style.
  SendMessageW(hwnd_, CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str()));
}

void ComboBox::RemoveItem(int index) { SendMessageW(hwnd_, CB_DELETESTRING, index, 0); }
void ComboBox::Clear() { SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0); }
// Asked from the window each time, unlike the list box, which keeps its own index. The result is
// -1 when nothing is selected.
int ComboBox::ListIndex() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)); }

void ComboBox::SetListIndex(int index) {
  if (index < -1 || index >= ListCount() || index == ListIndex()) return;
  // The message sends no CBN_SELCHANGE, so the handler has to be run here.
  SendMessageW(hwnd_, CB_SETCURSEL, index, 0);
  Fire(onClick);
}

void ComboBox::OnCommand(WORD code) {
  if (code == CBN_SELCHANGE) Fire(onClick);
}

// ---- picture box ----

bool PictureBox::Create(HWND parent, const Place& place, int id) {
  // SS_NOTIFY is what makes a static control send STN_CLICKED; without it onClick would never run.
  return Control::Create(parent, L"STATIC", L"",
                         WS_VISIBLE | SS_ICON | SS_NOTIFY | SS_REALSIZECONTROL | SS_CENTERIMAGE,
                         WS_EX_CLIENTEDGE, place, id);
}

// Takes ownership of the icon. The new one is set before the old one is destroyed, so the window
// never shows a destroyed handle. Null empties the box.
void PictureBox::SetIcon(HICON icon) {
  SendMessageW(hwnd_, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  if (icon_) DestroyIcon(icon_);
  icon_ = icon;
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void PictureBox::OnCommand(WORD code) {
  if (code == STN_CLICKED) Fire(onClick);
}

PictureBox::~PictureBox() {
  if (icon_) DestroyIcon(icon_);
}

// ---- tab strip ----

bool TabStrip::Create(HWND parent, const Place& place, int id,
                      const std::vector<std::wstring>& captions, int firstPageId) {
  // WS_CLIPSIBLINGS stops the strip from painting over the pages, which are its siblings.
  if (!Control::Create(parent, WC_TABCONTROLW, L"", WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0,
                       place, id)) {
    return false;
  }
  for (size_t i = 0; i < captions.size(); ++i) {
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(captions[i].c_str());
    SendMessageW(hwnd_, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  // Pages are siblings of the strip placed over its display area.
  RECT area;
  GetWindowRect(hwnd_, &area);
  // The rectangle goes from screen to parent coordinates, because pages are placed in the parent.
  // TCM_ADJUSTRECT with FALSE then cuts it down from the whole strip to the area below the tabs.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
  SendMessageW(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  const Twips& t = Twips::Screen();
  const Place pagePlace{t.TwipsX(area.left), t.TwipsY(area.top), t.TwipsX(area.right - area.left),
                        t.TwipsY(area.bottom - area.top)};
  for (size_t i = 0; i < captions.size(); ++i) {
    auto page = std::make_unique<Container>();
    // Page ids run on from the first: 100 with three captions gives 100, 101 and 102. A failure
    // leaves the pages made so far in place.
    if (!page->Create(parent, L"", pagePlace, firstPageId + static_cast<int>(i), false)) return false;
    // Each page starts hidden and appears only through ShowPage.
    page->SetVisible(false);
    // Raised above the strip, which would otherwise cover it.
    SetWindowPos(page->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    pages_.push_back(std::move(page));
  }
  return true;
}

// An index outside the pages hides them all.
void TabStrip::ShowPage(int index) {
  for (int i = 0; i < PageCount(); ++i) pages_[i]->SetVisible(i == index);
}

// TCM_SETCURSEL sends no TCN_SELCHANGE, so the page switch and the handler call are done here.
// Storing the tab first makes a repeated call from the handler do nothing.
void TabStrip::SetTab(int index) {
  if (index < 0 || index >= PageCount() || index == tab_) return;
  tab_ = index;
  SendMessageW(hwnd_, TCM_SETCURSEL, index, 0);
  ShowPage(index);
  if (onClick) onClick(index);
}

bool TabStrip::OnNotify(NMHDR* header, LRESULT* result) {
  if (header->code != TCN_SELCHANGE) return false;
  const int index = static_cast<int>(SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0));
  // The strip has already switched when this arrives; the comparison keeps a tab that is already
  // shown from being reported again.
  if (index != tab_) {
    tab_ = index;
    ShowPage(index);
    if (onClick) onClick(index);
  }
  *result = 0;
  return true;
}

}  // namespace kav::forms
