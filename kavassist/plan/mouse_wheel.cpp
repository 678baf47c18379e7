/*
 * Replaces the main window's procedure while hooked and sends its wheel messages to onWheel; other
 * messages go on to the saved procedure. All functions share the one Wheel() object, whose
 * PrevWindowProc doubles as the "hooked" mark. MainWindowHandle and WheelHookEnabled must be set
 * before hooking.
 */
#include "kavassist/plan/mouse_wheel.h"

#include <commctrl.h>

namespace kav::plan {

MouseWheel& Wheel() {
  static MouseWheel wheel;
  return wheel;
}

// The cast to 16 bits keeps the sign: 0xFF880000 gives -120.
int16_t HiWord(uint32_t value) { return static_cast<int16_t>(value >> 16); }

void HookMouseWheel() {
  MouseWheel& w = Wheel();
  // A second hook would save MouseWheelProc as its own predecessor, and CallWindowProcW would then
  // recurse without end.
  if (!w.WheelHookEnabled || w.PrevWindowProc || !w.MainWindowHandle) return;
  w.PrevWindowProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(w.MainWindowHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MouseWheelProc)));
}

void UnhookMouseWheel() {
  MouseWheel& w = Wheel();
  if (!w.WheelHookEnabled || !w.PrevWindowProc) return;
  if (IsWindow(w.MainWindowHandle)) {
    SetWindowLongPtrW(w.MainWindowHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(w.PrevWindowProc));
  }
  w.PrevWindowProc = nullptr;
}

namespace {

LRESULT CALLBACK WheelPassingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR) {
  // DefWindowProcW hands the wheel to the parent; going there directly skips the box's own
  // handling.
  if (message == WM_MOUSEWHEEL) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, WheelPassingProc, 1);
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

void PassWheelToParent(HWND box) { SetWindowSubclass(box, WheelPassingProc, 1, 0); }

LRESULT CALLBACK MouseWheelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MouseWheel& w = Wheel();
  if (message == WM_MOUSEWHEEL) {
    // One step per message, whatever the size of the turn.
    if (w.onWheel) w.onWheel(HiWord(static_cast<uint32_t>(wParam)));
    return 0;
  }
  // Copied first because UnhookMouseWheel clears the field, and WM_NCDESTROY must still reach the
  // original procedure.
  const WNDPROC previous = w.PrevWindowProc;
  if (message == WM_NCDESTROY) UnhookMouseWheel();
  return CallWindowProcW(previous ? previous : DefWindowProcW, hwnd, message, wParam, lParam);
}

}  // namespace kav::plan
