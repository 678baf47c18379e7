// The mouse wheel of the plan panel's digit editor: while the hidden number box has the focus,
// the main window's procedure is replaced so that each wheel message steps the picked digit.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

namespace kav::plan {

struct MouseWheel {
  bool WheelHookEnabled = false;
  HWND MainWindowHandle = nullptr;
  WNDPROC PrevWindowProc = nullptr;  // while hooked
  std::function<void(int delta)> onWheel;
};
MouseWheel& Wheel();

// Installs MouseWheelProc as the main window's procedure (once; again only after Unhook).
void HookMouseWheel();
// Puts the saved procedure back; nothing when no hook is installed.
void UnhookMouseWheel();
LRESULT CALLBACK MouseWheelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Lets the wheel pass a box by to its parent, as a one-line box does on Windows (Wine's keeps
// it), so that it reaches the main window.
void PassWheelToParent(HWND box);
// The signed upper half of a 32-bit value (the wheel's delta).
int16_t HiWord(uint32_t value);

}  // namespace kav::plan
