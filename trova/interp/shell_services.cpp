/*
 * Resolves a script's shell, falling back to one shared idle instance.
 */
#include "trova/interp/shell_services.h"

#include "trova/interp/script.h"

namespace trova {

TShellServices& ShellOf(const TUScript& s) {
  static TShellServices idleHost;
  return s.Shell != nullptr ? *s.Shell : idleHost;
}

}  // namespace trova
