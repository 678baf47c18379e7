// Starting programs: the core of the EXEC builtin, which the shell's tool menu, the
// launch menu and the restart use as well, and the waits on a started process that
// EXEC and POWERSHELL share.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "trova/common/win_handle.h"

namespace trova {

class TUScript;

// The folder a started program gets as its current folder: the folder part of the text
// before the command line's last "." (double quotes left out), when that folder exists;
// empty otherwise (the new process then inherits ours).
std::wstring StartFolderOfCommandLine(const std::wstring& commandLine);

// The program's name as EXEC's window rules see it: the file name of the text before the
// last ".", without quotes and extension, upper-cased, cut before its first blank
// ("EXPLORER"); and the command line's own extension, upper-cased, at most four
// characters (".CPL", ".HLP").
std::wstring ProgramNameOfCommandLine(const std::wstring& commandLine);
std::wstring ExtensionOfCommandLine(const std::wstring& commandLine);

// Starts the whole text as a new process's command line. False when it could not be
// started; `process` (optional) receives the process handle.
bool StartProgram(const std::wstring& commandLine, UniqueHandle* process = nullptr);

// A stop of the script's run is asked for (false without a script).
bool ScriptStopAsked(const TUScript* s);

// Waits until the process is ready for input, at most limitMs (INFINITE: no limit), in
// short slices that end early on a stop. A console process, which never gets ready,
// ends the wait at once.
void WaitUntilReady(const TUScript* s, HANDLE process, DWORD limitMs);

// Polls the process until it ends or a stop is asked: 20 ms waits, and between them
// 10 ms of sleep and ten rounds of the script's messages. `between` (optional) runs after
// each poll (reading the output pipe). The exit code: 259 when a stop left the process
// running; -1 when it cannot be read or has its top bit set.
int32_t WaitForProcessEnd(TUScript* s, HANDLE process, void (*between)(void*) = nullptr,
                          void* context = nullptr);

// EXEC: starts the command line. wait's lowest bit set: waits and returns the exit code;
// else the id of the new program's main window (needs the script; -1 without one or when
// none was found), moved to x, y (unless both are -1) and sized to width, height (when
// both are above 0). -1 for an empty command line or a failed start, reported nowhere.
// With a script the waits serve its messages and end on a stop, and the call ends with
// 0.4 s for the new window to settle.
int32_t ExecProgram(const std::wstring& commandLine, int32_t wait, int32_t x, int32_t y,
                    int32_t width, int32_t height, TUScript* s = nullptr);

}  // namespace trova
