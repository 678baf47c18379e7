#include "trova/interp/core/scope.h"

#include "trova/common/namemaps.h"

namespace trova {

THensuFmt::THensuFmt() = default;
THensuFmt::~THensuFmt() = default;
THensuFmt::THensuFmt(THensuFmt&&) noexcept = default;
THensuFmt& THensuFmt::operator=(THensuFmt&&) noexcept = default;

void InitScope(THensuFmt& scope) {
  scope.ScopeExited = 0;
  scope.BreakCount = 0;
  scope.ContinueCount = 0;
  scope.EvalMark = 0;
  scope.ValueMissing = 0;
  scope.CheckLoopDepth = 0;
  scope.ThreadSlot = 0;
  scope.ProgramCounter = 0;
  scope.LineBase = 0;
  scope.VarCount = 0;
  scope.TimeStamp = 0;
  scope.CatchDepth = 0;
  scope.CollectingForIn = 0;
  scope.TryRaised = 0;
  scope.G_IMG_X = kNoValue;
  scope.G_IMG_Y = kNoValue;
  scope.WithTarget = Value();
  scope.HashNames.reset();
  scope.SlotOwner = -1;
}

void FreeScopeHashTables(THensuFmt& scope) {
  if (!scope.HashNames) return;
  scope.HashNames.reset();
  scope.HashTables.clear();
}

}  // namespace trova
