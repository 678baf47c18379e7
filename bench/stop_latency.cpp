// How soon a stop request ends a script caught in a tight loop: the request arrives as a
// window message to the running thread, as a press of the stop button does, and sets
// StopCount there. Prints, per loop shape, the median and the worst of several runs:
// from posting the request to its handling (the message service between statements)
// and to the end of the run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"
#include "trova/interp/load/reader.h"
#include "trova/interp/prepare/prepare.h"
#include "trova/interp/run/run.h"

namespace {

constexpr UINT kStopMessage = WM_APP + 1;

trova::TUScript* g_script = nullptr;
LARGE_INTEGER g_handled{};

LRESULT CALLBACK StopWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kStopMessage) return DefWindowProcW(window, message, wParam, lParam);
  QueryPerformanceCounter(&g_handled);
  g_script->StopCount = 1;
  return 0;
}

class TBenchShell : public trova::TShellServices {
 public:
  bool NoLogFile() override { return true; }
};

double Ms(LONGLONG from, LONGLONG to) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(to - from) * 1000.0 / static_cast<double>(f.QuadPart);
}

struct TRun {
  double handled;
  double ended;
};

TRun StopOnce(const std::wstring& path, HWND window) {
  auto s = std::make_unique<trova::TUScript>();
  TBenchShell shell;
  s->Shell = &shell;
  g_script = s.get();
  trova::TReadTqvFile reader;
  std::vector<std::wstring> lines;
  reader.creUscrptFil(lines, path);
  trova::FReLoad(*s, lines);
  LARGE_INTEGER posted{};
  std::thread requester([&] {
    Sleep(200);
    QueryPerformanceCounter(&posted);
    PostMessageW(window, kStopMessage, 0, 0);
  });
  trova::UScrCall(*s, L"__MAIN__", {});
  LARGE_INTEGER ended;
  QueryPerformanceCounter(&ended);
  requester.join();
  return {Ms(posted.QuadPart, g_handled.QuadPart), Ms(posted.QuadPart, ended.QuadPart)};
}

}  // namespace

int main() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = StopWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"StopLatencyBench";
  RegisterClassW(&wc);
  HWND window = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);

  const struct {
    const char* label;
    const char* script;
  } shapes[] = {
      {"FOR with arithmetic", "t = 0\r\nFOR i = 1 TO 2000000000\r\n  t = t + i * 2 - 1\r\nNEXT\r\n"},
      {"empty WHILE", "WHILE TRUE\r\nWEND\r\n"},
      {"loop in a FUNCTION",
       "x = F()\r\nFUNCTION F()\r\n  n = 0\r\n  REPEAT\r\n    n = n + 1\r\n  UNTIL n < 0\r\n  RESULT = n\r\nFEND\r\n"},
      {"numeric recursion",
       "x = Fib(90)\r\nFUNCTION Fib(n)\r\n  IFB n < 2 THEN\r\n    RESULT = n\r\n  ELSE\r\n"
       "    RESULT = Fib(n - 1) + Fib(n - 2)\r\n  ENDIF\r\nFEND\r\n"},
  };
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  const std::wstring path = std::wstring(dir) + L"stop_latency_bench.tqv";
  constexpr int kRuns = 9;
  for (const auto& shape : shapes) {
    std::ofstream(path.c_str(), std::ios::binary) << shape.script;
    std::vector<double> handled, ended;
    for (int i = 0; i < kRuns; ++i) {
      const TRun r = StopOnce(path, window);
      handled.push_back(r.handled);
      ended.push_back(r.ended);
    }
    std::sort(handled.begin(), handled.end());
    std::sort(ended.begin(), ended.end());
    std::printf("%-22s request handled: median %.3f ms, worst %.3f ms; run ended: median %.3f ms, worst %.3f ms\n",
                shape.label, handled[kRuns / 2], handled.back(), ended[kRuns / 2], ended.back());
  }
  DeleteFileW(path.c_str());
  DestroyWindow(window);
  return 0;
}
