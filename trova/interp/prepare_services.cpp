/*
 * Holds the one TPrepareServices instance that callers share, built on first use.
 */
#include "trova/interp/prepare_services.h"

namespace trova {

TPrepareServices& PrepareServices() {
  static TPrepareServices services;
  return services;
}

}  // namespace trova
