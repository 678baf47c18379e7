/*
 * Lets callers reach the shell without a null check, installed or not.
 */
#include "trova/interp/core/shell_services.h"

#include "trova/interp/core/script.h"

namespace trova {

TShellServices& ShellOf(const TUScript& s) {
  static TShellServices idleHost;
  return s.Shell != nullptr ? *s.Shell : idleHost;
}

}  // namespace trova
