// The builtins that sort arrays and convert between arrays, texts and new variant
// arrays: QSORT, SPLIT, JOIN, SLICE and SAFEARRAY.
#pragma once

namespace trova {

class TBuiltinFiller;

// Fills the rows of this family.
void RegisterArrayConvertBuiltins(TBuiltinFiller& fill);

}  // namespace trova
