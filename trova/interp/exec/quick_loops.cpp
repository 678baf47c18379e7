#include "trova/interp/exec/quick_loops.h"

#include <windows.h>

#include <algorithm>

#include "trova/common/namemaps.h"
#include "trova/interp/core/scope_lock.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/exec/lean_eval.h"

namespace trova {
namespace {

// The scope's variables of the plan's names and arrays, found where the loop begins.
struct TBinding {
  int32_t Variables[kMaxLeanNamedCells];  // -1: no variable of the name yet
  TLeanArray Arrays[kMaxLeanArrays];
  uint32_t Held = 0;  // the names whose variable holds a number
};

// A name no variable of the scope has: a write declares a local, unless a public of the
// name takes it (or, for HASH_REMOVEALL's value, a hash table of the name).
bool FreeName(TUScript& s, THensuFmt& scope, const std::wstring& name) {
  if (scope.HashNames && scope.HashNames->IndexOf(name) >= 0) return false;
  SharedGlobalsGuard lock(s);
  return FindGlobalIndex(s, name, scope, kGlobalVariable) < 0 && FindGlobalIndex(s, name, scope, kGlobalHashTable) < 0;
}

// The cells from the variables: a scalar holding a number, or Empty (read, it makes the
// run stop there), or none yet; one-index arrays. False when the loop cannot run so.
bool Bind(TUScript& s, THensuFmt& scope, const TLeanPlan& plan, double* cells, TBinding& binding) {
  const TUHashedStrList* names = scope.VarNames.get();
  for (size_t k = 0; k < plan.Names.size(); ++k) {
    const int32_t vi = names ? names->IndexOf(plan.Names[k]) : -1;
    binding.Variables[k] = vi;
    if (vi < 0) {
      if (!FreeName(s, scope, plan.Names[k])) return false;
      continue;
    }
    if (!scope.VarBounds[size_t(vi)].empty() || scope.VarValues[size_t(vi)].size() != 1) return false;
    const Value& held = scope.VarValues[size_t(vi)][0];
    if (held.isDouble()) {
      cells[k] = held.rawDouble();
      binding.Held |= uint32_t(1) << k;
    } else if (!held.isEmpty()) {
      return false;
    }
  }
  for (size_t k = 0; k < plan.Arrays.size(); ++k) {
    const int32_t vi = names ? names->IndexOf(plan.Arrays[k]) : -1;
    if (vi < 0 || scope.VarBounds[size_t(vi)].size() != 1) return false;
    std::vector<Value>& elements = scope.VarValues[size_t(vi)];
    binding.Arrays[k].Elements = elements.data();
    binding.Arrays[k].Last = std::min<int64_t>(scope.VarBounds[size_t(vi)][0], int64_t(elements.size()) - 1);
  }
  return true;
}

// The cells back into the variables, a name written for the first time declared a local
// as its first write would.
void StoreBack(THensuFmt& scope, const TLeanPlan& plan, const double* cells, uint32_t written, TBinding& binding) {
  for (size_t k = 0; k < plan.Names.size(); ++k) {
    if (!((written >> k) & 1)) continue;
    int32_t& vi = binding.Variables[k];
    if (vi < 0) vi = DeclareAbsentLocal(scope, plan.Names[k]);
    scope.VarValues[size_t(vi)][0] = Value(cells[k]);
  }
}

// The executor goes on at the step's line: each block open there gets its state, and
// the line its own executor goes on at (the block inside it, or the step's line).
void HandOver(THensuFmt& scope, const TLeanPlan& plan, const TLeanStep& at, const double* cells,
              const TBinding& binding, int32_t start) {
  scope.Resume.clear();
  int32_t pc = start + at.Line;
  for (int16_t k = at.Block; k >= 0; k = plan.Blocks[size_t(k)].Parent) {
    const TLeanBlock& block = plan.Blocks[size_t(k)];
    TBlockResume resume;
    resume.Line = start + block.Line;
    resume.Pc = pc;
    resume.Holds = block.Kind == TLeanBlockKind::IfTrue;
    if (block.Kind == TLeanBlockKind::ForTo) {
      resume.Last = cells[block.Loop];
      resume.Step = cells[block.Loop + 1];
      resume.Current = cells[block.Loop + 2];
      resume.Variable = binding.Variables[block.Cell];
    }
    scope.Resume.push_back(resume);
    pc = resume.Line;
  }
}

}  // namespace

bool RunQuickLoop(TUScript& s, TMainTrd& record, THensuFmt& scope, const PreparedLineInfo& line) {
  const TLeanPlan* plan = line.Quick.get();
  if (!plan || !QuickRunMayStart(s, record, scope) || s.AbortFlag || &scope == &s.GlobalScope ||
      !scope.Resume.empty())
    return false;
  PrepareLeanRecord(s, record);
  if (size_t(plan->Header) < record.LeanGaveUp.size() && record.LeanGaveUp[size_t(plan->Header)]) return false;
  double* const cells = record.LeanTop;
  if (record.LeanCells.get() + kLeanCellRoom - cells < plan->CellCount) return false;
  TBinding binding;
  if (!Bind(s, scope, *plan, cells, binding)) return false;
  TLeanRun run(s, record, scope, cells + plan->CellCount);
  run.levels = record.FrameDepth - 1;  // the loop takes no call level of its own
  run.arrays = binding.Arrays;
  TLeanFrame frame{*plan, cells, binding.Held};
  // The cell store and the variables back, also when the message service throws: the
  // variables then hold what the statements before wrote.
  auto giveBack = [&] {
    record.LeanTop = cells;
    StoreBack(scope, *plan, cells, frame.written, binding);
  };
  try {
    RunLeanPlan(run, frame);
  } catch (...) {
    giveBack();
    throw;
  }
  giveBack();
  scope.EvalMark = 0;  // as the loop's evaluations left it
  // A body's start notes the time for the builtins' gap: the last call's began about now.
  if (run.called) s.LastBuiltinTick = static_cast<int64_t>(GetTickCount64());
  const int32_t start = scope.ProgramCounter;
  if (run.end == TLeanEnd::Ran) {
    ++record.QuickLoops;
    scope.ProgramCounter = start + plan->Steps.back().Line;
    return true;
  }
  if (run.end == TLeanEnd::GaveUp) RememberLeanGaveUp(record, run, plan->Header);
  ++record.QuickLoopsHandedOver;
  HandOver(scope, *plan, *frame.stoppedAt, cells, binding, start);
  return false;
}

}  // namespace trova
