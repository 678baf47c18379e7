// A window of another process for the recorder's tests: a top-level window "RecTqv target"
// (class RecTqvTarget) with a button (id 1001) and an edit field (id 1002). It ends when
// closed or after a minute, whichever comes first.
#include <windows.h>

namespace {

constexpr UINT_PTR kLifeTimer = 1;

LRESULT CALLBACK TargetProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER:
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, msg, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR command, int) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &TargetProc;
  wc.hInstance = instance;
  wc.lpszClassName = L"RecTqvTarget";
  RegisterClassExW(&wc);
  HWND window = CreateWindowExW(0, L"RecTqvTarget", L"RecTqv target", WS_OVERLAPPEDWINDOW, 40, 40, 300,
                                200, nullptr, nullptr, instance, nullptr);
  CreateWindowExW(0, L"BUTTON", L"Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 30, window,
                  reinterpret_cast<HMENU>(1001), instance, nullptr);
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 50, 120, 24, window,
                              reinterpret_cast<HMENU>(1002), instance, nullptr);
  // An argument asks for the window in front with its edit field focused (typed keys
  // land there).
  if (*command != 0) {
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(edit);
  } else {
    ShowWindow(window, SW_SHOWNOACTIVATE);
  }
  SetTimer(window, kLifeTimer, 60000, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
