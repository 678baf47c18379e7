// Starting programs and opening documents or folders: the one place that calls CreateProcessW
// and ShellExecuteExW for KAV assist's windows.
#pragma once

#include <windows.h>

#include <string>

namespace kav::forms {

// Starts a command line with the window state `show` and does not wait for it; false when the
// program could not be started.
bool StartCommandLine(const std::wstring& commandLine, int show);
// Opens a document or folder with the shell's "open" (the path is one argument, never a command
// line); false when the shell refused it.
bool ShellOpen(HWND owner, const std::wstring& path, int show = SW_SHOWNORMAL);

}  // namespace kav::forms
