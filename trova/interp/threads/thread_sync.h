// The GUI work of a script thread, each call carried out on the GUI thread (or, for the
// work that may, on the script thread itself while the GUI thread is stuck in a COM or
// page call). On the GUI thread every call runs directly. The builtins call these with
// their core routines; the dispatcher finds which builtin goes where with
// ScriptThreadRoute, which reads the builtin catalogue.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "trova/interp/core/thread_route.h"
#include "trova/interp/host/gui_handover.h"
#include "trova/interp/threads/script_threads.h"

namespace trova {

class TUScript;
struct THensuFmt;

// PRINT: the line goes to the print window and the log. While the GUI thread is stuck
// in a COM or page call the line is queued instead and the thread goes on.
void SyncPrint(TUScript& s, THensuFmt& scope, const std::wstring& text);

// The script message box (ShowMsgBox): the pressed button's code.
int32_t SyncMsgBox(TUScript& s, THensuFmt& scope, const std::wstring& text, int32_t buttons = 0,
                   int32_t x = -1, int32_t y = -1, int32_t focus = 0, bool links = false);

// The error box of a report (OK only, centred): SyncMsgBox with the defaults.
int32_t SyncErrorBox(TUScript& s, THensuFmt& scope, const std::wstring& text);

// LOCKHARD and LOCKHARDEX: the input lock applied (true) or released.
void SyncInputLock(TUScript& s, THensuFmt& scope, bool on);

// SOUND. play(name, wait) is the sound routine, stopped() reports (on the GUI thread)
// that the player has stopped. On a script thread the GUI thread plays without waiting
// and this thread waits instead: 500 ms for BEEP, else until stopped() or a stop request.
void SyncSound(TUScript& s, THensuFmt& scope, const std::wstring& name, bool wait,
               const std::function<void(const std::wstring& name, bool wait)>& play,
               const std::function<bool()>& stopped);

// Any other GUI work (select box, input box, balloon, popup menu, HTML forms, file
// drop): core() runs where `work` says and its result comes back.
template <class F>
auto SyncGuiCall(TUScript& s, THensuFmt& scope, TGuiWork work, F&& core) -> std::invoke_result_t<F&> {
  const CreThread* thread = ThreadOfScope(s, scope);
  return HandOverGuiWork(s, work, core, thread ? thread->HandOverDone() : nullptr);
}

// Where the dispatcher runs a builtin called on a script thread: its catalogue row's route.
TThreadRoute ScriptThreadRoute(int32_t builtinId);

}  // namespace trova
