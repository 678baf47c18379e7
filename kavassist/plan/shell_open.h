// Starting documents, folders and programs from the main window.
#pragma once

#include <windows.h>

#include <string>

namespace kav::plan {

bool FileExists(const std::wstring& path);
// Opens a file with the shell's "open" when it exists; nothing otherwise.
void OpenIfExists(HWND owner, const std::wstring& path);
// Opens a document or folder with the shell's "open" (the path is one argument, never a
// command line); failures are not reported.
void ShellOpen(HWND owner, const std::wstring& path, int show = SW_SHOWNORMAL);
// Starts Notepad on a file, the path quoted.
void StartNotepad(const std::wstring& path);
// The command line that starts Notepad on a path.
std::wstring NotepadCommandLine(const std::wstring& path);

}  // namespace kav::plan
