/*
 * Starts programs and opens paths without waiting for them. Both functions close the handles they
 * receive, so a caller gets only success or failure.
 */
#include "kavassist/forms/process_start.h"

#include <shellapi.h>

#include <vector>

namespace kav::forms {

bool StartCommandLine(const std::wstring& commandLine, int show) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show);
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into its command-line buffer, so it gets a mutable, zero-terminated
  // copy.
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool ShellOpen(HWND owner, const std::wstring& path, int show) {
  if (path.empty()) return false;
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.hwnd = owner;
  info.lpVerb = L"open";
  info.lpFile = path.c_str();
  info.nShow = show;
  if (!ShellExecuteExW(&info)) return false;
  // A successful open may start no process, for instance when a running program takes the
  // document.
  if (info.hProcess) CloseHandle(info.hProcess);
  return true;
}

}  // namespace kav::forms
