/*
 * Shows a message box with a chosen set of buttons and, if asked, clickable web and mail
 * addresses. ShowMsgBox first lets a hook or the no-box mode answer; otherwise it fills a
 * TMsgBoxForm and runs the dialog, whose procedure builds the controls from that form. Links are
 * found before anything is measured, because the search rewrites the text. Buttons travel as bits
 * of a mask, and the kButtons table translates between those bits, control ids and captions.
 */
#include "trova/builtins/msgbox_dialog.h"

#include <shellapi.h>

#include <algorithm>

#include "trova/builtins/dialog_frame.h"
#include "trova/common/app_messages.h"
#include "trova/common/paths.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"

namespace trova {
namespace {

constexpr int kLabelLeft = 16, kLabelTop = 10, kPanelHeight = 33, kButtonWidth = 73, kButtonHeight = 25;
// Link labels take ids from here up, clear of the button ids, so a command can be told apart by
// its id alone.
constexpr int kLinkIdBase = 1000;

struct TButtonKind {
  int32_t code;
  int id;  // the control id: the system's dialog result of the same meaning
  const wchar_t* english;
  const wchar_t* japanese;
};
constexpr TButtonKind kButtons[7] = {
    {kBtnYes, IDYES, L"Yes", L"\u306f\u3044(&Y)"},
    {kBtnNo, IDNO, L"No", L"\u3044\u3044\u3048(&N)"},
    {kBtnOk, IDOK, L"OK", L"OK"},
    {kBtnCancel, IDCANCEL, L"Cancel", L"Cancel"},
    {kBtnAbort, IDABORT, L"Abort", L"\u4e2d\u6b62(&A)"},
    {kBtnRetry, IDRETRY, L"Retry", L"\u518d\u8a66\u884c(&R)"},
    {kBtnIgnore, IDIGNORE, L"Ignore", L"\u7121\u8996(&I)"},
};

// Matches one exact code, so a sum of several buttons gives null.
const TButtonKind* KindOfCode(int32_t code) {
  for (const TButtonKind& k : kButtons)
    if (k.code == code) return &k;
  return nullptr;
}

// The buttons that may become the default when no focus code is given. Abort, Retry and Ignore are
// left out, so a box with just those three opens without a default button.
bool IsDefaultCode(int32_t code) { return code == kBtnYes || code == kBtnNo || code == kBtnOk || code == kBtnCancel; }

// Strips characters up to code 13, which takes in tabs and line breaks, but leaves blanks alone.
std::wstring_view TrimLowControls(std::wstring_view t) {
  while (!t.empty() && t.front() <= 13) t.remove_prefix(1);
  while (!t.empty() && t.back() <= 13) t.remove_suffix(1);
  return t;
}

// Brings mixed line breaks to CR LF in two passes, so that no pair is doubled: "a\r\nb\nc" first
// becomes "a\rb\rc", then "a\r\nb\r\nc". MakeOneLink relies on this when it counts lines by their
// CR.
std::wstring NormaliseLineBreaks(std::wstring_view text) {
  std::wstring crOnly;
  crOnly.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
      crOnly += L'\r';
      ++i;
    } else {
      crOnly += text[i] == L'\n' ? L'\r' : text[i];
    }
  }
  std::wstring out;
  out.reserve(crOnly.size() + crOnly.size() / 8);
  for (wchar_t c : crOnly) {
    out += c;
    if (c == L'\r') out += L'\n';
  }
  return out;
}

// Pads each tab to the next multiple of 8 with at least one blank: in "ab\tc" the tab becomes six
// blanks, and a tab at column 8 reaches column 16. Columns count from the start of the argument,
// so it must be a single line.
std::wstring ExpandTabs(std::wstring_view line) {
  std::wstring out;
  for (wchar_t c : line) {
    if (c != L'\t') {
      out += c;
      continue;
    }
    do out += L' ';
    while (out.size() % 8 != 0);
  }
  return out;
}

