/*
 * Answers both questions from the catalogue's entry for the id, after a range test that gives
 * unknown ids -1 or false.
 */
#include "trova/interp/check/check_builtin_args.h"

#include "trova/interp/core/builtin_catalogue.h"

namespace trova {

int32_t BuiltinMinimumArgs(int32_t id) {
  if (id < 0 || id >= kBuiltinCount) return -1;
  return BuiltinDescription(id).FewestArgs;
}

bool BuiltinArgReadAsText(int32_t id, int32_t position) {
  if (id < 0 || id >= kBuiltinCount) return false;
  return BuiltinDescription(id).TextArgs.Has(position);
}

}  // namespace trova
