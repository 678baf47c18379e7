// scriptrunner Trova.exe SCRIPT_OR_FOLDER...: plays every .tqv script (folders are
// searched recursively, in name order) in the real Trova.exe and compares each run with
// the expectations written in the script's comments. Exit code 0 when all passed, 1 when
// one failed, 77 when every script was skipped.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/driver/gui_driver.h"
#include "tests/runner/expectations.h"
#include "tests/runner/script_files.h"
#include "tests/runner/trova_launcher.h"

using namespace trova::scripttest;

namespace {

constexpr int kAllSkipped = 77;

// Flushes after each line, so results appear while later scripts are still running.
void Print(const std::wstring& text) {
  const std::string bytes = guidriver::ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// A file that cannot be opened reads as empty and so gives no lines.
std::vector<std::wstring> ReadScriptLines(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return SplitLines(DecodeFileText(std::string(std::istreambuf_iterator<char>(in), {})));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    Print(L"usage: scriptrunner Trova.exe SCRIPT_OR_FOLDER...");
    return 2;
  }
  std::vector<std::wstring> scripts;
  for (int i = 2; i < argc; ++i) CollectScripts(WindowsPath(argv[i]), scripts);
  // Code 2 marks a run that could not begin; 1 is kept for failed scripts.
  if (scripts.empty()) {
    Print(L"no scripts found");
    return 2;
  }

  // One prepared copy of the program serves all scripts; the launcher's destructor removes it when
  // wmain returns.
  TTrovaLauncher launcher;
  std::wstring error;
  if (!launcher.Prepare(argv[1], error)) {
    Print(L"cannot prepare Trova: " + error);
    return 2;
  }

  int passed = 0, failed = 0, skipped = 0;
  for (const auto& script : scripts) {
    TScriptCase expected = ParseScriptCase(ReadScriptLines(script));
    // Has no trailing backslash, which the join with expected.script below relies on.
    const std::wstring folder = script.substr(0, script.find_last_of(L'\\'));
    ExpandPlaceholders(expected, folder);
    // Tested before the launcher is called, so a skipped script starts no process.
    if (!expected.skipReason.empty()) {
      Print(L"SKIP " + script + L" (" + expected.skipReason + L")");
      ++skipped;
      continue;
    }
    // The expectations, parameters and timeout still come from this script, even when another file
    // is played.
    const std::wstring played = expected.script.empty() ? script : folder + L"\\" + expected.script;
    const TRunResult run = launcher.Run(played, expected.params, expected.timeoutSeconds, expected.pressStopAfterMs);
    const auto failures = CompareRun(expected, run);
    if (failures.empty()) {
      Print(L"PASS " + script);
      ++passed;
      continue;
    }
    ++failed;
    Print(L"FAIL " + script);
    for (const auto& f : failures) Print(L"    " + f);
    // The whole log and all boxes follow a failure, with the time prefixes that CompareRun leaves
    // out.
    Print(L"    exit code " + std::to_wstring(run.exitCode) + L"; log:");
    for (const auto& line : run.logLines) Print(L"      | " + line);
    for (const auto& box : run.boxes) Print(L"      box: " + box);
  }
  Print(std::to_wstring(passed) + L" passed, " + std::to_wstring(failed) + L" failed, " +
        std::to_wstring(skipped) + L" skipped");
  if (failed > 0) return 1;
  // The list is not empty and nothing failed here, so no pass means that every script was skipped.
  return passed == 0 ? kAllSkipped : 0;
}