// One link for the prefix; false when the text holds no unmarked occurrence.
bool MakeOneLink(std::wstring& text, std::wstring_view prefix, const std::function<int(std::wstring_view)>& width,
                 std::vector<TLinkPlace>& links) {
  size_t start = text.find(prefix);
  if (start == std::wstring::npos) return false;
  static constexpr std::wstring_view kEnds = L" \u3000\r\"')]}>,";
  // With no end mark the result is npos, and the substr below then simply runs to the end of the
  // text.
  const size_t end = text.find_first_of(kEnds, start + prefix.size());
  TLinkPlace link;
  link.caption = std::wstring(TrimLowControls(std::wstring_view(text).substr(start, end - start)));
  // The line the link stands on, from its first character (after the line break).
  size_t lineStart = text.rfind(L'\r', start == 0 ? 0 : start - 1);
  lineStart = lineStart == std::wstring::npos || start == 0 ? 0 : lineStart + 1;
  if (lineStart < start && text[lineStart] == L'\n') ++lineStart;
  // The number of CRs before the link is its line index, counted from zero.
  link.line = int(std::count(text.begin(), text.begin() + std::ptrdiff_t(start), L'\r'));
  std::wstring lineText = text.substr(lineStart, start - lineStart);
  if (lineText.find(L'\t') != std::wstring::npos) {
    const size_t lineEnd = std::min(text.find(L'\r', start), text.size());
    const std::wstring whole = ExpandTabs(std::wstring_view(text).substr(lineStart, lineEnd - lineStart));
    const std::wstring expandedHead = ExpandTabs(lineText);
    text.replace(lineStart, lineEnd - lineStart, whole);
    start = lineStart + expandedHead.size();
    lineText = expandedHead;
  }
  link.left = width(TrimLowControls(lineText));
  text[start] = text[start] == L'h' ? L'H' : text[start] == L'm' ? L'M' : text[start];
  links.push_back(std::move(link));
  return true;
}

// Lives on ShowMsgBox's stack for the whole modal run, which also keeps both fonts alive while the
// controls use them.
struct TMsgBoxForm {
  TUScript* s = nullptr;
  std::wstring text;
  int32_t buttons = 1;
  int32_t focus = 0;
  bool links = false;
  bool atPosition = false;
  int x = -1, y = -1;
  UniqueGdi<HFONT> font;
  UniqueGdi<HFONT> linkFont;
  // The entry at index i belongs to the control with id kLinkIdBase + i; its text is the address
  // to open.
  std::vector<std::pair<HWND, std::wstring>> linkLabels;
  bool noFocus = false;
};

