// The builtins that cut, search, replace, measure, trim and convert text: COPY, POS,
// CHGMOJ and REPLACE, TOKEN, TRIM, CHKNUM, VAL, BETWEENSTR and STRCONV here; LENGTH
// (length_builtin.cpp), VARTYPE (vartype_builtin.cpp) and FORMAT (format_builtin.cpp)
// beside them. COPY, LENGTH and POS count code points; the others work on code units.
#pragma once

#include <string_view>

namespace trova {

class TBuiltinFiller;

// The text without leading and trailing white space in the wide sense: control
// characters and blanks, U+00A0, U+2000..U+200B, U+2029..U+202F, U+205F, U+3000 and
// U+FEFF (TRIM with its wide flag, VAL).
std::wstring_view TrimSpaces(std::wstring_view text) noexcept;

// Fills the rows of the text family (this file and the three beside it).
void RegisterStringBuiltins(TBuiltinFiller& fill);

}  // namespace trova
