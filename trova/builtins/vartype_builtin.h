// VARTYPE: the type code of a value, or the value converted to another type. A number
// turns back into an object only when the argument model handed it out for that object
// in this run (TObjectNumbers); any other number is refused, never used as a pointer.
#pragma once

#include "trova/common/value.h"

namespace trova {

class TUScript;
struct THensuFmt;
struct TBuiltinArgs;

void VarTypeHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope);

}  // namespace trova
