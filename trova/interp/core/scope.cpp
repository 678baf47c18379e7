/*
 * Defines what needs the complete hash types, which the header only declares, and recycles a
 * scope's hash tables.
 */
#include "trova/interp/core/scope.h"

#include "trova/common/namemaps.h"

namespace trova {

THensuFmt::THensuFmt() = default;
THensuFmt::~THensuFmt() = default;
THensuFmt::THensuFmt(THensuFmt&&) noexcept = default;
THensuFmt& THensuFmt::operator=(THensuFmt&&) noexcept = default;

void DropScopeHashNames(THensuFmt& scope) { scope.HashNames->Clear(); }

void FreeScopeHashTables(THensuFmt& scope) {
  constexpr size_t kKeptTables = 16;
  if (!scope.HashNames) return;
  scope.HashNames->Clear();
  // With 20 tables and no spares, 16 move over and clear() destroys the other four.
  for (std::unique_ptr<TUZHash>& table : scope.HashTables)
    if (table && scope.SpareHashTables.size() < kKeptTables) scope.SpareHashTables.push_back(std::move(table));
  scope.HashTables.clear();
}

}  // namespace trova
