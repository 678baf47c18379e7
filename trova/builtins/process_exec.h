// Starting programs: the core of the EXEC builtin, which the shell's tool menu, the
// launch menu and the restart use as well.
#pragma once

#include <cstdint>
#include <string>

#include "trova/common/win_handle.h"

namespace trova {

// The folder a started program gets as its current folder: the folder part of the text
// before the command line's last "." (double quotes left out), when that folder exists;
// empty otherwise (the new process then inherits ours).
std::wstring StartFolderOfCommandLine(const std::wstring& commandLine);

// Starts the whole text as a new process's command line. False when it could not be
// started; `process` (optional) receives the process handle.
bool StartProgram(const std::wstring& commandLine, UniqueHandle* process = nullptr);

// Starts the command line without waiting for its end and waits until the new process
// is ready for input (at most 20 s; 0.5 s for a .CPL or .HLP file). Looking up the new
// process's window, moving it and waiting for the exit code arrive with the window ids
// of the builtins: the result is -1 (no window), also when the start failed, which is
// reported nowhere.
int32_t ExecProgram(const std::wstring& commandLine, int32_t flags, int32_t x, int32_t y,
                    int32_t width, int32_t height);

}  // namespace trova
