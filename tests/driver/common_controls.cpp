// Reading common controls of another process: their messages take pointers, so the
// structures live in memory allocated inside the target process.
#include <windows.h>
#include <commctrl.h>

#include "tests/driver/gui_driver.h"

namespace guidriver {
namespace {

// Owns a process handle and one block of memory inside the process that owns a window. At returns
// an address that is valid only over there: it may go into messages and structures but must not be
// dereferenced here.
class RemoteBuffer {
 public:
  // If opening the process or allocating fails, address_ stays null; callers have to ask Ok before
  // using the buffer.
  RemoteBuffer(HWND owner, size_t size) : size_(size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(owner, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_) {
      address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
  }
  ~RemoteBuffer() {
    // The memory goes before the handle, which is needed to free it. MEM_RELEASE requires a size
    // of 0.
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  bool Ok() const { return address_ != nullptr; }
  char* At(size_t offset) const { return static_cast<char*>(address_) + offset; }
  // Like Read, refuses a range that ends beyond the block and then transfers nothing.
  bool Write(size_t offset, const void* data, size_t size) const {
    return offset + size <= size_ && WriteProcessMemory(process_, At(offset), data, size, nullptr);
  }
  bool Read(size_t offset, void* data, size_t size) const {
    return offset + size <= size_ && ReadProcessMemory(process_, At(offset), data, size, nullptr);
  }

 private:
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
  size_t size_;
};

constexpr size_t kTextChars = 1024;
constexpr size_t kTextOffset = 256;  // the structure comes first, its text after it
// The structure has bytes 0 to 255 and the text starts at 256; 1024 characters of two bytes make
// 2304 bytes in all.
constexpr size_t kBufferSize = kTextOffset + kTextChars * sizeof(wchar_t);

// Fetches the whole text area and cuts it at the first null, so the control need not say how much
// it wrote. A failed read gives an empty string.
std::wstring ReadText(const RemoteBuffer& buffer) {
  std::wstring text(kTextChars, L'\0');
  if (!buffer.Read(kTextOffset, text.data(), kTextChars * sizeof(wchar_t))) return {};
  text.resize(wcsnlen(text.c_str(), kTextChars));
  return text;
}

// A timeout or failure comes back as -1. Loops over a count then run zero times and tests for > 0
// fail, so callers mostly need no separate error path.
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_ABORTIFHUNG, 2000, &result)) {
    return -1;
  }
  return static_cast<LRESULT>(result);
}

bool TabRect(HWND tab, int index, RECT* rect) {
  RemoteBuffer buffer(tab, kBufferSize);
  return buffer.Ok() && Send(tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(buffer.At(0))) > 0 &&
         buffer.Read(0, rect, sizeof(RECT));
}

}  // namespace

std::vector<std::wstring> TabCaptions(HWND tab, int* selected) {
  std::vector<std::wstring> captions;
  // Asked before the buffer is made, so the selection is reported even when the captions cannot be
  // read. -1 means no selection or no answer.
  if (selected) *selected = static_cast<int>(Send(tab, TCM_GETCURSEL, 0, 0));
  RemoteBuffer buffer(tab, kBufferSize);
  if (!buffer.Ok()) return captions;
  const LRESULT count = Send(tab, TCM_GETITEMCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    // The control writes through this pointer in its own process, so it has to be the remote
    // address.
    item.pszText = reinterpret_cast<wchar_t*>(buffer.At(kTextOffset));
    item.cchTextMax = kTextChars;
    const wchar_t none = 0;
    // Clears the text first; a request that fails then yields an empty caption rather than the one
    // before.
    buffer.Write(kTextOffset, &none, sizeof(none));
    buffer.Write(0, &item, sizeof(item));
    Send(tab, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(buffer.At(0)));
    captions.push_back(ReadText(buffer));
  }
  return captions;
}

