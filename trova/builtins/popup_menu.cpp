/*
 * Turns an item text into a native popup menu, shows it and gives back the chosen item's position.
 * Data runs one way: ParsePopupItems makes a flat list in which children follow their parent,
 * BuildMenu turns that list into nested menu handles, and PopupMenuBuiltin tracks the result. Menu
 * and text stay in one global between calls, so an unchanged text skips parsing and building.
 * Showing and freeing both take the script's ScKeyPopupLock before they touch that global.
 */
#include "trova/builtins/popup_menu.h"

#include <windows.h>

#include "trova/builtins/dialog_frame.h"
#include "trova/common/app_messages.h"
#include "trova/common/strconv.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/eval/evaluator.h"

namespace trova {
namespace {

constexpr int kMaxDepth = 15;

// The one menu of the interpreter, used under the lock shared with SCKEY.
struct TPopupState {
  HMENU menu = nullptr;
  // The text `menu` was built from. It is stored after a successful build, so a malformed list
  // leaves both fields empty and the next call parses again.
  std::wstring text;
};
TPopupState g_popup;

void DestroyPopup() {
  if (g_popup.menu != nullptr) DestroyMenu(g_popup.menu);
  g_popup.menu = nullptr;
  g_popup.text.clear();
}

// Item i has the command id i + 1 (0 is "no choice").
HMENU BuildMenu(const std::vector<TPopupItem>& items) {
  HMENU root = CreatePopupMenu();
  std::vector<HMENU> submenus(items.size(), nullptr);
  for (size_t i = 0; i < items.size(); ++i) {
    const TPopupItem& item = items[i];
    // A parent stands before its children in the list, so its submenu handle already exists here.
    HMENU into = item.parent < 0 ? root : submenus[size_t(item.parent)];
    if (item.opensSubmenu) {
      submenus[i] = CreatePopupMenu();
      // DestroyMenu also frees the submenus attached to a menu, which is why keeping the root
      // handle is enough.
      AppendMenuW(into, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(submenus[i]), item.caption.c_str());
    } else {
      AppendMenuW(into, MF_STRING, UINT_PTR(i + 1), item.caption.c_str());
    }
  }
  return root;
}

// The window that owns the menu while it is shown: the main window on the GUI thread,
// else one of the calling thread made for this showing.
class TMenuOwner {
 public:
  explicit TMenuOwner(TUScript& s) {
    if (OnGuiThread(s)) hwnd_ = ShellOf(s).MainWindowHandle();
    if (hwnd_ == nullptr) {
      hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
      // Marks a window made here, so the destructor leaves the main window alone.
      made_ = true;
    }
  }
  ~TMenuOwner() {
    if (made_ && hwnd_ != nullptr) DestroyWindow(hwnd_);
  }
  TMenuOwner(const TMenuOwner&) = delete;
  TMenuOwner& operator=(const TMenuOwner&) = delete;
  HWND get() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
  bool made_ = false;
};

}  // namespace

bool ParsePopupItems(std::wstring_view text, const std::function<std::wstring(std::wstring_view)>& decode,
                     std::vector<TPopupItem>& items) {
  items.clear();
  // parents[d] is the index of the item whose submenu holds level d. In
  // "File\r{Open\rClose}\rExit", "{Open" sets parents[1] to 0, and "Exit" is back at level 0 with
  // parent -1.
  int parents[kMaxDepth + 1];
  parents[0] = -1;
  int depth = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find(L'\r', pos);
    if (end == std::wstring_view::npos) end = text.size();
    std::wstring piece = decode(TrimView(text.substr(pos, end - pos)));
    pos = end + 1;
    if (piece.empty()) break;
    if (depth < 0) return false;  // more levels were closed than open
    const bool opens = piece.front() == L'{';
    if (opens) piece.erase(0, 1);
    int closes = 0;
    while (!piece.empty() && piece.back() == L'}') {
      piece.pop_back();
      ++closes;
    }
    TPopupItem item;
    item.caption = std::move(piece);
    if (opens) {
      if (items.empty() || depth + 1 > kMaxDepth) return false;
      ++depth;
      parents[depth] = int(items.size()) - 1;
      items.back().opensSubmenu = true;
    }
    item.parent = parents[depth];
    // Closing comes after the parent is taken, because an item ending in "}" still belongs to the
    // level it closes.
    depth -= closes;
    items.push_back(std::move(item));
  }
  return true;
}

int32_t PopupMenuBuiltin(TUScript& s, const std::wstring& text, int32_t x, int32_t y) {
  CsGuard lock(s.ScKeyPopupLock);
  if (text != g_popup.text || g_popup.menu == nullptr) {
    DestroyPopup();
    std::vector<TPopupItem> items;
    if (!ParsePopupItems(text, [&s](std::wstring_view piece) { return DecodeSpecialChars(s, piece); }, items))
      return kPopupMenuFailed;
    g_popup.menu = BuildMenu(items);
    g_popup.text = text;
  }
  if (TestNoBoxMode()) {
    WriteDialogTestLine(L"PopupMenu", s, text, L"-1");
    return -1;
  }
  BringMainWindowToFront(s);
  if (s.Hooks.MessagePump) s.Hooks.MessagePump(s, 20);
  POINT at{x, y};
  if (x == -1 && y == -1) GetCursorPos(&at);
  TMenuOwner owner(s);
  // The owner must be in the foreground, else a click outside would not close the menu.
  SetForegroundWindow(owner.get());
  const int command = int(TrackPopupMenu(g_popup.menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0,
                                         owner.get(), nullptr));
  // The empty message makes the owner's thread switch tasks once more, which Windows needs for the
  // next showing of a menu to work properly.
  PostMessageW(owner.get(), WM_NULL, 0, 0);
  return command > 0 ? command - 1 : -1;
}

void FreePopupMenu(TUScript& s) {
  CsGuard lock(s.ScKeyPopupLock);
  DestroyPopup();
}

}  // namespace trova
