/*
 * Watches the clipboard through its sequence number and removes a text only after the caller's
 * test accepts it.
 */
#include "kavassist/plan/clipboard_take.h"

namespace kav::plan {
namespace {

// Needs the clipboard open. The handle stays the clipboard's, so it is unlocked but not freed.
bool ReadClipboard(std::wstring* text) {
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (!data) return false;
  const auto* chars = static_cast<const wchar_t*>(GlobalLock(data));
  if (!chars) return false;
  *text = chars;
  GlobalUnlock(data);
  return true;
}

}  // namespace

std::optional<std::wstring> TakeClipboardTextIf(HWND owner, DWORD* seen, bool (*accept)(const std::wstring&)) {
  if (GetClipboardSequenceNumber() == *seen) return std::nullopt;
  if (!OpenClipboard(owner)) return std::nullopt;  // another program holds it: the next call
  std::wstring text;
  const bool take = ReadClipboard(&text) && accept(text);
  // Emptying changes the sequence number, so *seen is read afterwards; otherwise the next call
  // would see this removal as a new copy.
  if (take) EmptyClipboard();
  CloseClipboard();
  *seen = GetClipboardSequenceNumber();
  if (!take) return std::nullopt;
  return text;
}

}  // namespace kav::plan
