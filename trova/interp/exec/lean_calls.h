// Calls of a FUNCTION that only computes numbers (base/lean_plan.h), run on the GUI
// thread without a scope or a call frame: its parameters, RESULT and locals are doubles
// in cells of the thread's record, and the functions it calls run the same way.
//
// Each evaluation ends as the usual way ends it (a fraction rounded to 15 digits). Such a
// run has no effect but its result (and the message service before each statement), so
// it may give up at any point: whenever an operation would fail, a local is read before
// its first value, a called function cannot run that way, a limit is near, a public has
// a local's name, or a stop, pause or abort is pending. The call is then made the usual
// way from its start, which gives every result, error and stop as it always does.
#pragma once

#include <cstddef>
#include <cstdint>

#include "trova/common/value.h"

namespace trova {

class TUScript;
struct THensuFmt;
struct TMainTrd;

// The call of the FUNCTION at header with its evaluated arguments, run quickly: true and
// result set when it ran so; false, nothing changed, when it must be made the usual way.
// A function whose run gave up on its values is not tried again in this run.
bool TryLeanCall(TUScript& s, TMainTrd& record, int32_t header, int32_t kind, THensuFmt& caller,
                 const Value* args, size_t given, Value& result);

// The same with the arguments as numbers (rounded as an argument's evaluation rounds it).
bool TryLeanCallOfNumbers(TUScript& s, TMainTrd& record, int32_t header, int32_t kind, THensuFmt& caller,
                          const double* args, size_t given, Value& result);

}  // namespace trova
