// The program's number parsing: "." is the only decimal separator, "$" starts a
// hexadecimal 64-bit integer, and -2.1e9 stands for "no number".
#pragma once

#include <string_view>

#include "trova/common/value.h"

namespace trova {

inline constexpr double kNumberFailure = -2.1e9;

// A decimal number (sign, digits, fraction, exponent) or "$" + hexadecimal 64-bit
// signed integer ("$FFFFFFFFFFFFFFFF" is -1). Texts longer than 64 units, or longer
// than 32 without a "." in their first 32, and every failure give kNumberFailure.
double TextToNumber(std::wstring_view text) noexcept;
// Trimmed first; an empty text gives 0.
double TrimToNumber(std::wstring_view text) noexcept;
// Whether the text is a number in the program's sense (see the .cpp for the rules);
// strict accepts an exponent only when written with a sign ("1E+5", not "1E5").
bool IsNumericText(std::wstring_view text, bool keepBlanks, bool strict) noexcept;
// IsNumericText of the value's text; false when it has none.
bool IsNumericVariant(const Value& v, bool keepBlanks, bool strict);
constexpr bool BoolToInt(int i) noexcept { return i != 0; }

}  // namespace trova
