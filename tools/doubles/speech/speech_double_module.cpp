// speechdouble.dll: the voice and the in-process recognizer the test prefix lacks, each
// under its platform class name and a class id of our own (regsvr32 registers both).
#include <windows.h>
#include <objbase.h>
#include <olectl.h>

#include "fake_dispatch.h"
#include "fake_recognizer.h"
#include "fake_voice.h"
#include "olesite/stand_in_factory.h"
#include "olesite/stand_in_registry.h"

namespace speechdouble {
namespace {

// Set once when the process attaches, and read by DllRegisterServer, which needs the path of this
// very DLL and not that of the program that loaded it.
HMODULE g_module = nullptr;

// {5E1B7C2A-93F4-4C55-9B0E-6A1D2C3B4E01}, {5E1B7C2A-93F4-4C55-9B0E-6A1D2C3B4E02}
constexpr CLSID kVoiceClassId = {0x5E1B7C2A, 0x93F4, 0x4C55, {0x9B, 0x0E, 0x6A, 0x1D, 0x2C, 0x3B, 0x4E, 0x01}};
constexpr CLSID kRecognizerClassId = {0x5E1B7C2A, 0x93F4, 0x4C55, {0x9B, 0x0E, 0x6A, 0x1D, 0x2C, 0x3B, 0x4E, 0x02}};

struct DoubleClass {
  const wchar_t* progId;
  const CLSID* clsid;
};
// In the order of g_factories.
const DoubleClass kClasses[] = {
    {L"Speech.SpVoice", &kVoiceClassId},
    {L"SAPI.SpInprocRecognizer", &kRecognizerClassId},
};

// Each entry pairs a creating function with the shared count g_objects that DllCanUnloadNow tests.
// The position is the link to kClasses, so both tables must keep the same order.
olesite::StandInFactory<IDispatch> g_factories[] = {{&NewFakeVoice, &g_objects},
                                                     {&NewFakeRecognizer, &g_objects}};

}  // namespace
}  // namespace speechdouble

using namespace speechdouble;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The bound is the length of both tables, so a class added to them is found only when this
  // number grows with them.
  for (size_t i = 0; i < 2; ++i) {
    if (clsid == *kClasses[i].clsid) return g_factories[i].QueryInterface(riid, object);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

// The DLL may be unloaded only when the shared count is back at zero.
STDAPI DllCanUnloadNow() { return g_objects == 0 ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() {
  wchar_t module[MAX_PATH];
  if (!GetModuleFileNameW(g_module, module, MAX_PATH)) return SELFREG_E_CLASS;
  for (const DoubleClass& c : kClasses) {
    // The first failure ends the loop and is returned; classes registered before it stay
    // registered.
    if (HRESULT hr = olesite::RegisterStandIn(module, c.progId, *c.clsid); FAILED(hr)) return hr;
  }
  return S_OK;
}

STDAPI DllUnregisterServer() {
  // Results are not looked at, so one class that cannot be removed does not keep the other
  // registered.
  for (const DoubleClass& c : kClasses) olesite::UnregisterStandIn(c.progId, *c.clsid);
  return S_OK;
}
