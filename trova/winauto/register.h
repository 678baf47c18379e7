// The builtins of window automation: this library's rows of the builtin catalogue.
#pragma once

namespace trova {

class TBuiltinCatalogue;

// Fills the handlers of the rows this library owns (TBuiltinOwner::WinAuto).
void RegisterWinAutoBuiltins(TBuiltinCatalogue& catalogue);

}  // namespace trova
