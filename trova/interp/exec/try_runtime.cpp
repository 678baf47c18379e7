/*
 * Keeps TRY blocks as entries on a scope's TryStack and runs their parts out of line when control
 * leaves a block early. In normal flow ExecTryLine pushes at TRY and pops at the FINALLY or EXCEPT
 * line. The jump, leave and error paths pop the entry first, then drive the part's lines through
 * ExecLine by moving ProgramCounter. CatchDepth goes up with an EXCEPT entry and has to come down
 * when that entry is popped.
 */
#include "trova/interp/exec/try_runtime.h"

#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/exec/block_support.h"
#include "trova/interp/exec/executor.h"

namespace trova {
namespace {

// While FINALLY parts run for a stop under OPTION OPTFINALLY this thread keeps running
// statements; the stop request itself stays in force for every other thread and is
// obeyed here again afterwards (also one made while the parts ran).
class FinallyOverride {
 public:
  FinallyOverride(TUScript& s, THensuFmt& scope)
      : s_(s), active_(s.OptionFlags.OptFinally != 0) {
    if (!active_) return;
    record_ = &s.ThreadRecords[size_t(ThreadStateIndex(s, scope))];
    // A count rather than a flag: a statement in a FINALLY part may leave another TRY and nest a
    // second override on the same record.
    ++record_->FinallyOverride;
    if (!OnGuiThread(s)) {
      slot_ = ScopeThreadSlot(s, scope);
      if (slot_ >= 0 && s.Hooks.ThreadStateOf && s.Hooks.ThreadStateSet) {
        savedState_ = s.Hooks.ThreadStateOf(s, slot_);
        s.Hooks.ThreadStateSet(s, slot_, 0);
      }
    }
  }
  ~FinallyOverride() {
    if (!active_) return;
    --record_->FinallyOverride;
    if (savedState_ >= 0 && s_.Hooks.ThreadStateSet) s_.Hooks.ThreadStateSet(s_, slot_, savedState_);
  }
  FinallyOverride(const FinallyOverride&) = delete;
  FinallyOverride& operator=(const FinallyOverride&) = delete;

 private:
  TUScript& s_;
  bool active_;
  TMainTrd* record_ = nullptr;
  int32_t slot_ = -1;
  // -1 means no slot state was taken, so the destructor restores none.
  int32_t savedState_ = -1;
};

// Runs the FINALLY part of an entry; stops early when the scope is left or the run ends.
void RunFinallyPart(TUScript& s, THensuFmt& scope, const TTryEntry& entry) {
  int32_t& pc = scope.ProgramCounter;
  pc = entry.Position + entry.PartOffset + 1;
  const int32_t end = pc + entry.EndOffset - 1;
  while (pc < end) {
    if (!ExecLine(s, scope)) break;
    if (s.AbortFlag || scope.ScopeExited) break;
  }
}

// Returns a copy because the resize destroys the element, along with anything stacked above it.
// Popping before the part runs keeps an error inside the part from reaching the same entry again.
TTryEntry PopEntry(THensuFmt& scope, size_t index) {
  const TTryEntry entry = scope.TryStack[index];
  scope.TryStack.resize(index);
  return entry;
}

}  // namespace

void ExecTryLine(TUScript& s, THensuFmt& scope) {
  const int32_t line = scope.LineBase + scope.ProgramCounter;
  const std::vector<int32_t>& kinds = s.ThreadRecords[0].LineKinds;
  const int32_t kind = line >= 0 && size_t(line) < kinds.size() ? kinds[size_t(line)] : kKindPlain;
  if (kind == kKindTry) {
    const PreparedLineInfo& info = CurrentLineInfo(s, scope);
    RequireBlock(s, scope, info);
    scope.TryStack.push_back({scope.ProgramCounter, info.Partner[0], info.Partner[1], info.Partner[2]});
    scope.TryErrMsg.clear();
    scope.TryErrLine.clear();
    scope.TryRaised = 0;
    if (info.Partner[0] == 1) ++scope.CatchDepth;
    return;
  }
  if (kind != kKindFinally && kind != kKindExcept) return;
  const bool except = kind == kKindExcept;
  if (scope.TryStack.empty()) {
    ScriptError(s, except ? L"SyntaxError-28" : L"SyntaxError-27", scope, false, false);
    return;
  }
  const TTryEntry entry = PopEntry(scope, scope.TryStack.size() - 1);
  if (!except) {
    if (entry.Type != 0) ScriptError(s, L"SyntaxError-27", scope, false, false);
    return;
  }
  if (entry.Type != 1) {
    ScriptError(s, L"SyntaxError-28", scope, false, false);
    return;
  }
  // The TRY lines ended without an error, so the EXCEPT part is skipped: EndOffset counts from the
  // EXCEPT line, 13 + 4 = 17.
  scope.ProgramCounter += entry.EndOffset;
  --scope.CatchDepth;
}

void LeaveTryByJump(TUScript& s, THensuFmt& scope) {
  if (scope.TryStack.empty()) return;
  const TTryEntry& last = scope.TryStack.back();
  // The innermost loop began inside this TRY, so the jump stays within it: TRY at 10 with a loop
  // at 12 runs nothing, with a loop at 5 it goes on.
  if (!scope.LoopStack.empty() && scope.LoopStack.back() >= last.Position) return;
  if (last.Type == 1) return;
  const TTryEntry entry = PopEntry(scope, scope.TryStack.size() - 1);
  FinallyOverride override(s, scope);
  RunFinallyPart(s, scope, entry);
}

// ScopeExited must still be 0 here, since RunFinallyPart tests it after each statement and would
// stop after one line.
void RunPendingFinally(TUScript& s, THensuFmt& scope) {
  FinallyOverride override(s, scope);
  for (int32_t i = static_cast<int32_t>(scope.TryStack.size()) - 1; i >= 0; --i) {
    // A part just run may itself have emptied the stack further.
    if (size_t(i) >= scope.TryStack.size()) break;
    const TTryEntry entry = PopEntry(scope, size_t(i));
    if (entry.Type == 1) {
      --scope.CatchDepth;
      continue;
    }
    RunFinallyPart(s, scope, entry);
  }
}

bool DispatchErrorToExcept(TUScript& s, THensuFmt& scope) {
  int32_t& pc = scope.ProgramCounter;
  const int32_t savedPc = pc;
  if (scope.TryStack.empty()) return false;
  for (int32_t i = static_cast<int32_t>(scope.TryStack.size()) - 1; i >= 0; --i) {
    if (size_t(i) >= scope.TryStack.size()) return true;
    const TTryEntry entry = PopEntry(scope, size_t(i));
    const bool except = entry.Type == 1;
    // Lowered before the part runs, so an error raised inside it no longer counts this EXCEPT as a
    // taker.
    if (except) --scope.CatchDepth;
    pc = entry.Position + entry.PartOffset + 1;
    scope.TryRaised = 0;
    const int32_t end = pc + entry.EndOffset - 1;
    while (pc < end) {
      const bool ran = ExecLine(s, scope);
      if ((except && scope.TryRaised) || scope.ScopeExited || scope.BreakCount > 0 ||
          scope.ContinueCount > 0 || s.AbortFlag || !ran)
        return true;
      // An error inside this part taken by an EXCEPT further out moved past it.
      if (pc > end) return true;
    }
    if (except) {
      pc = end - 1;
      return true;
    }
    if (i == 0) {
      // Only FINALLY parts were found: pc returns to the failing line and the error stays
      // unhandled, left to the caller.
      pc = savedPc;
      return false;
    }
  }
  return false;
}

}  // namespace trova
