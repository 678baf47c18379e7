/*
 * Gives each thread's run state a place in ThreadRecords: record 0 for the GUI thread, slot + 1
 * for a script thread. The COM error flags and the stop check all find their record through
 * ThreadStateIndex.
 */
#include "trova/interp/core/thread_state.h"

#include <windows.h>

#include "trova/interp/core/script.h"

namespace trova {

int32_t ScopeThreadSlot(const TUScript& s, const THensuFmt& scope) {
  const int32_t slot = scope.ThreadSlot;
  if (slot < 0 || slot >= kMaxScriptThreads) return -1;
  return s.ScriptThreads[slot] != nullptr ? slot : -1;
}

bool OnGuiThread(const TUScript& s) { return CurrentThreadIdFast() == s.GuiThreadId; }

int32_t ThreadStateIndex(const TUScript& s, const THensuFmt& scope) {
  if (OnGuiThread(s)) return 0;
  // Slot 5 gives record 6; a scope without a live slot gives -1 + 1 = 0, so the index stays in
  // range.
  return ScopeThreadSlot(s, scope) + 1;
}

void SetComErrIgn(TUScript& s, const THensuFmt& scope, uint8_t flag) {
  s.ThreadRecords[ThreadStateIndex(s, scope)].ComErrIgnore = flag;
}

uint8_t GetComErrIgn(const TUScript& s, const THensuFmt& scope) {
  return s.ThreadRecords[ThreadStateIndex(s, scope)].ComErrIgnore;
}

void SetComErrSeen(TUScript& s, const THensuFmt& scope, uint8_t value) {
  s.ThreadRecords[ThreadStateIndex(s, scope)].ComErrSeen = value;
}

uint8_t GetComErrSeen(const TUScript& s, const THensuFmt& scope) {
  return s.ThreadRecords[ThreadStateIndex(s, scope)].ComErrSeen;
}

bool StopRequested(const TUScript& s, const THensuFmt& scope) {
  if (s.StopCount <= 0) return false;
  // A nonzero FinallyOverride hides the pending stop from code using this record.
  return s.ThreadRecords[size_t(ThreadStateIndex(s, scope))].FinallyOverride == 0;
}

// While script threads live the flag stays, since it ends their run too.
void ClearAbortForCall(TUScript& s) {
  // Written only when set: a call is frequent, a set flag rare.
  if (s.LiveScriptThreads.load() == 0 && s.AbortFlag.load(std::memory_order_relaxed) != 0) s.AbortFlag = 0;
}

}  // namespace trova
