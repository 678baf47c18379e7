/*
 * Opens a COM port for this process alone and sets its line format, modem lines and timeouts; the
 * caller closes the handle.
 */
#include "kavassist/forms/serial_port.h"

#include <string>

namespace kav::forms {

HANDLE OpenSerialPort(int port, DWORD readMs) {
  const std::wstring name = L"\\\\.\\COM" + std::to_wstring(port);
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  DCB dcb = {};
  dcb.DCBlength = sizeof(dcb);
  // Reading the current state first keeps the driver's values in the fields not set below.
  GetCommState(handle, &dcb);
  dcb.BaudRate = CBR_9600;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  SetCommState(handle, &dcb);
  EscapeCommFunction(handle, CLRDTR);
  EscapeCommFunction(handle, SETRTS);
  // With readMs 500 a read waits up to 500 ms for a first byte; a write gives up after 1000 ms.
  COMMTIMEOUTS timeouts = {MAXDWORD, readMs ? MAXDWORD : 0, readMs, 0, 1000};
  SetCommTimeouts(handle, &timeouts);
  return handle;
}

}  // namespace kav::forms
