// exec_stand_in: a small program for the tests of the builtins that start programs.
// Usage: exec_stand_in TITLE EXIT_CODE LIFE_MS [RECT_FILE]
// Shows a window titled TITLE (300 x 200) with an edit field, ends with EXIT_CODE after LIFE_MS
// milliseconds (0: when closed), and writes its window rectangle ("left,top,width,height")
// to RECT_FILE each time it moves or changes size.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::wstring g_rectFile;
int g_exitCode = 0;
constexpr UINT_PTR kLifeTimer = 1;
constexpr int kWidth = 300;  // a size of its own: a test sees whether it was sized
constexpr int kHeight = 200;

void WriteRect(HWND window) {
  if (g_rectFile.empty()) return;
  RECT r{};
  GetWindowRect(window, &r);
  const std::string line = std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                           std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top);
  HANDLE file = CreateFileW(g_rectFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

LRESULT CALLBACK StandInWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 200, 100, window,
                      nullptr, nullptr, nullptr);
      return 0;
    case WM_WINDOWPOSCHANGED:
      WriteRect(window);
      break;
    case WM_TIMER:
      if (wParam == kLifeTimer) DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(g_exitCode);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 4) return 2;
  g_exitCode = _wtoi(argv[2]);
  const UINT lifeMs = static_cast<UINT>(_wtoi(argv[3]));
  if (argc > 4) g_rectFile = argv[4];
  WNDCLASSW cls{};
  cls.lpfnWndProc = &StandInWindowProc;
  cls.hInstance = instance;
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  cls.lpszClassName = L"ExecStandIn";
  RegisterClassW(&cls);
  HWND window = CreateWindowExW(0, cls.lpszClassName, argv[1], WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                kWidth, kHeight, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 3;
  ShowWindow(window, show);
  WriteRect(window);
  if (lifeMs > 0) SetTimer(window, kLifeTimer, lifeMs, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
