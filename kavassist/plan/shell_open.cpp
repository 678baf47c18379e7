/*
 * Checks for files and starts programs on them. Documents go to the shell's "open", while Notepad
 * gets a command line that is built apart from the start, so its quoting can be checked without
 * running anything.
 */
#include "kavassist/plan/shell_open.h"

#include "kavassist/forms/process_start.h"

namespace kav::plan {

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // Folders have attributes too, so the directory bit must be tested for only files to pass.
  return !path.empty() && attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void ShellOpen(HWND owner, const std::wstring& path, int show) { forms::ShellOpen(owner, path, show); }

void OpenIfExists(HWND owner, const std::wstring& path) {
  if (FileExists(path)) ShellOpen(owner, path);
}

std::wstring NotepadCommandLine(const std::wstring& path) { return L"NOTEPAD \"" + path + L"\""; }

void StartNotepad(const std::wstring& path) { forms::StartCommandLine(NotepadCommandLine(path), SW_SHOWNORMAL); }

}  // namespace kav::plan
