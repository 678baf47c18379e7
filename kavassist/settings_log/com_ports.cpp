/*
 * Finds the machine's serial ports as a CR-joined list of names and converts between names, list
 * rows and port numbers. WMI is asked first and the registry only when that yields nothing,
 * whether through an error or for want of devices. SplitPortList cuts the joined list, PortRowText
 * makes a row of a name, and PortNumberOfRow gets the number back from the row.
 */
#include "kavassist/settings_log/com_ports.h"

#include <windows.h>
#include <wbemidl.h>

#include "kavassist/forms/com_ptr.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::settings {
namespace {

using forms::ComPtr;

// Owns a BSTR.
class Bstr {
 public:
  explicit Bstr(const wchar_t* text) : b_(SysAllocString(text)) {}
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  operator BSTR() const { return b_; }

 private:
  BSTR b_;
};

// COM must already be initialised on the calling thread; otherwise the locator cannot be created
// and the empty result leads to the registry.
std::wstring QueryManagement() {
  std::wstring names;
  ComPtr<IWbemLocator> locator;
  if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                              reinterpret_cast<void**>(&locator)))) {
    return names;
  }
  ComPtr<IWbemServices> services;
  if (FAILED(locator->ConnectServer(Bstr(L"\\\\.\\root\\cimv2"), nullptr, nullptr, nullptr, 0,
                                    nullptr, nullptr, &services))) {
    return names;
  }
  // WMI acts for the caller, so the proxy is set to allow impersonation before the query is sent.
  CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                    RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
  ComPtr<IEnumWbemClassObject> found;
  const Bstr query(
      L"Select * from Win32_PNPEntity Where "
      L"(ClassGuid = '{4D36E978-E325-11CE-BFC1-08002BE10318}') and "
      L"(Name like '%(COM%)')");
  if (FAILED(services->ExecQuery(Bstr(L"WQL"), query,
                                 WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                 &found))) {
    return names;
  }
  for (;;) {
    IWbemClassObject* object = nullptr;
    ULONG returned = 0;
    // The query returns at once, so Next waits here until a device arrives or the enumeration
    // ends.
    if (found->Next(WBEM_INFINITE, 1, &object, &returned) != S_OK || returned == 0) break;
    VARIANT name;
    VariantInit(&name);
    if (SUCCEEDED(object->Get(L"Name", 0, &name, nullptr, nullptr)) && name.vt == VT_BSTR) {
      if (!names.empty()) names += L'\r';
      names += name.bstrVal;
    }
    VariantClear(&name);
    object->Release();
  }
  return names;
}

std::wstring QueryRegistry() {
  std::wstring names;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return names;
  }
  for (DWORD i = 0;; ++i) {
    wchar_t valueName[256];
    DWORD nameLength = 256;
    wchar_t data[256] = {};
    // One character less than the buffer: registry text may lack its closing NUL, and the zeroed
    // last character then supplies it.
    DWORD dataSize = sizeof(data) - sizeof(wchar_t);
    DWORD type = 0;
    if (RegEnumValueW(key, i, valueName, &nameLength, nullptr, &type,
                      reinterpret_cast<BYTE*>(data), &dataSize) != ERROR_SUCCESS) {
      break;
    }
    if (type != REG_SZ) continue;
    if (!names.empty()) names += L'\r';
    names += data;
  }
  RegCloseKey(key);
  return names;
}

}  // namespace

std::wstring ListComPorts() {
  std::wstring names = QueryManagement();
  return names.empty() ? QueryRegistry() : names;
}

// For "Port (COM12)" the text after COM is "12)", of which the number 12 is kept.
std::wstring PortRowText(const std::wstring& deviceName) {
  const size_t at = deviceName.find(L"COM");
  if (at == std::wstring::npos) return {};
  return L"COM" + std::to_wstring(IntegerOf(deviceName.substr(at + 3)));
}

long PortNumberOfRow(const std::wstring& row) {
  return row.size() > 3 ? IntegerOf(row.substr(3)) : 0;
}

std::vector<std::wstring> SplitPortList(const std::wstring& list) {
  std::vector<std::wstring> names;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(L'\r', start);
    if (end == std::wstring::npos) end = list.size();
    // Empty pieces are skipped: COM1, CR, CR, COM3 gives two names.
    if (end > start) names.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

}  // namespace kav::settings
