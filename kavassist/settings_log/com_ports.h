// The serial ports for the release relay's port list.
#pragma once

#include <string>
#include <vector>

namespace kav::settings {

// The names of the serial-port devices joined by CR: asked of the management service (the
// ports class, names containing "(COM"); when that finds none, the ports the registry's
// serial-device map lists.
std::wstring ListComPorts();

// The port list's row for a device name: "COM" and the number after the first "COM" ("" when
// the name holds no "COM"). "Port (COM3)" gives "COM3".
std::wstring PortRowText(const std::wstring& deviceName);
// The port number of a row: the number after its first three characters ("COM12" gives 12).
long PortNumberOfRow(const std::wstring& row);

// Splits the CR-joined list.
std::vector<std::wstring> SplitPortList(const std::wstring& list);

}  // namespace kav::settings
