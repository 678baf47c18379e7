// The builtins that change or measure an array in place: SETCLEAR (fill), RESIZE (query
// or change an upper bound), SHIFTARRAY (move the elements) and CALCARRAY (sum, minimum,
// maximum, average).
#pragma once

namespace trova {

class TBuiltinFiller;

// Fills the rows of this family.
void RegisterArrayBuiltins(TBuiltinFiller& fill);

}  // namespace trova
