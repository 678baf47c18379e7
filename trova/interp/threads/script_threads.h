// Script threads: THREAD runs a procedure in a thread of its own (a CreThread) on its
// own scope, while global variables and global hash tables are shared under GlobalsLock.
// Up to 64 run at once, one per slot of ScriptThreads. A thread's slot, scope and line
// caches are complete before the system thread starts; the end of a run waits for every
// thread (serving the GUI thread's messages meanwhile) and ends by force, with a report,
// a thread that does not end in time.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "trova/common/win_handle.h"
#include "trova/interp/core/scope.h"

namespace trova {

class TUScript;

class CreThread {
 public:
  // Takes over the prepared call scope; the thread runs its body lines 1 .. endLine-1
  // once Start is called.
  CreThread(TUScript& s, THensuFmt&& scope, int32_t slot, int32_t endLine);
  ~CreThread();
  CreThread(const CreThread&) = delete;
  CreThread& operator=(const CreThread&) = delete;

  // Starts the system thread; false when the system refused it.
  bool Start();
  // Waits up to ms for ThreadStarted.
  bool WaitStarted(DWORD ms) const;
  // True once the system thread itself has ended.
  bool SystemThreadEnded() const;
  HANDLE SystemHandle() const { return handle_.get(); }
  DWORD SystemThreadId() const { return threadId_; }
  // The event this thread's own hand-overs to the GUI thread wait on.
  HANDLE HandOverDone() const { return handOverDone_.get(); }
  // Set (manual reset) when ThreadStarted is.
  HANDLE StartedEvent() const { return started_.get(); }

  THensuFmt ThreadScope;
  // The page-access object of the browser builtins on this thread, created on first use
  // by them and freed (before the thread leaves its COM apartment) when the thread ends.
  std::shared_ptr<void> ThreadPageAccess;
  std::atomic<uint8_t> ThreadStarted{0};
  std::atomic<uint8_t> ThreadFinished{0};  // the procedure ended; the slot may be reused
  std::atomic<int32_t> ScriptThreadState{0};  // 0 running, 1 paused, 2 stop requested
  const int32_t EndLine;
  const int32_t Slot;

 private:
  static unsigned __stdcall ThreadMain(void* self);
  void Execute();

  TUScript& s_;
  UniqueHandle handle_;
  DWORD threadId_ = 0;
  UniqueHandle started_;       // manual-reset: ThreadStarted was set
  UniqueHandle handOverDone_;  // auto-reset
};

// THREAD: starts the prepared call scope (its parameters bound) as a script thread that
// runs body lines 1 .. bodyLength-1. Returns the slot, or -1 after reporting that all
// 64 slots are busy. Waits (up to 10 s) until the thread has started.
int32_t StartScriptThread(TUScript& s, THensuFmt& callee, int32_t bodyLength, THensuFmt& caller);

// The thread of a scope's slot, or nullptr (GUI-thread scopes included).
CreThread* ThreadOfScope(TUScript& s, const THensuFmt& scope);

// The run state of the thread in a slot (0 when the slot is empty), read without a lock:
// for a thread's own slot, which stays its own while it runs. The state is changed (under
// ThreadSlotLock) only for a slot that holds a thread.
int32_t ScriptThreadState(TUScript& s, int32_t slot);
void SetScriptThreadState(TUScript& s, int32_t slot, int32_t state);

// CTRLTRD: action 1 pauses, 2 asks to stop, 3 resumes the thread of the slot; 10 to 15
// set its priority from idle to highest. Other slots and actions do nothing.
void CtrlTrdCore(TUScript& s, int32_t slot, int32_t action);

// End of a run (GUI thread, StopCount already raised): waits until every script thread
// has ended, serving messages; a thread still running after ThreadEndWaitMs is ended by
// force and reported. Afterwards no thread object is left.
void EndScriptThreads(TUScript& s);

}  // namespace trova
