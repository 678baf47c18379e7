// Instances of the program: the named mutexes of the single-instance policy, and the
// search for another instance's main window that a hand-over ("/k", "/l") goes to.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "trova/common/win_handle.h"

namespace trova {

// Held by the first instance the single-instance policy applies to, and by the second
// one where two are allowed.
inline constexpr wchar_t kFirstInstanceMutex[] = L"_TROVA_NIJYUKIDOU_NG_";
inline constexpr wchar_t kSecondInstanceMutex[] = L"_TROVA_NIJYUKIDOU_NG2_";
// Followed by the executable's file name without extension: a built executable with M.
inline constexpr wchar_t kExeMutexPrefix[] = L"_EXE_TQV_NIJYU_NG_";
// Class of the main window, as instances compare it (upper case).
inline constexpr wchar_t kMainWindowClassUpper[] = L"TUMAIN_TROVA";

// Creates the named mutex and keeps it in `held` unless it already existed; one step, so
// of two instances starting together exactly one gets it.
bool CreateInstanceMutex(const std::wstring& name, UniqueHandle& held);

// The single-instance policy for an interactive start (run mode 0) or a command-line
// run (2) with the first item of SET/NotMultiplex: an interactive start, 1 and -1 allow
// one instance, 2 and -2 two, anything else (0 included) does not limit command-line
// runs. True when this instance may run; `held` then keeps the mutex it took, if any.
bool AcquireInstanceSlot(int32_t runMode, int32_t notMultiplex, UniqueHandle& held,
                         const wchar_t* firstName = kFirstInstanceMutex,
                         const wchar_t* secondName = kSecondInstanceMutex);

// The message of a refused start ("Multiplex start of Trova is prohibition").
std::wstring MultiplexRefusedText(bool japanese);

// What the enumeration of the top-level windows collects; the three lists grow together.
struct TWindowSearch {
  bool IncludeInvisible = false;
  std::vector<HWND> Handles;
  std::vector<std::wstring> Titles;   // trimmed, upper case
  std::vector<std::wstring> Classes;  // trimmed, upper case
};

// Enumeration callback: skips windows without a title and, unless asked, invisible
// ones; `param` is a TWindowSearch*.
BOOL CALLBACK CollectTopWindowsProc(HWND window, LPARAM param);

// The first main window of another instance (hidden ones included), a titled top-level
// window of that class (upper case) other than `self`; null when none.
HWND FindOtherMainWindow(HWND self, const wchar_t* classUpper = kMainWindowClassUpper);

}  // namespace trova
