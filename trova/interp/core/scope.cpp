#include "trova/interp/core/scope.h"

#include "trova/common/namemaps.h"

namespace trova {

THensuFmt::THensuFmt() = default;
THensuFmt::~THensuFmt() = default;
THensuFmt::THensuFmt(THensuFmt&&) noexcept = default;
THensuFmt& THensuFmt::operator=(THensuFmt&&) noexcept = default;

void DropScopeHashNames(THensuFmt& scope) { scope.HashNames.reset(); }

void FreeScopeHashTables(THensuFmt& scope) {
  if (!scope.HashNames) return;
  scope.HashNames.reset();
  scope.HashTables.clear();
}

}  // namespace trova
