/*
 * Defaults THensuFmt's construction, destruction and moves out of line, where the name-map types
 * are included.
 */
#include "trova/interp/scope.h"

#include "trova/common/namemaps.h"

namespace trova {

THensuFmt::THensuFmt() = default;
THensuFmt::~THensuFmt() = default;
THensuFmt::THensuFmt(THensuFmt&&) noexcept = default;
THensuFmt& THensuFmt::operator=(THensuFmt&&) noexcept = default;

}  // namespace trova
