/*
 * Fetches the menu text by making the window's own thread run the hook procedure. A named mapping
 * carries the result back, and the registered message sent to the window triggers the dump.
 */
#include "tests/driver/menu_reader.h"

namespace guidriver {

bool ReadMenuBar(HWND window, const std::wstring& hookDll, std::wstring* lines) {
  DWORD pid = 0;
  const DWORD thread = GetWindowThreadProcessId(window, &pid);
  HMODULE dll = LoadLibraryW(hookDll.c_str());
  if (!dll) return false;
  auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(dll, "GuiDriverMenuHook")));
  // The mapping must exist before the message is sent, because the hook only opens it. Fresh
  // memory is zeroed, so a hook that writes nothing leaves an empty string, which ends as false.
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      static_cast<DWORD>(kMenuMappingChars * sizeof(wchar_t)),
                                      MenuMappingName(pid).c_str());
  bool ok = false;
  if (proc && mapping) {
    if (HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, proc, dll, thread)) {
      DWORD_PTR ignored = 0;
      ok = SendMessageTimeoutW(window, RegisterWindowMessageW(kMenuDumpMessage), 0, 0,
                               SMTO_ABORTIFHUNG, 5000, &ignored) != 0;
      UnhookWindowsHookEx(hook);
      if (auto* view = static_cast<const wchar_t*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0))) {
        *lines = view;
        UnmapViewOfFile(view);
      }
      ok = ok && !lines->empty();
    }
  }
  if (mapping) CloseHandle(mapping);
  FreeLibrary(dll);
  return ok;
}

}  // namespace guidriver
