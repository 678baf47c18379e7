// Number and escape routines of the load-time constant evaluator (TReadTqvFile::EvalConstExpr).
#pragma once

#include <string>

namespace trova {

// General decimal form with up to 15 significant digits and "." as separator.
std::wstring FormatConstNumber(double d);
// "$" hexadecimal 64-bit or decimal with "."; -2.1e9 when the text is no number.
double ConstTextToNumber(const std::wstring& text);
// Numeric text where an exponent must carry a sign (1E+5 is a number, 1E5 is not).
bool IsStrictNumericText(const std::wstring& text);
// The script's quote, line-break and tab marks (<#_DBL>, <#DBL> ...) in a constant's value.
std::wstring ExpandQuoteEscapes(std::wstring text);

}  // namespace trova
