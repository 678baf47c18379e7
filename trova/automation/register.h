// The builtins of COM and DLL automation: this library's rows of the builtin catalogue.
#pragma once

namespace trova {

class TBuiltinCatalogue;

// Fills the handlers of the rows this library owns (TBuiltinOwner::Automation).
void RegisterAutomationBuiltins(TBuiltinCatalogue& catalogue);

}  // namespace trova
