// What the recording process shares with the command hook in other processes: a named
// mapping that holds the receiving window and the window whose commands are reported.
// Handles are kept as 64-bit numbers so that both builds read the same layout.
#pragma once

#include <windows.h>

#include <cstdint>

namespace rectqv {

struct TSharedState {
  volatile LONG active;
  uint64_t receiver;   // the hook thread's window: command lines are posted to it
  uint64_t cmdTarget;  // the window named by Set_CmdHnd
};

// Messages posted to the receiver by the command hook.
constexpr UINT kMsgCommand = WM_APP + 0x51;     // wParam: the command's wParam
constexpr UINT kMsgSysCommand = WM_APP + 0x52;  // wParam: code & 0xFFF0, lParam: window

// The mapping, created by the recording process and opened by the others (nullptr when
// there is none).
TSharedState* SharedState(bool create);

// The global hooks of high mode (they run in every process with windows).
LRESULT CALLBACK CommandSendHookProc(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK CommandPostHookProc(int code, WPARAM wParam, LPARAM lParam);

HINSTANCE ModuleInstance();

}  // namespace rectqv