bool ClickTab(HWND tab, int index) {
  RECT rect;
  if (!TabRect(tab, index, &rect)) return false;
  // The rectangle is in the tab control's client coordinates, as ClickAt expects.
  ClickAt(tab, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  return true;
}

std::vector<std::wstring> StatusTexts(HWND status) {
  std::vector<std::wstring> texts;
  RemoteBuffer buffer(status, kBufferSize);
  if (!buffer.Ok()) return texts;
  const LRESULT parts = Send(status, SB_GETPARTS, 0, 0);
  for (LRESULT i = 0; i < parts; ++i) {
    // The low word is the length, the high word the drawing style. A failed Send gives 65535 here,
    // which the next test turns into an empty entry.
    const LRESULT length = LOWORD(Send(status, SB_GETTEXTLENGTHW, i, 0));
    // SB_GETTEXTW takes no buffer size, so a text that would not fit has to be skipped: 1023
    // characters and the null just fill the area.
    if (length >= static_cast<LRESULT>(kTextChars)) {
      // The empty entry keeps each index equal to its part number.
      texts.emplace_back();
      continue;
    }
    const wchar_t none = 0;
    buffer.Write(kTextOffset, &none, sizeof(none));
    Send(status, SB_GETTEXTW, i, reinterpret_cast<LPARAM>(buffer.At(kTextOffset)));
    texts.push_back(ReadText(buffer));
  }
  return texts;
}

std::vector<ToolButton> ToolbarButtons(HWND toolbar) {
  std::vector<ToolButton> buttons;
  RemoteBuffer buffer(toolbar, kBufferSize);
  if (!buffer.Ok()) return buttons;
  const LRESULT count = Send(toolbar, TB_BUTTONCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    TBBUTTON button = {};
    // Stops at the first failure instead of skipping, so an index in the result is also the
    // toolbar's index.
    if (Send(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(buffer.At(0))) <= 0 ||
        !buffer.Read(0, &button, sizeof(button))) {
      break;
    }
    ToolButton info{button.idCommand, (button.fsStyle & BTNS_SEP) != 0, {}, {}};
    const wchar_t none = 0;
    buffer.Write(kTextOffset, &none, sizeof(none));
    // The text is asked for by command id, but the rectangle below by index. A button without text
    // answers -1 and keeps an empty string.
    if (Send(toolbar, TB_GETBUTTONTEXTW, button.idCommand,
             reinterpret_cast<LPARAM>(buffer.At(kTextOffset))) > 0) {
      info.text = ReadText(buffer);
    }
    // Reuses offset 0, which is possible because the TBBUTTON has already been copied out.
    if (Send(toolbar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(buffer.At(0))) > 0) {
      buffer.Read(0, &info.rect, sizeof(RECT));
    }
    buttons.push_back(std::move(info));
  }
  return buttons;
}

ListViewContent ReadListView(HWND list) {
  ListViewContent content;
  RemoteBuffer buffer(list, kBufferSize);
  if (!buffer.Ok()) return content;
  const wchar_t none = 0;
  HWND header = reinterpret_cast<HWND>(Send(list, LVM_GETHEADER, 0, 0));
  // Columns are counted in the header control; a list without one gives rows that have no texts.
  const LRESULT columns = header ? Send(header, HDM_GETITEMCOUNT, 0, 0) : 0;
  for (LRESULT c = 0; c < columns; ++c) {
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT;
    column.pszText = reinterpret_cast<wchar_t*>(buffer.At(kTextOffset));
    column.cchTextMax = kTextChars;
    buffer.Write(0, &column, sizeof(column));
    buffer.Write(kTextOffset, &none, sizeof(none));
    Send(list, LVM_GETCOLUMNW, c, reinterpret_cast<LPARAM>(buffer.At(0)));
    content.headers.push_back(ReadText(buffer));
    content.widths.push_back(static_cast<int>(Send(list, LVM_GETCOLUMNWIDTH, c, 0)));
  }
  const LRESULT rows = Send(list, LVM_GETITEMCOUNT, 0, 0);
  for (LRESULT i = 0; i < rows; ++i) {
    ListViewRow row{Send(list, LVM_GETITEMSTATE, i, LVIS_SELECTED) != 0, {}, {}};
    // LVM_GETITEMRECT reads the wanted part from the left field and then overwrites the whole
    // rectangle.
    RECT r = {LVIR_LABEL, 0, 0, 0};
    buffer.Write(0, &r, sizeof(r));
    if (Send(list, LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(buffer.At(0))) > 0) buffer.Read(0, &r, sizeof(r));
    row.centre = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    for (LRESULT c = 0; c < columns; ++c) {
      LVITEMW item = {};
      // The subitem picks the column, 0 being the item's own label; the row travels in wParam.
      item.iSubItem = static_cast<int>(c);
      item.pszText = reinterpret_cast<wchar_t*>(buffer.At(kTextOffset));
      item.cchTextMax = kTextChars;
      // Written anew for each cell, since offset 0 also serves the rectangle.
      buffer.Write(0, &item, sizeof(item));
      buffer.Write(kTextOffset, &none, sizeof(none));
      Send(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(buffer.At(0)));
      row.texts.push_back(ReadText(buffer));
    }
    content.rows.push_back(std::move(row));
  }
  return content;
}

// The header is a child window with its own coordinates, so both the rectangle request and the
// click go to it and not to the list.
bool ClickListViewColumn(HWND list, int column) {
  HWND header = reinterpret_cast<HWND>(Send(list, LVM_GETHEADER, 0, 0));
  RemoteBuffer buffer(list, sizeof(RECT));
  RECT r = {};
  if (!header || !buffer.Ok() || Send(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(buffer.At(0))) <= 0 ||
      !buffer.Read(0, &r, sizeof(r))) {
    return false;
  }
  PostMouse(header, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, 1, 0);
  return true;
}

bool SelectListViewRow(HWND list, int row) {
  RemoteBuffer buffer(list, sizeof(LVITEMW));
  if (!buffer.Ok()) return false;
  LVITEMW item = {};
  // The mask names the bits to change; other state bits of the row stay as they are.
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  return buffer.Write(0, &item, sizeof(item)) &&
         Send(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(buffer.At(0))) > 0;
}

// Separators count towards index, because ToolbarButtons lists them too.
bool ClickToolButton(HWND toolbar, int index) {
  auto buttons = ToolbarButtons(toolbar);
  if (index < 0 || index >= static_cast<int>(buttons.size())) return false;
  const RECT& r = buttons[index].rect;
  ClickAt(toolbar, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  return true;
}

}  // namespace guidriver
