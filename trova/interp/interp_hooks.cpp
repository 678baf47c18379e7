/*
 * Builds the starting hook table by pointing entries at the interpreter's own call, TRY, message
 * and thread functions.
 */
#include "trova/interp/interp_hooks.h"

#include "trova/interp/message_service.h"
#include "trova/interp/script_threads.h"
#include "trova/interp/thread_sync.h"
#include "trova/interp/try_runtime.h"
#include "trova/interp/user_calls.h"

namespace trova {

TInterpHooks DefaultInterpHooks() {
  // Entries not assigned below, such as AddLogLine and the three syntax checker hooks, keep the
  // null default from the header.
  TInterpHooks hooks;
  hooks.CallUserProc = &CallUserProc;
  hooks.DispatchErrorToExcept = &DispatchErrorToExcept;
  hooks.RunPendingFinally = &RunPendingFinally;
  hooks.PumpScriptMessages = &PumpScriptMessages;
  hooks.StartScriptThread = &StartScriptThread;
  hooks.ScriptThreadState = &ScriptThreadState;
  hooks.SetScriptThreadState = &SetScriptThreadState;
  hooks.SyncPrint = &SyncPrint;
  hooks.SyncMsgBox = &SyncErrorBox;
  hooks.EndScriptThreads = &EndScriptThreads;
  return hooks;
}

}  // namespace trova
