#include "trova/builtins/register.h"

#include "trova/interp/core/builtin_catalogue.h"

namespace trova {

void RegisterLibraryBuiltins(TBuiltinCatalogue& catalogue) {
  TBuiltinFiller fill(catalogue, TBuiltinOwner::Library);
  // Each family fills its rows here as it is built, e.g. fill.Fill(L"NAME", &Handler).
  // Until then its rows stay empty: a call gives "Not available in this build: NAME".
}

}  // namespace trova
