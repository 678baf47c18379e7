// The math builtins (ids 0..11 and 88..91), computed by the interpreter itself: the
// call dispatch runs them directly, never through the builtin dispatcher.
#pragma once

#include <cstdint>
#include <string>

#include "trova/common/value.h"

namespace trova {

class TUScript;
class TBuiltinCatalogue;
struct THensuFmt;

// Evaluates at most three numeric arguments and computes the builtin. Raises ScriptRaise
// for a range or floating-point fault, which KansuCall reports.
void EvalMathBuiltin(TUScript& s, int32_t id, const std::wstring& args, Value& result,
                     THensuFmt& scope);

// Fills the interpreter's own rows of the catalogue: the math builtins.
void RegisterMathBuiltins(TBuiltinCatalogue& catalogue);

}  // namespace trova
