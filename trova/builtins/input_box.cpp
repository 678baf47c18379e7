/*
 * Shows a modal one-line text prompt and hands back what was entered. InputBuiltin fills a
 * TInputForm on its stack and runs the dialog, whose procedure builds the controls from that form
 * and writes the edited text back into it on OK. The edit field is subclassed so that dropped
 * files reach the same form. Sizes come from LayoutInputBox, which needs no window.
 */
#include "trova/builtins/input_box.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "trova/builtins/dialog_frame.h"
#include "trova/common/app_messages.h"
#include "trova/common/numbers.h"
#include "trova/common/strconv.h"
#include "trova/common/winhelpers.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"

namespace trova {
namespace {

constexpr int kLabelLeft = 10, kLabelTop = 8, kPanelHeight = 66, kEditLeft = 8, kEditWidth = 270, kEditHeight = 22;
constexpr int kButtonPanelLeft = 82, kButtonPanelTop = 30, kButtonPanelWidth = 203;
constexpr int kEditId = 100;
constexpr UINT_PTR kDropSubclassId = 1;

// Shared by InputBuiltin and the window procedures through raw pointers, so it must outlive the
// dialog. The text member carries the default in and the entered text out.
struct TInputForm {
  TUScript* s = nullptr;
  std::wstring prompt;
  std::wstring text;
  bool password = false;
  bool atPosition = false;
  int x = -1, y = -1;
  UniqueGdi<HFONT> font;
  bool filesDropped = false;
};

// The whole text of an edit field (no length limit).
std::wstring EditText(HWND edit) {
  // The extra character is room for the terminator GetWindowTextW writes; the resize to the copied
  // count drops it again.
  std::wstring text(size_t(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(size_t(GetWindowTextW(edit, text.data(), int(text.size()))));
  return text;
}

LRESULT CALLBACK DropOnEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  if (msg == WM_DROPFILES) {
    DropFilesOnInputEdit(edit, reinterpret_cast<HDROP>(wParam), reinterpret_cast<TInputForm*>(data)->filesDropped);
    // The message ends here, because the drop handle has already been finished and must not be
    // used again.
    return 0;
  }
  // A subclass has to be removed before its window is gone; the message still goes on down the
  // chain.
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(edit, &DropOnEditProc, kDropSubclassId);
  return DefSubclassProc(edit, msg, wParam, lParam);
}

void BuildInputBox(HWND dlg, TInputForm& form) {
  TUScript& s = *form.s;
  SetWindowTextW(dlg, DialogCaption(s).c_str());
  form.font = MakeDialogFont(s, 9);
  // The font must exist first: the prompt is measured with it, and the whole layout follows from
  // that size.
  const SIZE label = TextSize(form.font.get(), form.prompt);
  MakeControl(dlg, L"STATIC", form.prompt, SS_NOPREFIX | SS_LEFTNOWORDWRAP, kLabelLeft, kLabelTop, label.cx + 1,
              label.cy, -1, form.font.get());
  const TInputBoxLayout layout = LayoutInputBox(label);
  SetClientSize(dlg, layout.clientWidth, layout.clientHeight);
  const RECT& e = layout.edit;
  HWND edit = MakeControl(dlg, L"EDIT", form.text, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER | (form.password ? ES_PASSWORD : 0),
                          e.left, e.top, e.right - e.left, e.bottom - e.top, kEditId, form.font.get(),
                          WS_EX_CLIENTEDGE);
  if (form.password) SendMessageW(edit, EM_SETPASSWORDCHAR, L'*', 0);
  form.filesDropped = false;
  DragAcceptFiles(edit, TRUE);
  SetWindowSubclass(edit, &DropOnEditProc, kDropSubclassId, reinterpret_cast<DWORD_PTR>(&form));
  const POINT p = layout.buttonPanel;
  MakeControl(dlg, L"BUTTON", L"&OK", BS_DEFPUSHBUTTON | WS_TABSTOP, p.x + 20, p.y + 4, 75, 25, IDOK,
              form.font.get());
  MakeControl(dlg, L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, p.x + 106, p.y + 4, 75, 25, IDCANCEL,
              form.font.get());
  SendMessageW(dlg, DM_SETDEFID, IDOK, 0);
  PlaceDialog(s, dlg, form.atPosition, form.x, form.y);
  SetWindowPos(dlg, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
}

INT_PTR CALLBACK InputBoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* form = reinterpret_cast<TInputForm*>(GetWindowLongPtrW(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dlg, DWLP_USER, lParam);
      BuildInputBox(dlg, *reinterpret_cast<TInputForm*>(lParam));
      // FALSE keeps the dialog manager from moving the focus away from the edit field, where
      // BuildInputBox put it.
      return FALSE;
    case WM_CTLCOLORSTATIC:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_COMMAND:
      // The form pointer is null until WM_INITDIALOG has stored it, so earlier commands are
      // ignored.
      if (form == nullptr) return FALSE;
      if (LOWORD(wParam) == IDOK) {
        form->text = EditText(GetDlgItem(dlg, kEditId));
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// Grows the box with the prompt and keeps the buttons near the right edge. A label of 400 by 42
// gives a client area of 418 by 124, the lower panel at 124 - 66 = 58, an edit field from 8 to
// 408, and the button panel at x = 418 - 203 - 16 = 199, y = 58 + 30 = 88.
TInputBoxLayout LayoutInputBox(SIZE label) {
  TInputBoxLayout layout;
  int editWidth = kEditWidth;
  if (editWidth < label.cx) editWidth = int(label.cx);
  layout.clientWidth = std::max(layout.clientWidth, int(label.cx) + 18);
  const int panelHeight = std::max(kPanelHeight, kEditHeight + 40);
  layout.clientHeight = std::max(layout.clientHeight, int(label.cy) + panelHeight + 16);
  const int panelTop = layout.clientHeight - panelHeight;
  layout.edit = RECT{kEditLeft, panelTop, kEditLeft + editWidth, panelTop + kEditHeight};
  int buttonLeft = kButtonPanelLeft;
  if (buttonLeft < layout.clientWidth - kButtonPanelWidth - 16) buttonLeft = layout.clientWidth - kButtonPanelWidth - 16;
  const int buttonTop = std::max(kButtonPanelTop, kEditHeight + 8);
  layout.buttonPanel = POINT{buttonLeft, panelTop + buttonTop};
  return layout;
}

void DropFilesOnInputEdit(HWND edit, HDROP drop, bool& filesDropped) {
  // The names must be read before DragFinish, which frees the memory behind the handle.
  const std::wstring names = GetDroppedFiles(drop, true);
  DragFinish(drop);
  std::wstring text;
  if (!filesDropped) text = EditText(edit);
  text += names;
  SetWindowTextW(edit, text.c_str());
  filesDropped = true;
}

bool InputBuiltin(TUScript& s, const std::wstring& prompt, const std::wstring& defaultText, bool password,
                  int32_t x, int32_t y, int32_t argCount, std::wstring& result) {
  result.clear();
  if (TestNoBoxMode()) {
    WriteDialogTestLine(L"InputBox", s, prompt, defaultText);
    // Without a window the default text counts as confirmed, just as if OK had been pressed at
    // once.
    result = defaultText;
    return true;
  }
  BringMainWindowToFront(s);
  TInputForm form;
  form.s = &s;
  form.prompt = prompt;
  form.text = defaultText;
  form.password = argCount >= 3 && password;
  form.atPosition = argCount >= 5;
  form.x = x;
  form.y = y;
  // Declared ahead of the modal run, it lives until the function returns, on OK and on cancel
  // alike.
  TDialogInputLock lock(s);
  if (RunModalDialog(DialogOwner(s), &InputBoxProc, reinterpret_cast<LPARAM>(&form)) != IDOK) return false;
  result = std::move(form.text);
  return true;
}

Value InputResultValue(bool confirmed, const std::wstring& text) {
  // Cancelling stays distinct from pressing OK on a blank field, which gives an empty text and not
  // an Empty value.
  if (!confirmed) return Value();
  if (IsNumericText(text, true, false)) return Value::AnsiBytes(WideToAnsi(text));
  return Value::Str(text);
}

}  // namespace trova
