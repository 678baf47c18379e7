// What the quick runs of functions (lean_calls.h) and loops (quick_loops.h) share: a run
// over the steps of a plan (base/lean_plan.h) with its cells, the functions it calls run
// in the same way on cells above its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "trova/common/value.h"
#include "trova/interp/base/lean_plan.h"

namespace trova {

class TUScript;
struct THensuFmt;
struct TMainTrd;

// Statements of a quick run between two turns of the checks before a statement: a
// statement takes a few nanoseconds (its calls' statements count too), so the message
// service and a stop come as soon as between the usual statements.
constexpr uint32_t kLeanStatementsPerCheck = 64;

// Cells for the call levels of one thread's quick runs (a deeper run gives up).
constexpr size_t kLeanCellRoom = size_t(1) << 17;

enum class TLeanEnd : uint8_t { Ran, GaveUp, Interrupted };

// A one-index array of the loop's scope, read and written in place.
struct TLeanArray {
  Value* Elements = nullptr;
  int64_t Last = -1;  // the highest index
};

struct TLeanRun {
  TLeanRun(TUScript& script, TMainTrd& thread, THensuFmt& scope, double* cells);
  TUScript& s;
  TMainTrd& record;
  THensuFmt& caller;  // the scope the run began in: its calls are found from there
  int32_t levels;     // call levels in progress, as the depth limit counts them
  double* top;        // where the next call level's cells begin
  double* limit;
  const TLeanArray* arrays = nullptr;  // a loop's
  bool called = false;                 // a function was called
  TLeanEnd end = TLeanEnd::Ran;
  const TLeanPlan* gaveUp = nullptr;  // the plan whose values the run could not take
  // Statements until the next checks: the usual statement before the run made them.
  uint32_t toCheck = kLeanStatementsPerCheck;
};

struct TLeanFrame {
  const TLeanPlan& plan;
  double* cells;
  uint32_t written;                      // the named cells holding a value, one bit each
  const TLeanStep* stoppedAt = nullptr;  // the step the run ended at, when it did not end
};

// The plan's steps on the frame (its cells filled as the plan needs them): a function's
// RESULT, else 0; when the run ended before the end (run.end says why), a NaN, with the
// step it ended at in the frame. A step that ends the run has had no effect.
double RunLeanPlan(TLeanRun& run, TLeanFrame& frame);

// Where a quick run may begin: on the GUI thread with its record, outside check mode and
// outside a module (whose names resolve another way).
bool QuickRunMayStart(const TUScript& s, const TMainTrd& record, const THensuFmt& scope);

// The per-line lists and the cells of the thread record, made once where a run begins.
void PrepareLeanRecord(const TUScript& s, TMainTrd& record);

// The plan of the FUNCTION at header, unless a run of it gave up before.
const TLeanPlan* LeanPlanOf(const TUScript& s, const TMainTrd& record, int32_t header);

// A run's plan (and the function it blamed) gave up on its values: not tried again.
void RememberLeanGaveUp(TMainTrd& record, const TLeanRun& run, int32_t line);

}  // namespace trova
