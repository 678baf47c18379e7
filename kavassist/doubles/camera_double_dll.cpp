// cameradouble.dll: the camera object double as an in-process COM server, registered (regsvr32)
// under the camera program's class id only in a test Wine prefix, never on a user's machine.
// Its switches and its log come from the environment of the program that creates it
// (camera_double.h).
#include <windows.h>
#include <olectl.h>

#include "kavassist/doubles/camera_double.h"
#include "olesite/stand_in_factory.h"
#include "olesite/stand_in_registry.h"

namespace {

constexpr wchar_t kProgId[] = L"KAVCameraDouble.Camera";
// {26819E05-F8BA-11D2-AA9C-444553540000}: the class id KAV assist creates.
constexpr CLSID kClassId = {0x26819E05, 0xF8BA, 0x11D2, {0xAA, 0x9C, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

LONG g_locks = 0;
HINSTANCE g_module = nullptr;

IDispatch* NewCameraFromEnvironment() {
  return kav::doubles::MakeCameraDouble(kav::doubles::CameraSwitchesFromEnvironment(), nullptr);
}


olesite::StandInFactory<IDispatch> g_factory(&NewCameraFromEnvironment, &g_locks);

}  // namespace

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
  if (clsid != kClassId) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(riid, object);
}

// The objects live as long as the program that made them: the library stays loaded.
STDAPI DllCanUnloadNow() { return S_FALSE; }

STDAPI DllRegisterServer() {
  wchar_t module[MAX_PATH];
  if (!GetModuleFileNameW(g_module, module, MAX_PATH)) return SELFREG_E_CLASS;
  return olesite::RegisterStandIn(module, kProgId, kClassId);
}

STDAPI DllUnregisterServer() {
  olesite::UnregisterStandIn(kProgId, kClassId);
  return S_OK;
}
