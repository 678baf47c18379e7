/*
 * Copies the text into a movable global block before opening the clipboard, so the clipboard is
 * held only while it is emptied and filled. Each failure after the allocation frees the block and
 * returns false.
 */
#include "trova/winauto/clipboard.h"

#include <windows.h>

#include <cstring>

#include "trova/common/app_messages.h"

namespace trova {

namespace {

constexpr int kOpenAttempts = 256;

bool OpenClipboardRetrying(HWND owner) {
  for (int i = 0; i < kOpenAttempts; ++i) {
    if (OpenClipboard(owner)) return true;
    Sleep(3);
    PumpMessages(1);
  }
  return false;
}

}  // namespace

bool SetClipboardText(const std::wstring& text, HWND owner) {
  // Counts the terminator too: "abc" needs 4 * 2 = 8 bytes.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return false;
  void* data = GlobalLock(memory);
  if (data == nullptr) {
    GlobalFree(memory);
    return false;
  }
  std::memcpy(data, text.c_str(), bytes);
  GlobalUnlock(memory);
  if (!OpenClipboardRetrying(owner)) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  // Once placed, the memory belongs to the clipboard.
  const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  // A refused block still belongs to this function.
  if (!placed) GlobalFree(memory);
  return placed;
}

}  // namespace trova
