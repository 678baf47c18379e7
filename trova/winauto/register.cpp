#include "trova/winauto/register.h"

#include "trova/interp/core/builtin_catalogue.h"

namespace trova {

void RegisterWinAutoBuiltins(TBuiltinCatalogue& catalogue) {
  TBuiltinFiller fill(catalogue, TBuiltinOwner::WinAuto);
  // Each family fills its rows here as it is built, e.g. fill.Fill(L"NAME", &Handler).
  // Until then its rows stay empty: a call gives "Not available in this build: NAME".
}

}  // namespace trova
