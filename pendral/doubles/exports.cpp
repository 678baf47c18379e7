// Server entry points: class objects and (un)registration of the stand-in controls.
// regsvr32 registers all of them; "regsvr32 [/u] /n /i:ProgId[,ProgId...]" only the named;
// "regsvr32 /n /i:missing" those whose class name no library has registered yet.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>
#include <windows.h>

#include <string>
#include <vector>

#include "olesite/stand_in_registry.h"
#include "pendral/control_classes.h"
#include "pendral/doubles/double_control.h"

using pendral::kControlClassCount;
using pendral::kControlClasses;
using namespace pendral_doubles;

namespace {

// Relies on g_module, which DllMain stores when the DLL is loaded. With a null handle
// GetModuleFileNameW would give the path of the host program, and that would be registered as the
// server.
HRESULT Register(int index) {
  wchar_t module[MAX_PATH];
  if (!GetModuleFileNameW(g_module, module, MAX_PATH)) return HRESULT_FROM_WIN32(GetLastError());
  return olesite::RegisterStandIn(module, kControlClasses[index].progId, DoubleClassId(index));
}

// Returns S_OK whatever the removal does, so DllInstall can handle both directions through one
// HRESULT.
HRESULT Unregister(int index) {
  olesite::UnregisterStandIn(kControlClasses[index].progId, DoubleClassId(index));
  return S_OK;
}

// Entries named in a list separated by commas, semicolons or blanks; empty = all.
bool Select(const wchar_t* list, std::vector<int>* indexes) {
  // A null list counts as empty and so selects all entries.
  std::wstring text = list ? list : L"";
  std::wstring name;
  // Looks up the name gathered so far, ignoring case, and clears it for the next one. An empty
  // name succeeds, so neighbouring separators as in "A, B" do no harm; an unknown name fails the
  // whole selection.
  auto take = [&]() {
    if (name.empty()) return true;
    for (int i = 0; i < kControlClassCount; ++i) {
      if (lstrcmpiW(name.c_str(), kControlClasses[i].progId) == 0) {
        indexes->push_back(i);
        name.clear();
        return true;
      }
    }
    return false;
  };
  for (wchar_t c : text) {
    if (c == L',' || c == L';' || c == L' ' || c == L'"') {
      if (!take()) return false;
    } else {
      name += c;
    }
  }
  // The last name has no separator after it, so the loop has not taken it yet.
  if (!take()) return false;
  if (text.find_first_not_of(L" ,;\"") == std::wstring::npos) {
    for (int i = 0; i < kControlClassCount; ++i) indexes->push_back(i);
  }
  return true;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    // Only process attach is handled above, so thread notifications would be wasted calls.
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  const int index = DoubleIndexOf(clsid);
  if (index < 0) return CLASS_E_CLASSNOTAVAILABLE;
  return CreateDoubleFactory(index, riid, object);
}

STDAPI DllCanUnloadNow() { return g_objects == 0 ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() {
  // Stops at the first failure; entries registered before it stay registered.
  for (int i = 0; i < kControlClassCount; ++i) {
    HRESULT hr = Register(i);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

STDAPI DllUnregisterServer() {
  for (int i = 0; i < kControlClassCount; ++i) Unregister(i);
  return S_OK;
}

STDAPI DllInstall(BOOL install, LPCWSTR list) {
  // "missing" is special only when installing; otherwise it goes through Select like any other
  // name.
  if (install && list && lstrcmpiW(list, L"missing") == 0) {
    for (int i = 0; i < kControlClassCount; ++i) {
      if (!olesite::RegisteredClassId(kControlClasses[i].progId).empty()) continue;
      HRESULT hr = Register(i);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  }
  std::vector<int> indexes;
  // The whole list is resolved before the registry is touched, so one unknown name leaves
  // everything unchanged.
  if (!Select(list, &indexes)) return E_INVALIDARG;
  for (int index : indexes) {
    HRESULT hr = install ? Register(index) : Unregister(index);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
