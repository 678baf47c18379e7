// POPUPMENU's context menu: items separated by CR, "{" opening a submenu under the item
// before, trailing "}" closing levels. The menu is kept and rebuilt only when the item
// text changes; the end of a run frees it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trova {

class TUScript;

constexpr int32_t kPopupMenuFailed = -999999;

struct TPopupItem {
  std::wstring caption;
  int parent = -1;  // index of the item whose submenu holds it; -1 for the top level
  bool opensSubmenu = false;
};
// The items of a CR-separated list (each piece trimmed, special characters decoded by
// `decode`; an empty piece ends the list). False for a malformed list: a "{" on the
// first item, a 16th open level, more levels closed than open before a following item.
bool ParsePopupItems(std::wstring_view text, const std::function<std::wstring(std::wstring_view)>& decode,
                     std::vector<TPopupItem>& items);

// Builds the menu (when the text changed) and shows it at (x, y), or at the mouse pointer
// when both are -1. The chosen item's position, -1 without a choice, kPopupMenuFailed
// for a malformed list.
int32_t PopupMenuBuiltin(TUScript& s, const std::wstring& text, int32_t x, int32_t y);

// The end of a run: the menu is freed.
void FreePopupMenu(TUScript& s);

}  // namespace trova
