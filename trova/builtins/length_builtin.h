// LENGTH: the length of a text in code points, the size of an array or of one of its
// dimensions, the entry count of a hash table or the item count of a collection. Its
// argument is left unevaluated: LENGTH reads the array or table itself.
#pragma once

#include "trova/common/value.h"

namespace trova {

class TUScript;
struct THensuFmt;
struct TBuiltinArgs;

void LengthHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope);

}  // namespace trova
