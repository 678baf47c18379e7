/*
 * Copies a control's text into a wide string and back; the setter ends with an empty selection
 * behind the last character.
 */
#include "trova/shell/dialog_text.h"

namespace trova {

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // The extra element takes the terminator that GetWindowTextW writes; the resize below drops it.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

void SetTextCaretAtEnd(HWND edit, const std::wstring& text) {
  SetWindowTextW(edit, text.c_str());
  SendMessageW(edit, EM_SETSEL, text.size(), static_cast<LPARAM>(text.size()));
}

}  // namespace trova
