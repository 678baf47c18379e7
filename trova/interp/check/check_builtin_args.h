// What the syntax checker knows of each builtin's arguments, read from the builtin
// catalogue: the fewest a call must write, and the positions whose text the builtin
// reads itself instead of a value.
#pragma once

#include <cstdint>

namespace trova {

// Fewest arguments a call of the builtin (by id) must write; -1 for an unknown id.
int32_t BuiltinMinimumArgs(int32_t id);

// True when the argument at the position (0 = first) is read as text by the builtin,
// so that the checker tests it as an expression only when it holds no double quote.
bool BuiltinArgReadAsText(int32_t id, int32_t position);

}  // namespace trova
