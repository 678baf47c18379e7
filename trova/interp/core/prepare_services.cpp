/*
 * Holds the process-wide service set, built on its first use.
 */
#include "trova/interp/core/prepare_services.h"

namespace trova {

TPrepareServices& PrepareServices() {
  static TPrepareServices services;
  return services;
}

}  // namespace trova
