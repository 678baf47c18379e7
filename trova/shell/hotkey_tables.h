// The global hotkeys of the main window and the tables their settings index into
// (a hotkey setting holds a key index, then a modifier index).
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

namespace trova {

constexpr int32_t HK_STOP = 9874;
constexpr int32_t HK_PLAY = 9875;
constexpr int32_t HK_REC = 9876;
constexpr int32_t HK_TRAY = 9877;
constexpr int32_t HK_LAUNCH = 9878;

struct THotKeyModifier {
  const wchar_t* Name;
  UINT Flags;  // MOD_ flags
};

struct THotKeyKey {
  const wchar_t* Name;
  UINT VirtualKey;
};

extern const std::array<THotKeyModifier, 6> HotKeyModifierTable;
extern const std::array<THotKeyKey, 55> HotKeyKeyTable;

}  // namespace trova
