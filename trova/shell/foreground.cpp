/*
 * Raises a window in escalating steps. ForceForegroundWindow first tries SetForegroundAttached; if
 * the window is still not in front, it sets the lock time-out to 0, tries again, and as a last
 * resort goes through the main window. An MDI child passes the foreground on to its frame. Open
 * menus are left alone unless forced.
 */
#include "trova/shell/foreground.h"

#include <string>

#include "trova/common/app_messages.h"
#include "trova/common/strconv.h"

namespace trova {

namespace {

std::wstring UpperClassName(HWND window) {
  wchar_t name[301] = {};
  GetClassNameW(window, name, 301);
  return UnicodeUpperCase(name);
}

}  // namespace

bool IsMenuWindowOpen(HWND window) {
  if (!AnyPopup()) return false;
  const HWND parent = GetParent(window);
  // A popup whose parent or owner is not in front does not count as open.
  if (parent != nullptr && parent != GetForegroundWindow()) return false;
  if (GetWindowTextLengthW(window) > 0) return false;
  const std::wstring cls = UpperClassName(window);
  return cls == L"#32768" || cls == L"BASEBAR" || cls.find(L"POPUP") != std::wstring::npos ||
         cls.find(L"UI TOOL WINDOW") != std::wstring::npos;
}

void SetForegroundAttached(HWND window) {
  const HWND foreground = GetForegroundWindow();
  if (foreground == window) return;
  const DWORD ownThread = GetWindowThreadProcessId(window, nullptr);
  const DWORD foregroundThread =
      foreground != nullptr ? GetWindowThreadProcessId(foreground, nullptr) : 0;
  // A thread cannot be attached to itself, so equal ids are skipped; `attached` records whether
  // there is something to undo.
  const bool attached = foregroundThread != 0 && foregroundThread != ownThread &&
                        AttachThreadInput(ownThread, foregroundThread, TRUE);
  SetForegroundWindow(window);
  if (attached) AttachThreadInput(ownThread, foregroundThread, FALSE);
  BringWindowToTop(window);
}

void ForceForegroundWindow(HWND window, bool force, HWND mainWindow) {
  if (!IsWindow(window)) return;
  if (!force && IsMenuWindowOpen(window)) return;
  SetForegroundAttached(window);
  if (GetForegroundWindow() != window) {
    DWORD savedTimeout = 0;
    // Read before it is zeroed, because the end of this block puts it back.
    SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &savedTimeout, 0);
    SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0);
    PumpMessages(1);
    SetForegroundAttached(window);
    if (GetForegroundWindow() != window) {
      PumpMessages(1);
      if (mainWindow != nullptr) SetForegroundAttached(mainWindow);
      PumpMessages(1);
      SetForegroundAttached(window);
    }
    SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0,
                          reinterpret_cast<PVOID>(static_cast<UINT_PTR>(savedTimeout)), 0);
  }
  if ((GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_MDICHILD) != 0) {
    HWND frame = GetParent(window);
    // GetParent gives the MDI client window first, so the frame is higher up; the climb stops at a
    // window without a parent.
    for (int i = 0; i < 2 && frame != nullptr; ++i) {
      if (HWND up = GetParent(frame); up != nullptr) frame = up;
    }
    if (frame != nullptr && IsWindow(frame)) SetForegroundAttached(frame);
  }
}

}  // namespace trova
