// The hooks the interpreter fills with its own parts when it is put together: calls,
// TRY handling, the message pump, script threads and their GUI work.
#pragma once

#include "trova/interp/core/interp_hooks.h"

namespace trova {

TInterpHooks DefaultInterpHooks();

}  // namespace trova
