// The services in force before any subsystem is wired: each raises or reports a "not
// available" script error, and the optional ones are empty.
#pragma once

#include "trova/interp/core/services.h"

namespace trova {

TScriptServices DefaultScriptServices();

}  // namespace trova
