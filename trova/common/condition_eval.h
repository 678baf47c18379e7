// A small arithmetic and logical evaluator for schedule conditions: numbers ("." as
// separator, "$" hexadecimal), + - * / MOD, comparisons, bitwise AND/OR on 64-bit
// integers, "!", parentheses and the functions IIF ABS ZCUT INT ROUND SQRT POWER SIN COS
// TAN EXP LN LOGN. No variables and no texts.
#pragma once

#include <string_view>

namespace trova {

// The value of the expression, or -2.1e9 (kNumberFailure) when any error was reported;
// a blank text gives 0. Never throws: overflow and bad input give -2.1e9 as well.
// Unless quiet, every error is also appended to SYSERR.LOG and shown in a message box.
double FEnzanKisan(std::wstring_view expression, bool quiet) noexcept;

}  // namespace trova
