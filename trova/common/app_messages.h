// The message pump of long waits and the one message box of the library.
//
// Test hook: no test may leave a modal box waiting. With the environment variable
// TROVA_TEST_NOBOX=1, or after SetMsgBoxHook, MsgBox shows nothing: the environment
// variable writes one line "MsgBox [caption] text -> answer" to standard error and
// answers with the box's default button (MsgBoxDefaultAnswer); a hook decides itself.
#pragma once

#include <windows.h>

#include <string_view>

namespace trova {

// n times: give up the time slice, then handle every pending message of this thread.
// A WM_QUIT taken from the queue is posted again and ends the pumping.
void PumpMessages(int n);

// The system message box; an empty caption gives the system's default caption.
int MsgBox(HWND owner, std::wstring_view text, UINT style, std::wstring_view caption);

using MsgBoxHook = int (*)(HWND owner, std::wstring_view text, UINT style, std::wstring_view caption);
// Routes every MsgBox to `hook` (nullptr restores the real box). Process-wide.
void SetMsgBoxHook(MsgBoxHook hook) noexcept;
// The hook installed by SetMsgBoxHook, or nullptr.
MsgBoxHook CurrentMsgBoxHook() noexcept;
// The button a user pressing Enter would choose: the default button of the style.
int MsgBoxDefaultAnswer(UINT style) noexcept;

// TROVA_TEST_NOBOX=1 is set: dialogs are not shown but answered at once.
bool TestNoBoxMode() noexcept;
// One line of a dialog answered in that mode, written to standard error with a line end.
void WriteTestBoxLine(std::wstring_view line);

}  // namespace trova
