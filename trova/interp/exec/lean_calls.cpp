/*
 * Runs a FUNCTION call directly on the cells of the thread's record. The Value form unpacks its
 * doubles for the number form, which takes cells from LeanTop up, runs the plan and puts LeanTop
 * back however the run ends. Result is written only when the plan reached its end.
 */
#include "trova/interp/exec/lean_calls.h"

#include <windows.h>

#include "trova/interp/base/nesting_limits.h"
#include "trova/interp/base/stack_room.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/exec/lean_eval.h"

namespace trova {

bool TryLeanCallOfNumbers(TUScript& s, TMainTrd& record, int32_t header, int32_t kind, THensuFmt& caller,
                          const double* args, size_t given, Value& result) {
  if ((kind & kProcFunction) == 0 || !QuickRunMayStart(s, record, caller)) return false;
  const TLeanPlan* plan = LeanPlanOf(s, record, header);
  if (!plan || size_t(plan->ParamCount) != given) return false;
  // As a call's entry does, once its depth was accepted.
  if (record.FrameDepth >= kMaxCallDepth || !StackHasRoom(caller.StackFloor + kCallRoomSlack)) return false;
  ClearAbortForCall(s);
  PrepareLeanRecord(s, record);
  // Read after PrepareLeanRecord, which on first use makes the cells and points LeanTop at them.
  double* const cells = record.LeanTop;
  TLeanRun run(s, record, caller, cells);
  if (run.limit - cells < plan->CellCount) return false;
  run.top = cells + plan->CellCount;
  for (size_t i = 0; i < given; ++i) cells[i] = args[i];
  // One written bit per argument: 3 arguments give (1 << 3) - 1 = 7, bits 0 to 2.
  TLeanFrame frame{*plan, cells, (uint32_t(1) << given) - 1};
  double out = 0;
  try {
    out = RunLeanPlan(run, frame);
  } catch (...) {
    // The checks raise LeanTop to run.top, and a throw would leave it there.
    record.LeanTop = cells;  // out of the message service
    throw;
  }
  record.LeanTop = cells;
  if (run.end == TLeanEnd::Ran) {
    // A body's start notes the time for the builtins' gap: nothing reads it during the
    // run, and its last body began about now.
    s.LastBuiltinTick = static_cast<int64_t>(GetTickCount64());
    ++record.LeanRuns;
    result = Value(out);
    return true;
  }
  // An interrupted run is not remembered, so later calls may still run quickly.
  if (run.end == TLeanEnd::GaveUp) RememberLeanGaveUp(record, run, header);
  return false;
}

bool TryLeanCall(TUScript& s, TMainTrd& record, int32_t header, int32_t kind, THensuFmt& caller,
                 const Value* args, size_t given, Value& result) {
  double values[kMaxLeanArguments];
  if (given > size_t(kMaxLeanArguments)) return false;
  for (size_t i = 0; i < given; ++i) {
    if (!args[i].isDouble()) return false;
    values[i] = args[i].rawDouble();
  }
  return TryLeanCallOfNumbers(s, record, header, kind, caller, values, given, result);
}

}  // namespace trova
