/*
 * Gathers the entry points of the executor, the message pump and the script threads into one
 * table, through which the interpreter core calls them. It runs none of them and keeps no state;
 * the table is returned by value, so a caller can replace or clear entries in its own copy.
 */
#include "trova/interp/run/default_hooks.h"

#include "trova/interp/exec/executor.h"
#include "trova/interp/exec/lean_calls.h"
#include "trova/interp/exec/quick_loops.h"
#include "trova/interp/exec/try_runtime.h"
#include "trova/interp/exec/user_calls.h"
#include "trova/interp/host/message_service.h"
#include "trova/interp/threads/script_threads.h"
#include "trova/interp/threads/thread_sync.h"

namespace trova {

TInterpHooks DefaultInterpHooks() {
  TInterpHooks hooks;
  hooks.UserCall = &CallUserProc;
  hooks.ResolvedUserCall = &CallResolvedUserProc;
  hooks.KeptUserCall = &CallKeptUserProc;
  hooks.NumberCall = &TryLeanCallOfNumbers;
  hooks.QuickLoop = &RunQuickLoop;
  hooks.AssignText = &ExecAssignmentText;
  hooks.ErrorToExcept = &DispatchErrorToExcept;
  hooks.FinallyOnLeave = &RunPendingFinally;
  hooks.MessagePump = &PumpScriptMessages;
  hooks.ThreadStart = &StartScriptThread;
  hooks.ThreadStateOf = &ScriptThreadState;
  hooks.ThreadStateSet = &SetScriptThreadState;
  hooks.PrintOnGui = &SyncPrint;
  hooks.ErrorBoxOnGui = &SyncErrorBox;
  // SyncInputLock also takes the wanted state, which this hook does not pass, so the lambda fixes
  // it to false.
  hooks.InputLockOffOnGui = [](TUScript& s, THensuFmt& scope) { SyncInputLock(s, scope, false); };
  hooks.ThreadsEnd = &EndScriptThreads;
  return hooks;
}

}  // namespace trova
