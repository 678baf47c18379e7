#include "kavassist/plan/shell_open.h"

#include <shellapi.h>

namespace kav::plan {

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return !path.empty() && attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void ShellOpen(HWND owner, const std::wstring& path, int show) {
  if (path.empty()) return;
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.hwnd = owner;
  info.lpVerb = L"open";
  info.lpFile = path.c_str();
  info.nShow = show;
  if (ShellExecuteExW(&info) && info.hProcess) CloseHandle(info.hProcess);
}

void OpenIfExists(HWND owner, const std::wstring& path) {
  if (FileExists(path)) ShellOpen(owner, path);
}

std::wstring NotepadCommandLine(const std::wstring& path) { return L"NOTEPAD \"" + path + L"\""; }

void StartNotepad(const std::wstring& path) {
  std::wstring command = NotepadCommandLine(path);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process = {};
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

}  // namespace kav::plan
