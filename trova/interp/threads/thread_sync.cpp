/*
 * Wraps a script thread's GUI work in a lambda and hands it over with that thread's own completion
 * event. Printing and sound test for a busy GUI thread themselves, because one queues its line and
 * the other plays on the spot. Message boxes and the input lock leave that choice to
 * HandOverGuiWork.
 */
#include "trova/interp/threads/thread_sync.h"

#include "trova/common/app_messages.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/host/print_window.h"

namespace trova {
namespace {

HANDLE DoneEventOf(TUScript& s, const THensuFmt& scope) {
  const CreThread* thread = ThreadOfScope(s, scope);
  return thread ? thread->HandOverDone() : nullptr;
}

bool IsBeep(const std::wstring& name) {
  static const wchar_t kBeep[] = L"BEEP";
  if (name.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    // Only a to z are folded, so "beep" matches too: b is 98, less 32 gives 66, which is B.
    const wchar_t c = name[i] >= L'a' && name[i] <= L'z' ? wchar_t(name[i] - 32) : name[i];
    if (c != kBeep[i]) return false;
  }
  return true;
}

}  // namespace

void SyncPrint(TUScript& s, THensuFmt& scope, const std::wstring& text) {
  if (OnGuiThread(s)) {
    PrintLine(s, text);
    return;
  }
  // The print window belongs to the GUI thread: while that is stuck the line waits in
  // the queue, and this thread goes on as if it had printed.
  if (MainThreadBusy(s)) {
    // The text is captured by value because the caller's string may be gone when the queued line
    // runs; the waiting call below can capture it by reference.
    PostToGuiThread(s, [&s, text] { PrintLine(s, text); });
    return;
  }
  RunOnGuiThread(s, [&] { PrintLine(s, text); }, DoneEventOf(s, scope));
}

int32_t SyncMsgBox(TUScript& s, THensuFmt& scope, const std::wstring& text, int32_t buttons, int32_t x,
                   int32_t y, int32_t focus, bool links) {
  auto show = [&]() -> int32_t {
    // Without a message box service the answer is 1, the code of OK.
    return s.Services.ShowMsgBox ? s.Services.ShowMsgBox(s, text, buttons, x, y, focus, links) : 1;
  };
  return HandOverGuiWork(s, TGuiWork::MsgBox, show, DoneEventOf(s, scope));
}

int32_t SyncErrorBox(TUScript& s, THensuFmt& scope, const std::wstring& text) {
  return SyncMsgBox(s, scope, text);
}

void SyncInputLock(TUScript& s, THensuFmt& scope, bool on) {
  auto apply = [&] {
    if (s.Services.SetInputLock) s.Services.SetInputLock(s, on);
  };
  HandOverGuiWork(s, TGuiWork::InputLock, apply, DoneEventOf(s, scope));
}

void SyncSound(TUScript& s, THensuFmt& scope, const std::wstring& name, bool wait,
               const std::function<void(const std::wstring& name, bool wait)>& play,
               const std::function<bool()>& stopped) {
  if (OnGuiThread(s) || MainThreadBusy(s)) {
    play(name, wait);
    return;
  }
  const HANDLE done = DoneEventOf(s, scope);
  // The GUI thread must not block: it plays without waiting, this thread waits.
  RunOnGuiThread(s, [&] { play(name, false); }, done);
  if (!wait || name.empty()) return;
  if (IsBeep(name)) {
    Sleep(500);
    return;
  }
  // Each pass is a round trip to the GUI thread followed by a pause; StopCount is read between
  // passes, so a stopped run ends the wait even if the sound plays on.
  while (s.StopCount <= 0) {
    if (RunOnGuiThread(s, stopped, done)) return;
    Sleep(40);
    PumpMessages(10);
  }
}

TThreadRoute ScriptThreadRoute(int32_t builtinId) {
  // Ids outside 0 to kBuiltinCount - 1 get a default route and never reach the catalogue.
  if (builtinId < 0 || builtinId >= kBuiltinCount) return {};
  return BuiltinDescription(builtinId).Route;
}

}  // namespace trova
