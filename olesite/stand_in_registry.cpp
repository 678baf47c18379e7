#include "olesite/stand_in_registry.h"

#include <objbase.h>
#include <olectl.h>

namespace olesite {
namespace {

bool SetKey(const std::wstring& path, const wchar_t* valueName, const std::wstring& value) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  // REG_SZ data is sized in bytes with its terminating null: "Apartment" takes (9 + 1) * 2 = 20.
  const LONG status = RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

}  // namespace

std::wstring ClassIdText(REFCLSID clsid) {
  wchar_t text[64] = {};
  StringFromGUID2(clsid, text, 64);
  return text;
}

std::wstring RegisteredClassId(const std::wstring& progId) {
  wchar_t value[128] = {};
  DWORD size = sizeof(value);
  // A missing value, another type or a text too long for the buffer all give the empty string.
  if (RegGetValueW(HKEY_CLASSES_ROOT, (progId + L"\\CLSID").c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS) {
    return {};
  }
  return value;
}

HRESULT RegisterStandIn(const wchar_t* modulePath, const std::wstring& progId, REFCLSID clsid) {
  const std::wstring id = ClassIdText(clsid);
  const std::wstring key = L"CLSID\\" + id;
  const std::wstring title = progId + L" (stand-in)";
  const bool ok = SetKey(progId, nullptr, title) && SetKey(progId + L"\\CLSID", nullptr, id) &&
                  SetKey(key, nullptr, title) && SetKey(key + L"\\InprocServer32", nullptr, modulePath) &&
                  SetKey(key + L"\\InprocServer32", L"ThreadingModel", L"Apartment") &&
                  SetKey(key + L"\\ProgID", nullptr, progId) && SetKey(key + L"\\Control", nullptr, L"");
  return ok ? S_OK : SELFREG_E_CLASS;
}

void UnregisterStandIn(const std::wstring& progId, REFCLSID clsid) {
  const std::wstring id = ClassIdText(clsid);
  // RegisterStandIn wrote the ClassIdText form under the name, so a plain text compare recognises
  // our own entry.
  if (RegisteredClassId(progId) == id) RegDeleteTreeW(HKEY_CLASSES_ROOT, progId.c_str());
  RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"CLSID\\" + id).c_str());
}

}  // namespace olesite
