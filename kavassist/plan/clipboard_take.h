// Taking a text off the clipboard for the plan's watchers (the main window's reservation modes,
// the coordinate dialog): only a text they accept leaves it; any other copy stays where it is.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace kav::plan {

// The clipboard's text when it changed since `*seen` and `accept` takes it; it is then removed
// from the clipboard. `*seen` follows every look; a clipboard another program holds is looked
// at again on the next call.
std::optional<std::wstring> TakeClipboardTextIf(HWND owner, DWORD* seen, bool (*accept)(const std::wstring&));

}  // namespace kav::plan