void MakeLinkLabels(HWND dlg, TMsgBoxForm& form, const std::vector<TLinkPlace>& places, int lineHeight) {
  for (size_t i = 0; i < places.size(); ++i) {
    const TLinkPlace& p = places[i];
    const SIZE size = TextSize(form.linkFont.get(), p.caption);
    HWND label = MakeControl(dlg, L"STATIC", p.caption, SS_NOPREFIX | SS_NOTIFY | SS_LEFTNOWORDWRAP,
                             kLabelLeft + p.left, kLabelTop + p.line * lineHeight, std::max(1L, size.cx - 3),
                             std::max(1L, size.cy - 3), kLinkIdBase + int(i), form.linkFont.get());
    // The link lies on top of the same words in the text label, which has WS_CLIPSIBLINGS and so
    // does not paint over it.
    SetWindowPos(label, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    form.linkLabels.emplace_back(label, p.caption);
  }
}

void BuildMsgBox(HWND dlg, TMsgBoxForm& form) {
  TUScript& s = *form.s;
  SetWindowTextW(dlg, DialogCaption(s).c_str());
  form.font = MakeDialogFont(s, 9);
  const int lineHeight = TextSize(form.font.get(), L"Label1").cy;
  std::vector<TLinkPlace> places;
  if (form.links) {
    form.linkFont = MakeDialogFont(s, 9, true);
    HDC dc = GetDC(dlg);
    // Widths must be taken in the text label's font, not the link font, since they say where the
    // link's words begin in that label. The old font goes back before the DC is released.
    HGDIOBJ old = SelectObject(dc, form.font.get());
    places = MakeMsgBoxLinks(form.text, [dc](std::wstring_view line) {
      SIZE size{};
      GetTextExtentPoint32W(dc, line.data(), int(line.size()), &size);
      return int(size.cx);
    });
    SelectObject(dc, old);
    ReleaseDC(dlg, dc);
  }
  // Measured only now, because the link search may have changed line breaks and tabs in the text.
  const SIZE labelSize = TextSize(form.font.get(), form.text);
  MakeControl(dlg, L"STATIC", form.text, SS_NOPREFIX | SS_LEFTNOWORDWRAP | WS_CLIPSIBLINGS, kLabelLeft, kLabelTop,
              labelSize.cx + 1, labelSize.cy, -1, form.font.get());
  const TMsgBoxLayout layout = LayoutMsgBox(labelSize, form.buttons, form.focus);
  SetClientSize(dlg, layout.clientWidth, layout.clientHeight);
  HWND focusButton = nullptr;
  int defaultId = 0;
  const bool focusShown = std::any_of(layout.buttons.begin(), layout.buttons.end(),
                                      [&form](const TMsgBoxButtonPlace& p) { return p.code == form.focus; });
  form.noFocus = form.focus != 0 && !focusShown;
  for (const TMsgBoxButtonPlace& place : layout.buttons) {
    const TButtonKind& kind = *KindOfCode(place.code);
    // Without a focus code the first Yes, No, OK or Cancel in the row becomes the default; with
    // one, only the button of that code does.
    const bool isDefault = (layout.defaultsKept && defaultId == 0 && IsDefaultCode(place.code)) ||
                           (!layout.defaultsKept && place.code == form.focus);
    HWND button = MakeControl(dlg, L"BUTTON", JapaneseUi ? kind.japanese : kind.english,
                              (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (form.noFocus ? 0 : WS_TABSTOP), place.left,
                              layout.clientHeight - kPanelHeight, kButtonWidth, kButtonHeight, kind.id,
                              form.font.get());
    if (isDefault) defaultId = kind.id;
    if (place.code == form.focus) focusButton = button;
  }
  MakeLinkLabels(dlg, form, places, lineHeight);
  if (defaultId != 0) SendMessageW(dlg, DM_SETDEFID, WPARAM(defaultId), 0);
  PlaceDialog(s, dlg, form.atPosition, form.x, form.y);
  SetWindowPos(dlg, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The focus goes to the requested button, to the dialog itself if the requested code is not
  // shown, or else to the first tab stop.
  SetFocus(focusButton != nullptr ? focusButton : form.noFocus ? dlg : GetNextDlgTabItem(dlg, nullptr, FALSE));
}

// The code of a pressed control, 0 for none of ours.
int32_t CodeOfCommand(const TMsgBoxForm& form, HWND dlg, int id, HWND control) {
  // Escape and the close box send IDCANCEL without a control, and this counts as Cancel even when
  // no such button is shown.
  if (id == IDCANCEL && (control == nullptr || (form.buttons & kBtnCancel))) return kBtnCancel;
  // Other ids count only when they come from the shown button itself, so an IDOK without a control
  // gives 0 and the box stays open.
  for (const TButtonKind& k : kButtons)
    if (k.id == id && (form.buttons & k.code) && control != nullptr && control == GetDlgItem(dlg, id)) return k.code;
  return 0;
}

INT_PTR CALLBACK MsgBoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* form = reinterpret_cast<TMsgBoxForm*>(GetWindowLongPtrW(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dlg, DWLP_USER, lParam);
      BuildMsgBox(dlg, *reinterpret_cast<TMsgBoxForm*>(lParam));
      return FALSE;
    case WM_ACTIVATE:
      // A focus code naming no shown button: nothing gets the focus (the dialog keeps it
      // instead of handing it to its first button).
      if (form != nullptr && form->noFocus && LOWORD(wParam) != WA_INACTIVE) {
        SetFocus(dlg);
        return TRUE;
      }
      return FALSE;
    case WM_SETFOCUS:
      return form != nullptr && form->noFocus ? TRUE : FALSE;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      const HWND control = reinterpret_cast<HWND>(lParam);
      const bool isLink = form != nullptr && std::any_of(form->linkLabels.begin(), form->linkLabels.end(),
                                                         [control](const auto& l) { return l.first == control; });
      if (isLink) {
        // A link is drawn opaque to cover the plain words beneath it; other labels let the
        // dialog's background show through.
        SetTextColor(dc, RGB(0, 0, 255));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetBkMode(dc, OPAQUE);
      } else {
        SetBkMode(dc, TRANSPARENT);
      }
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_COMMAND: {
      if (form == nullptr) return FALSE;
      const int id = LOWORD(wParam);
      // Links are handled before the buttons and leave the box open. The STN_CLICKED test lets a
      // single click through and drops the label's other notifications.
      if (id >= kLinkIdBase && size_t(id - kLinkIdBase) < form->linkLabels.size()) {
        if (HIWORD(wParam) == STN_CLICKED)
          ShellExecuteW(dlg, L"open", form->linkLabels[size_t(id - kLinkIdBase)].second.c_str(), nullptr, nullptr,
                        SW_SHOWNORMAL);
        return TRUE;
      }
      const int32_t code = CodeOfCommand(*form, dlg, id, reinterpret_cast<HWND>(lParam));
      if (code == 0 && id == IDCANCEL) {
        EndDialog(dlg, kBtnCancel);
        return TRUE;
      }
      if (code != 0) EndDialog(dlg, code);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// The system box style nearest to a button mask, for a hook that stands in for the box.
UINT StyleOfMask(int32_t buttons) {
  // The mask has to match as a whole: Yes with Cancel, for instance, has no system style and falls
  // back to MB_OK.
  switch (buttons) {
    case kBtnOk + kBtnCancel: return MB_OKCANCEL;
    case kBtnYes + kBtnNo: return MB_YESNO;
    case kBtnYes + kBtnNo + kBtnCancel: return MB_YESNOCANCEL;
    case kBtnRetry + kBtnCancel: return MB_RETRYCANCEL;
    case kBtnAbort + kBtnRetry + kBtnIgnore: return MB_ABORTRETRYIGNORE;
    default: return MB_OK;
  }
}

int32_t CodeOfSystemAnswer(int answer) {
  for (const TButtonKind& k : kButtons)
    if (k.id == answer) return k.code;
  return 0;
}

}  // namespace

// A text of exactly the limit stays whole; a longer one ends up three characters over it because
// of the dots.
std::wstring CutMsgBoxText(std::wstring_view text) {
  if (text.size() <= kMsgBoxTextLimit) return std::wstring(text);
  std::wstring cut(text.substr(0, kMsgBoxTextLimit));
  cut += L"...";
  return cut;
}

// Buttons sit 90 apart, 73 wide with a gap of 17. For a label of 100 by 14 with OK and Cancel, the
// row needs 16 + 180 = 196, more than the minimum width of 161 allows, so the client width becomes
// 206 and the buttons start at 20 and 110. With OK alone the width stays 161 and the button starts
// at (161 - 106 + 24) / 2 = 39.
TMsgBoxLayout LayoutMsgBox(SIZE label, int32_t buttons, int32_t focus) {
  if (buttons < 1) buttons = kBtnOk;
  TMsgBoxLayout layout;
  layout.clientWidth = std::max(161, int(label.cx) + 32);
  layout.clientHeight = std::max(75, int(label.cy) + 56);
  int count = 0;
  for (int32_t code : kMsgBoxRowOrder)
    if (buttons & code) ++count;
  const int row = 16 + 90 * count;
  int left = 0;
  if (layout.clientWidth < row + 10) {
    layout.clientWidth = row + 10;
    left = 20;
  } else {
    left = (layout.clientWidth - row + 24) / 2;
  }
  layout.defaultsKept = focus == 0;
  for (int32_t code : kMsgBoxRowOrder) {
    if (!(buttons & code)) continue;
    layout.buttons.push_back({code, left});
    left += 90;
  }
  return layout;
}

// Searches one prefix after another, so the links come out grouped by prefix and not in text
// order. The text is changed in place, and the caller must display this changed text for the
// positions to fit.
std::vector<TLinkPlace> MakeMsgBoxLinks(std::wstring& text, const std::function<int(std::wstring_view)>& width) {
  text = NormaliseLineBreaks(text);
  std::vector<TLinkPlace> links;
  for (std::wstring_view prefix : {std::wstring_view(L"http://"), std::wstring_view(L"https://"),
                                   std::wstring_view(L"mailto:")}) {
    while (MakeOneLink(text, prefix, width, links)) {
    }
  }
  return links;
}

// Works out without a window which button Enter would press: the focus code if it is shown, then
// the first Yes, No, OK or Cancel in the row, then the first button of all.
int32_t MsgBoxEnterAnswer(int32_t buttons, int32_t focus) {
  if (buttons < 1) buttons = kBtnOk;
  if (focus != 0 && (buttons & focus) && KindOfCode(focus) != nullptr) return focus;
  for (int32_t code : kMsgBoxRowOrder)
    if ((buttons & code) && IsDefaultCode(code)) return code;
  for (int32_t code : kMsgBoxRowOrder)
    if (buttons & code) return code;
  return kBtnOk;
}

int32_t ShowMsgBox(TUScript& s, const std::wstring& text, int32_t buttons, int32_t x, int32_t y, int32_t focus,
                   bool links) {
  if (buttons < 1) buttons = kBtnOk;
  // The hook comes first and gets the full, uncut text; its system answer is turned back into a
  // button code.
  if (const MsgBoxHook hook = CurrentMsgBoxHook()) {
    return CodeOfSystemAnswer(hook(DialogOwner(s), text, StyleOfMask(buttons) | MB_TOPMOST, DialogCaption(s)));
  }
  if (TestNoBoxMode()) {
    const int32_t answer = MsgBoxEnterAnswer(buttons, focus);
    WriteDialogTestLine(L"MsgBox", s, text, std::to_wstring(answer));
    return answer;
  }
  BringMainWindowToFront(s);
  TMsgBoxForm form;
  form.s = &s;
  form.text = CutMsgBoxText(text);
  form.buttons = buttons;
  form.focus = focus;
  form.links = links;
  // Only -1 for both coordinates means no position, so x = -1 with y = 50 is still taken as a
  // place.
  form.atPosition = !(x == -1 && y == -1);
  form.x = x;
  form.y = y;
  TDialogInputLock lock(s);
  const INT_PTR result = RunModalDialog(DialogOwner(s), &MsgBoxProc, reinterpret_cast<LPARAM>(&form));
  // Zero and negative results name no button and are given back as 0.
  return result > 0 ? int32_t(result) : 0;
}

}  // namespace trova
