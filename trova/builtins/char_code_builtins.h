// The builtins of character codes and byte strings: CHR, ASC, CHRB, ASCB, LENGTHS,
// LENGTHB, COPYB, POSB and ISUNICODE. Byte strings are texts in the system's ANSI code
// page; CHRB and COPYB mark their result so that "+" joins two of them as text.
#pragma once

namespace trova {

class TBuiltinFiller;

// Fills the rows of this family and of ENCODE and DECODE (encode_builtins.cpp).
void RegisterCharCodeBuiltins(TBuiltinFiller& fill);

}  // namespace trova
