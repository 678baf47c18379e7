// The interpreter's own time for a script, without the process's start and end: the
// script is prepared and played in-process a number of times, and the fastest and the
// median play are printed (a shared machine only ever slows a play down, so the fastest
// is the steadiest figure for comparing two builds).
//   script_bench.exe script.tqv [plays]
// The script runs without the host shell: its builtins are the interpreter's own (the
// math group); PRINT goes to the print window's text only.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"
#include "trova/interp/load/reader.h"
#include "trova/interp/prepare/prepare.h"
#include "trova/interp/run/run.h"

namespace {

class TBenchShell : public trova::TShellServices {
 public:
  bool NoLogFile() override { return true; }
};

double Ms(LONGLONG ticks) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(f.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fwprintf(stderr, L"usage: script_bench script.tqv [plays]\n");
    return 2;
  }
  const std::wstring path = argv[1];
  const int plays = argc > 2 ? std::max(1, _wtoi(argv[2])) : 15;
  std::vector<double> times;
  std::wstring last;
  for (int i = 0; i < plays; ++i) {
    auto s = std::make_unique<trova::TUScript>();
    TBenchShell shell;
    s->Shell = &shell;
    trova::TReadTqvFile reader;
    std::vector<std::wstring> lines;
    reader.creUscrptFil(lines, path);
    if (!reader.LoadError.empty()) {
      std::fwprintf(stderr, L"%ls\n", reader.LoadError.c_str());
      return 1;
    }
    trova::FReLoad(*s, lines);
    LARGE_INTEGER from, to;
    QueryPerformanceCounter(&from);
    trova::UScrCall(*s, L"__MAIN__", {});
    QueryPerformanceCounter(&to);
    times.push_back(Ms(to.QuadPart - from.QuadPart));
    if (!s->LastErrorMessage.empty()) {
      std::fwprintf(stderr, L"error: %ls\n", s->LastErrorMessage.c_str());
      return 1;
    }
    if (!s->PrintShadow.empty()) last = s->PrintShadow.back();
  }
  std::sort(times.begin(), times.end());
  std::wprintf(L"%ls: fastest %.1f ms, median %.1f ms of %d plays; printed last: %ls\n", path.c_str(), times.front(),
               times[times.size() / 2], plays, last.c_str());
  return 0;
}
