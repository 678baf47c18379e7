// FORMAT: a number formatted to a width (fixed decimals, or hexadecimal for negative
// digits), or a text repeated to a width.
#pragma once

#include <cstdint>
#include <string>

#include "trova/common/value.h"

namespace trova {

class TUScript;
struct THensuFmt;
struct TBuiltinArgs;

// FORMAT's text from the argument record: count = the arguments given, isNumber =
// argument 1 is formatted as a number. Raises "Out of memory" for a result too long to
// make.
std::wstring FormatNum(int32_t count, bool isNumber, const TBuiltinArgs& args);

void FormatHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope);

}  // namespace trova
