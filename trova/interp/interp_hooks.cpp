#include "trova/interp/interp_hooks.h"

#include "trova/interp/message_service.h"
#include "trova/interp/try_runtime.h"
#include "trova/interp/user_calls.h"

namespace trova {

TInterpHooks DefaultInterpHooks() {
  TInterpHooks hooks;
  hooks.CallUserProc = &CallUserProc;
  hooks.DispatchErrorToExcept = &DispatchErrorToExcept;
  hooks.RunPendingFinally = &RunPendingFinally;
  hooks.PumpScriptMessages = &PumpScriptMessages;
  return hooks;
}

}  // namespace trova
