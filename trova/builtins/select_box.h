// The select box TUslctBox_trova of SLCTBOX: items as a column of buttons, check boxes,
// radio buttons, a drop-down list or a multi-select list, an optional timeout shown as a
// shrinking bar, and the choice as a bit mask, texts or indexes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "trova/common/value.h"

namespace trova {

class TUScript;

constexpr int32_t kSlctBtn = 1, kSlctChk = 2, kSlctRdo = 4, kSlctCmb = 8, kSlctLst = 16, kSlctStr = 64,
                  kSlctNum = 128;
// Items beyond this are dropped in the bit-mask modes.
constexpr size_t kSlctMaskItems = 31;

enum class TSlctMode { Buttons, Check, Radio, Combo, List };
TSlctMode SlctModeOf(int32_t options);

// What the box returns before it is read: the code (-1 cancelled) and the text.
struct TSlctChoice {
  int32_t code = -1;
  std::wstring text;
};
// The choice of the chosen item indexes (ascending): their bits, or their captions
// (SLCT_STR) or indexes (SLCT_NUM) joined by TAB.
TSlctChoice CollectSlctChoice(int32_t options, const std::vector<int>& chosen,
                              const std::vector<std::wstring>& items);
// SLCTBOX's value: -1 when cancelled, the code without SLCT_STR and SLCT_NUM, else the
// text (with SLCT_NUM a single one as an integer). Raises for a text that is no integer.
Value SlctResultValue(int32_t options, const TSlctChoice& choice);

// Client layout of the box.
struct TSlctLayout {
  int clientWidth = 0;
  int clientHeight = 0;  // the visible client height (90 % or half-screen limits applied)
  int contentHeight = 0; // the height the content needs
  int itemHeight = 0;    // h: 2 x the font height
  int itemWidth = 0;
  std::vector<RECT> items;  // buttons, check boxes or radio buttons
  RECT list{};              // drop-down list or list box
  RECT ok{};                // empty without an OK button
};
struct TSlctMeasures {
  int fontHeight = 12;       // absolute font height of the form
  int listFontHeight = 12;   // of the list box
  int widestItem = 0;        // pixel width of the widest item followed by "WW"
  SIZE label{};              // the message label (height 0 without a message)
  int screenHeight = 768;
};
TSlctLayout LayoutSlctBox(TSlctMode mode, size_t itemCount, const TSlctMeasures& m);

// The box: items[0] is the message, the rest the items; at (x, y) when atPosition.
TSlctChoice SlctBoxBuiltin(TUScript& s, std::vector<std::wstring> items, int32_t options, int32_t timeout,
                           bool atPosition, int32_t x, int32_t y);

}  // namespace trova
