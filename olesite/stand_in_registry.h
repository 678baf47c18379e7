// How a stand-in control enters and leaves the registry under the class name of the control it
// stands in for, as regsvr32 asks of it.
#pragma once

#include <windows.h>

#include <string>

namespace olesite {

// The class id as the registry writes it ("{...}").
std::wstring ClassIdText(REFCLSID clsid);
// The class id text a class name is registered with ("" when it has none).
std::wstring RegisteredClassId(const std::wstring& progId);
// Registers the in-process control of the module at `modulePath` (apartment threaded) under the
// class name and the class id; SELFREG_E_CLASS when a key cannot be written.
HRESULT RegisterStandIn(const wchar_t* modulePath, const std::wstring& progId, REFCLSID clsid);
// Removes the class id's keys, and the class name's while it still names that class id: a class
// name that belongs to a real library stays untouched.
void UnregisterStandIn(const std::wstring& progId, REFCLSID clsid);

}  // namespace olesite
