// Conversions of script values, following the OLE Variant rules but never the user's
// locale: "." is always the decimal separator and numbers print as Windows' OLE
// conversion prints them with the invariant locale ("1E+15", "0.333333333333333").
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "trova/common/value.h"

namespace trova {

// Raised where two values cannot be converted or compared (a text that is no number
// against a number, an array, an object).
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Empty 0, Boolean 1/0, every number kind, texts read as decimal numbers (blanks
// around, sign, fraction, exponent). Null, Error, objects and arrays fail.
bool TryToDouble(const Value& v, double& out) noexcept;
// As TryToDouble, then rounded half to even; fails outside the 64-bit range.
bool TryToInt64(const Value& v, int64_t& out) noexcept;
// The OLE text of a value: numbers as below, Boolean "True"/"False", Empty "",
// AStr decoded with the ANSI code page. Null, Error, objects and arrays fail. Numbers
// are written into out's own room: a warm buffer needs no allocation.
bool TryToText(const Value& v, std::wstring& out);
// The display text: as TryToText, and Null "NULL", Error "ERROR", a nil object
// "NOTHING", another object its address in decimal, an array "".
std::wstring ToText(const Value& v);

// 15 significant digits, exponent form below 1E-04 and from 1E+15 ("1E-05", "1E+15").
std::wstring FormatDouble(double d);
// 7 significant digits, same rules.
std::wstring FormatSingle(float f);
// A currency value stored scaled by 10000, trailing zeros removed ("-1234.5678", "1.5").
std::wstring FormatCurrency(int64_t scaled);
// An OLE date in the invariant form "MM/dd/yyyy HH:mm:ss" (date or time alone when
// the other part is zero).
std::wstring FormatOleDate(double date);

// Decimal number with "." as separator: [blanks][sign]digits[.digits][E[sign]digits][blanks].
bool ParseDecimal(std::wstring_view text, double& out) noexcept;
// Half to even, as OLE rounds; false when out of the 64-bit range or not finite.
bool RoundHalfEvenToInt64(double d, int64_t& out) noexcept;

// Compares two numeric values (Empty counts as 0) by value: order < 0, 0 or > 0.
// Integers compare exactly; false when either is no number or NaN is involved.
bool TryCompareNumbers(const Value& a, const Value& b, int& order) noexcept;
// The generic ordering of script values: numbers by value; texts by code units;
// a number against a text compares numerically when the text is a number;
// Empty is 0 against a number and "" against a text; Null sorts before everything.
// Throws ConversionError for anything else.
int CompareValues(const Value& a, const Value& b);

// "Double", "UnicodeString", ... for messages.
const wchar_t* ValueTypeName(VType t) noexcept;

}  // namespace trova
