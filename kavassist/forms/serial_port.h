// The serial port as the form runtime's communications control set it up: 9600,n,8,1, no
// handshaking, DTR off and RTS on.
#pragma once

#include <windows.h>

namespace kav::forms {

// \\.\COMn opened and set up; INVALID_HANDLE_VALUE when it cannot be opened. A failed setting
// is ignored (a pseudo-terminal takes no RTS). A read waits at most `readMs` for the first
// byte (0: returns at once with what has come).
HANDLE OpenSerialPort(int port, DWORD readMs = 0);

}  // namespace kav::forms
