// The process entry of Trova.exe: OLE, the three windows in their order (main window,
// stop window, interpreter window), the message loop and the exit code.
#pragma once

#include <windows.h>

namespace trova {

int ProgramEntry(HINSTANCE instance);

}  // namespace trova
