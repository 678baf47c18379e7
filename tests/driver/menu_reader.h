// Reads the menu bar of another program's window through guidriver_hook.dll.
#pragma once

#include <windows.h>

#include <string>

namespace guidriver {

inline constexpr wchar_t kMenuDumpMessage[] = L"GuiDriverDumpMenu";
inline constexpr size_t kMenuMappingChars = 65536;
inline std::wstring MenuMappingName(DWORD pid) {
  return L"GuiDriverMenu_" + std::to_wstring(pid);
}

// One line per item, depth-first: depth, command id (0 for a pop-up), flags (separator,
// checked, disabled, popup, or "-"), caption (with "&", a TAB before a shortcut written as \t). False when the
// hook could not be placed or did not answer.
bool ReadMenuBar(HWND window, const std::wstring& hookDll, std::wstring* lines);

}  // namespace guidriver
