// What the text builtins share about the texts they read and make: whether a text holds
// surrogates (remembered with a long text's storage, so that counting code points in a
// loop over one text costs what counting code units does) and the largest text a result
// may be.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "trova/common/value.h"

namespace trova {

struct TBuiltinArgs;

// "Out of memory" (reported as "KansuCall:Out of memory", catchable) when a result of
// that many code units may not be made (more than kMaxTextUnits).
void CheckResultSize(uint64_t units);

// The value's text (a UStr or OleStr) holds no surrogate code unit.
bool HoldsNoSurrogates(const Value& text);
// The same for argument i's text.
bool ArgHoldsNoSurrogates(const TBuiltinArgs& args, int32_t i);

// Code points among the first `units` code units of argument i's text.
uint32_t ArgCodePointsBefore(const TBuiltinArgs& args, int32_t i, size_t units);

// The ANSI form of argument i: for arguments 1 and 2 the value as a byte string (a byte
// string keeps its bytes, any other value its text in the ANSI code page), else, and
// when the value has no text, the argument's text in the ANSI code page.
std::string AnsiFormOf(const TBuiltinArgs& args, int32_t i);

}  // namespace trova
