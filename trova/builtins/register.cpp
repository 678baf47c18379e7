#include "trova/builtins/register.h"

#include "trova/builtins/wait_time_builtins.h"
#include "trova/interp/core/builtin_catalogue.h"

namespace trova {

void RegisterLibraryBuiltins(TBuiltinCatalogue& catalogue) {
  TBuiltinFiller fill(catalogue, TBuiltinOwner::Library);
  // One line per family; a family's rows not filled yet give "Not available in this
  // build: NAME".
  RegisterWaitTimeBuiltins(fill);
}

}  // namespace trova
