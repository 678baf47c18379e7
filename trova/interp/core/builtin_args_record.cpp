/*
 * Narrows 64-bit script integers to 32 bits, throwing a ScriptRaise for a value outside the
 * caller's bounds instead of wrapping it.
 */
#include "trova/interp/core/builtin_args_record.h"

#include "trova/interp/base/script_raise.h"

namespace trova {

void RaiseRangeCheckError() { throw ScriptRaise(L"Range check error"); }

int32_t CheckedInt32(int64_t value, int64_t low, int64_t high) {
  if (value < low || value > high) RaiseRangeCheckError();
  return static_cast<int32_t>(value);
}

}  // namespace trova
