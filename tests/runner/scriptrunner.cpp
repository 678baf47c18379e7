// scriptrunner Trova.exe SCRIPT_OR_FOLDER...: plays every .tqv script (folders are
// searched recursively, in name order) in the real Trova.exe and compares each run with
// the expectations written in the script's comments. Exit code 0 when all passed, 1 when
// one failed, 77 when every script was skipped.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/runner/expectations.h"
#include "tests/runner/trova_launcher.h"

using namespace trova::scripttest;

namespace {

constexpr int kAllSkipped = 77;

bool IsScript(const std::wstring& name) {
  if (name.size() < 4) return false;
  std::wstring ext = name.substr(name.size() - 4);
  CharUpperBuffW(ext.data(), 4);
  return ext == L".TQV";
}

void CollectScripts(const std::wstring& path, std::vector<std::wstring>& scripts) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    scripts.push_back(path);
    return;
  }
  std::vector<std::wstring> found;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || IsScript(name)) {
      found.push_back(path + L"\\" + name);
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
  std::sort(found.begin(), found.end());
  for (const auto& f : found) CollectScripts(f, scripts);
}

void Print(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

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
  if (scripts.empty()) {
    Print(L"no scripts found");
    return 2;
  }

  TTrovaLauncher launcher;
  std::wstring error;
  if (!launcher.Prepare(argv[1], error)) {
    Print(L"cannot prepare Trova: " + error);
    return 2;
  }

  int passed = 0, failed = 0, skipped = 0;
  for (const auto& script : scripts) {
    TScriptCase expected = ParseScriptCase(ReadScriptLines(script));
    const std::wstring folder = script.substr(0, script.find_last_of(L'\\'));
    ExpandPlaceholders(expected, folder);
    if (!expected.skipReason.empty()) {
      Print(L"SKIP " + script + L" (" + expected.skipReason + L")");
      ++skipped;
      continue;
    }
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
    Print(L"    exit code " + std::to_wstring(run.exitCode) + L"; log:");
    for (const auto& line : run.logLines) Print(L"      | " + line);
    for (const auto& box : run.boxes) Print(L"      box: " + box);
  }
  Print(std::to_wstring(passed) + L" passed, " + std::to_wstring(failed) + L" failed, " +
        std::to_wstring(skipped) + L" skipped");
  if (failed > 0) return 1;
  return passed == 0 ? kAllSkipped : 0;
}
