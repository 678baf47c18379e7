// The script message box TUmsgDlg_trova: a free combination of seven buttons, optional
// links made of web and mail addresses, an optional position. MSGBOX and the error
// reports of the interpreter show it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trova {

class TUScript;

// Button codes (BTN_ constants), in the row's left-to-right order.
constexpr int32_t kBtnYes = 4, kBtnNo = 8, kBtnOk = 1, kBtnCancel = 2, kBtnAbort = 16, kBtnRetry = 32,
                  kBtnIgnore = 64;
constexpr int32_t kMsgBoxRowOrder[7] = {kBtnYes, kBtnNo, kBtnOk, kBtnCancel, kBtnAbort, kBtnRetry, kBtnIgnore};

// Texts longer than this are cut and end in "...".
constexpr size_t kMsgBoxTextLimit = 64000;
std::wstring CutMsgBoxText(std::wstring_view text);

struct TMsgBoxButtonPlace {
  int32_t code = 0;
  int left = 0;
};
// Client size and button row of a box whose label measures `label`; the buttons of the
// mask in row order with their left edges (top: client height - 33). defaultsKept: Yes,
// No, OK and Cancel stay default buttons (no focus code given).
struct TMsgBoxLayout {
  int clientWidth = 0;
  int clientHeight = 0;
  std::vector<TMsgBoxButtonPlace> buttons;
  bool defaultsKept = true;
};
TMsgBoxLayout LayoutMsgBox(SIZE label, int32_t buttons, int32_t focus);

// One link label: its caption, the text line it stands on and its left edge in pixels
// from the label's left.
struct TLinkPlace {
  std::wstring caption;
  int line = 0;
  int left = 0;
};
// Normalises the line breaks of the label text to CR LF and makes a link of every
// "http://", "https://" and "mailto:" address; TABs of a line holding a link are expanded
// to spaces and each link's first letter is capitalised, as the label then shows it.
// `width` measures a line's pixel width.
std::vector<TLinkPlace> MakeMsgBoxLinks(std::wstring& text,
                                        const std::function<int(std::wstring_view)>& width);

// The button a user pressing Enter at once gets: the focus button when shown, else the
// first of Yes, No, OK and Cancel shown, else the first button of the row.
int32_t MsgBoxEnterAnswer(int32_t buttons, int32_t focus);

// Shows the box and returns the pressed button's code (2 for Esc and the close box).
// Buttons below 1 count as OK; x and y both -1 centre the box; focus 0 for none.
int32_t ShowMsgBox(TUScript& s, const std::wstring& text, int32_t buttons, int32_t x, int32_t y,
                   int32_t focus, bool links);

}  // namespace trova
