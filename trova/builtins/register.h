// The builtins of the builtin function library: this library's rows of the builtin catalogue.
#pragma once

namespace trova {

class TBuiltinCatalogue;

// Fills the handlers of the rows this library owns (TBuiltinOwner::Library).
void RegisterLibraryBuiltins(TBuiltinCatalogue& catalogue);

}  // namespace trova
