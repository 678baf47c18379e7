#include "trova/interp/exec/lean_calls.h"

#include <windows.h>

#include "trova/interp/base/compiled_expr.h"
#include "trova/interp/base/nesting_limits.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/base/stack_room.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/eval/expr_ops.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/kansu_call.h"
#include "trova/interp/exec/statement_checks.h"

namespace trova {
namespace {

// Statements of a quick run between two turns of the checks before a statement. Its
// statements have no effect, so which of them meets a stop or a pause changes nothing
// (the run is made again the usual way); a statement takes well below a microsecond, so
// the message service and a stop come as soon as between the usual statements.
constexpr uint32_t kStatementsPerCheck = 16;

enum class TLeanEnd : uint8_t { Ran, GaveUp, Interrupted };

struct TLeanRun {
  TUScript& s;
  TMainTrd& record;
  THensuFmt& caller;  // the scope of the first call: its calls are found from there
  int32_t levels;     // call levels in progress, as the depth limit counts them
  TLeanEnd end = TLeanEnd::Ran;
  const TLeanPlan* gaveUp = nullptr;  // the function whose values the run could not take
  // Statements until the next checks: the usual statement before the run made them.
  uint32_t toCheck = kStatementsPerCheck;
};

struct TLeanFrame {
  explicit TLeanFrame(const TLeanPlan& p) : plan(p) {}
  const TLeanPlan& plan;
  double cells[kMaxLeanCells];
  bool resultSet = false;
};

bool GiveUp(TLeanRun& run, const TLeanFrame& frame) {
  run.end = TLeanEnd::GaveUp;
  run.gaveUp = &frame.plan;
  return false;
}

bool MayRun(TLeanRun& run) {
  if (--run.toCheck != 0) [[likely]] return true;
  run.toCheck = kStatementsPerCheck;
  if (QuickStatementMayRun(run.s, run.record)) return true;
  run.end = TLeanEnd::Interrupted;
  return false;
}

// The plan of the FUNCTION at header, unless a run of it gave up before.
const TLeanPlan* PlanOf(const TUScript& s, const TMainTrd& record, int32_t header) {
  if (header < 0 || size_t(header) >= s.PreparedInfo.size()) return nullptr;
  const TProcHeader* proc = s.PreparedInfo[size_t(header)].Header.get();
  if (!proc || !proc->Lean) return nullptr;
  if (size_t(header) < record.LeanGaveUp.size() && record.LeanGaveUp[size_t(header)]) return nullptr;
  return proc->Lean.get();
}

bool RunPlan(TLeanRun& run, TLeanFrame& frame, double& result);
bool Number(TLeanRun& run, TLeanFrame& frame, const TCompiledExpr& tree, int32_t at, double& out);
bool CallNumber(TLeanRun& run, TLeanFrame& frame, const TExprNode& call, double& out);

// A literal or a cell, read in place; false for any other node (nothing done).
inline bool LeafNumber(TLeanFrame& frame, const TCompiledExpr& tree, const TExprNode& n, double& out) {
  if (n.kind == TNodeKind::Literal) {
    out = tree.constants[size_t(n.constant)].rawDouble();
    return true;
  }
  if (n.kind != TNodeKind::Name) return false;
  // RESULT before its first value is Empty: read the long way, which gives up.
  if (n.cell == frame.plan.ResultCell && !frame.resultSet) return false;
  out = frame.cells[n.cell];
  return true;
}

inline bool Operand(TLeanRun& run, TLeanFrame& frame, const TCompiledExpr& tree, int32_t at, double& out) {
  const TExprNode& n = tree.nodes[size_t(at)];
  if (LeafNumber(frame, tree, n, out)) return true;
  if (n.kind == TNodeKind::Call) return CallNumber(run, frame, n, out);
  return Number(run, frame, tree, at, out);
}

// The plan a call of the function runs: found once per call, then kept in the calling
// function's plan.
inline const TLeanPlan* CalleeOf(TLeanRun& run, const TLeanFrame& frame, const TExprNode& call) {
  const TLeanPlan*& kept = frame.plan.Callees[size_t(call.cell)];
  if (!kept) kept = PlanOf(run.s, run.record, PlainCallFunction(run.s, *call.token, run.caller));
  const std::vector<uint8_t>& gaveUp = run.record.LeanGaveUp;
  if (kept && size_t(kept->Header) < gaveUp.size() && gaveUp[size_t(kept->Header)]) return nullptr;
  return kept;
}

// A call within an expression: its arguments go straight into the callee's cells (out of
// line: that room stays off the frames of the expression's nodes).
[[gnu::noinline]] bool CallNumber(TLeanRun& run, TLeanFrame& frame, const TExprNode& call, double& out) {
  const TLeanPlan* plan = CalleeOf(run, frame, call);
  const std::vector<TCallArgument>& arguments = *call.token->callArgs;
  if (!plan || size_t(plan->ParamCount) != arguments.size()) return GiveUp(run, frame);
  TLeanFrame callee(*plan);
  for (size_t i = 0; i < arguments.size(); ++i) {
    const TCompiledExpr& tree = *arguments[i].expr->compiled;
    if (!Operand(run, frame, tree, tree.root, callee.cells[i])) return false;
    // An argument's fraction is rounded to 15 digits the usual way.
    if (HasFraction(callee.cells[i])) return GiveUp(run, frame);
  }
  return RunPlan(run, callee, out);
}

bool Number(TLeanRun& run, TLeanFrame& frame, const TCompiledExpr& tree, int32_t at, double& out) {
  const TExprNode& n = tree.nodes[size_t(at)];
  switch (n.kind) {
    case TNodeKind::Literal:
    case TNodeKind::Name:
      return LeafNumber(frame, tree, n, out) || GiveUp(run, frame);
    case TNodeKind::Call:
      return CallNumber(run, frame, n, out);
    case TNodeKind::Negate:
      if (!Operand(run, frame, tree, n.left, out)) return false;
      out = out == 0 ? 0.0 : -out;
      return true;
    default: {
      // The left operand waits in out, not in a register saved across the right's calls.
      double b = 0;
      if (!Operand(run, frame, tree, n.left, out) || !Operand(run, frame, tree, n.right, b)) return false;
      return ArithInDoubles(n.op, out, b, out) || GiveUp(run, frame);
    }
  }
}

// The function's steps on the frame its caller filled with the arguments.
bool RunPlan(TLeanRun& run, TLeanFrame& frame, double& result) {
  const TLeanPlan& plan = frame.plan;
  if (run.levels >= kMaxCallDepth || !StackHasRoom(run.caller.StackFloor + kCallRoomSlack)) return GiveUp(run, frame);
  ++run.levels;
  const std::vector<TLeanStep>& steps = plan.Steps;
  for (size_t i = 0; i < steps.size();) {
    const TLeanStep& step = steps[i];
    if (step.Op == TLeanOp::Jump) {
      i = size_t(step.Next);
      continue;
    }
    if (!MayRun(run)) return false;
    if (step.Op == TLeanOp::Assign) {
      double value = 0;
      if (!Operand(run, frame, *step.Tree, step.Tree->root, value)) return false;
      if (HasFraction(value)) return GiveUp(run, frame);
      frame.cells[step.Cell] = value;
      if (step.Cell == plan.ResultCell) frame.resultSet = true;
    } else if (step.Op == TLeanOp::Branch) {
      const TExprNode& compare = step.Tree->nodes[size_t(step.Tree->root)];
      double a = 0;
      double b = 0;
      bool holds = false;
      if (!Operand(run, frame, *step.Tree, compare.left, a) || !Operand(run, frame, *step.Tree, compare.right, b))
        return false;
      if (!OrderHolds(compare.op, DoubleOrder(a, b), holds)) return GiveUp(run, frame);
      if (!holds) {
        i = size_t(step.Next);
        continue;
      }
    }
    ++i;
  }
  --run.levels;
  // A FUNCTION that set no RESULT gives Empty.
  if (!frame.resultSet) return GiveUp(run, frame);
  result = frame.cells[plan.ResultCell];
  return true;
}

// The list was sized when the run began.
void RememberGaveUp(TMainTrd& record, int32_t header) {
  if (header >= 0 && size_t(header) < record.LeanGaveUp.size()) record.LeanGaveUp[size_t(header)] = 1;
}

}  // namespace

bool TryLeanCallOfNumbers(TUScript& s, TMainTrd& record, int32_t header, int32_t kind, THensuFmt& caller,
                          const double* args, size_t given, Value& result) {
  if ((kind & kProcFunction) == 0 || &record != &s.ThreadRecords[0] || s.CheckMode || !caller.ModuleName.empty() ||
      CurrentThreadIdFast() != s.GuiThreadId)
    return false;
  const TLeanPlan* plan = PlanOf(s, record, header);
  if (!plan || size_t(plan->ParamCount) != given) return false;
  // As a call's entry does, once its depth was accepted.
  if (record.FrameDepth >= kMaxCallDepth || !StackHasRoom(caller.StackFloor + kCallRoomSlack)) return false;
  ClearAbortForCall(s);
  // Sized once: a run looks up what gave up without growing it.
  if (record.LeanGaveUp.size() < s.PreparedInfo.size()) record.LeanGaveUp.resize(s.PreparedInfo.size(), 0);
  TLeanRun run{s, record, caller, record.FrameDepth};
  TLeanFrame frame(*plan);
  for (size_t i = 0; i < given; ++i) frame.cells[i] = args[i];
  double out = 0;
  if (RunPlan(run, frame, out)) {
    // A body's start notes the time for the builtins' gap: nothing reads it during the
    // run, and its last body began about now.
    s.LastBuiltinTick = static_cast<int64_t>(GetTickCount64());
    ++record.LeanRuns;
    result = Value(out);
    return true;
  }
  if (run.end == TLeanEnd::GaveUp) {
    RememberGaveUp(record, header);
    if (run.gaveUp) RememberGaveUp(record, run.gaveUp->Header);
  }
  return false;
}

bool TryLeanCall(TUScript& s, TMainTrd& record, int32_t header, int32_t kind, THensuFmt& caller,
                 const Value* args, size_t given, Value& result) {
  double values[kMaxLeanCells];
  if (given > size_t(kMaxLeanCells)) return false;
  for (size_t i = 0; i < given; ++i) {
    if (!args[i].isDouble()) return false;
    values[i] = args[i].rawDouble();
  }
  return TryLeanCallOfNumbers(s, record, header, kind, caller, values, given, result);
}

}  // namespace trova
