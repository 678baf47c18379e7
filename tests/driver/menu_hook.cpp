// guidriver_hook.dll: loaded into a program by a window hook, it writes that program's menu
// bar into shared memory (menus of another process cannot be read from outside).
#include <windows.h>

#include <algorithm>
#include <string>

#include "tests/driver/menu_reader.h"

namespace {

void Walk(HMENU menu, int depth, std::wstring* out) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t text[512] = {};
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    // The call writes the text length back into cch, so the whole structure is rebuilt for each
    // item. 511 leaves the last of the 512 zeroed characters as terminator.
    info.cch = 511;
    if (!GetMenuItemInfoW(menu, i, TRUE, &info)) continue;
    std::wstring caption;
    // A tab separates the fields of a line, so a raw one in "Save<TAB>Ctrl+S" would add a fifth
    // field; it goes out as a backslash and a t.
    for (const wchar_t* c = text; *c; ++c) caption += *c == L'\t' ? std::wstring(L"\\t") : std::wstring(1, *c);
    std::wstring flags;
    if (info.fType & MFT_SEPARATOR) flags += L"separator,";
    if (info.fState & MFS_CHECKED) flags += L"checked,";
    if (info.fState & MFS_DISABLED) flags += L"disabled,";
    if (info.hSubMenu) flags += L"popup,";
    // Each flag brings its own comma, so "checked,disabled," loses the last one here.
    if (!flags.empty()) flags.pop_back();
    *out += std::to_wstring(depth) + L"\t" + std::to_wstring(info.hSubMenu ? 0 : info.wID) + L"\t" +
            (flags.empty() ? L"-" : flags) + L"\t" + caption + L"\n";
    if (info.hSubMenu) Walk(info.hSubMenu, depth + 1, out);
  }
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK GuiDriverMenuHook(int code, WPARAM wParam,
                                                                      LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // The hook sees every message sent to the hooked thread. Both processes get the same number
    // for the same registered string, so other traffic falls through.
    if (call->message == RegisterWindowMessageW(guidriver::kMenuDumpMessage)) {
      std::wstring out;
      if (HMENU menu = GetMenu(call->hwnd)) Walk(menu, 0, &out);
      const std::wstring name = guidriver::MenuMappingName(GetCurrentProcessId());
      if (HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name.c_str())) {
        if (auto* view = static_cast<wchar_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0))) {
          // At most 65535 characters are copied, which keeps one for the terminator; a longer dump
          // is cut there, possibly within a line.
          const size_t n = std::min<size_t>(out.size(), guidriver::kMenuMappingChars - 1);
          out.copy(view, n);
          view[n] = L'\0';
          UnmapViewOfFile(view);
        }
        CloseHandle(mapping);
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
