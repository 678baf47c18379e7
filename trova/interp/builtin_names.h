// The builtin function names; a name's position is its builtin id.
#pragma once

#include <cstdint>

namespace trova {

constexpr int32_t kBuiltinNameCount = 134;
extern const wchar_t* const kBuiltinNameTable[kBuiltinNameCount];

// Ids 0..11 and 88..91 are computed by the interpreter itself.
constexpr bool IsMathBuiltinId(int32_t id) {
  return (id >= 0 && id <= 11) || (id >= 88 && id <= 91);
}

}  // namespace trova
