// The builtins of the builtin function library: this library's rows of the builtin catalogue.
#pragma once

namespace trova {

class TBuiltinCatalogue;
struct TScriptServices;

// Fills the handlers of the rows this library owns (TBuiltinOwner::Library).
void RegisterLibraryBuiltins(TBuiltinCatalogue& catalogue);

// Installs the script message box and what the end of a run calls to give back this
// library's holdings (the files of FOPEN, the popup menu).
void WireLibraryServices(TScriptServices& services);

}  // namespace trova
