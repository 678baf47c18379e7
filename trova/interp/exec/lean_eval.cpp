#include "trova/interp/exec/lean_eval.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "trova/interp/base/nesting_limits.h"
#include "trova/interp/base/number_text.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/base/stack_room.h"
#include "trova/interp/core/scope_lock.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/eval/expr_ops.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/kansu_call.h"
#include "trova/interp/exec/statement_checks.h"

namespace trova {

TLeanRun::TLeanRun(TUScript& script, TMainTrd& thread, THensuFmt& scope, double* cells)
    : s(script), record(thread), caller(scope), levels(thread.FrameDepth), top(cells),
      limit(thread.LeanCells.get() + kLeanCellRoom) {}

bool QuickRunMayStart(const TUScript& s, const TMainTrd& record, const THensuFmt& scope) {
  return &record == &s.ThreadRecords[0] && !s.CheckMode && scope.ModuleName.empty() &&
         CurrentThreadIdFast() == s.GuiThreadId;
}

const TLeanPlan* LeanPlanOf(const TUScript& s, const TMainTrd& record, int32_t header) {
  if (header < 0 || size_t(header) >= s.PreparedInfo.size()) return nullptr;
  const TProcHeader* proc = s.PreparedInfo[size_t(header)].Header.get();
  if (!proc || !proc->Lean) return nullptr;
  if (size_t(header) < record.LeanGaveUp.size() && record.LeanGaveUp[size_t(header)]) return nullptr;
  return proc->Lean.get();
}

void PrepareLeanRecord(const TUScript& s, TMainTrd& record) {
  if (record.LeanGaveUp.size() < s.PreparedInfo.size()) record.LeanGaveUp.resize(s.PreparedInfo.size(), 0);
  if (record.LeanLocalsFree.size() < s.PreparedInfo.size()) record.LeanLocalsFree.resize(s.PreparedInfo.size(), 0);
  if (!record.LeanCells) {
    record.LeanCells.reset(new double[kLeanCellRoom]);
    record.LeanTop = record.LeanCells.get();
  }
}

void RememberLeanGaveUp(TMainTrd& record, const TLeanRun& run, int32_t line) {
  // The lists were sized when the run began.
  auto remember = [&](int32_t at) {
    if (at >= 0 && size_t(at) < record.LeanGaveUp.size()) record.LeanGaveUp[size_t(at)] = 1;
  };
  remember(line);
  if (run.gaveUp) remember(run.gaveUp->Header);
}

namespace {

// The value of an operation that failed, or of a run that ended before its end: a number
// no operation of two finite numbers gives where the usual way goes on (its overflow
// fails there), so it travels through the operators to the next check.
constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

constexpr uint32_t ParameterBits(int32_t count) { return (uint32_t(1) << count) - 1; }

// The end of an evaluation, as the usual way ends it: a fraction rounded to 15 digits
// (unless OPTION ROUNDVALUE). False for a value that failed.
inline bool Finished(const TUScript& s, double& d) {
  if (!HasFraction(d)) return std::isfinite(d);
  if (!s.OptionFlags.RoundValue) d = RoundTo15Digits(d);
  return true;
}

[[gnu::noinline]] double GiveUp(TLeanRun& run, const TLeanFrame& frame) {
  if (run.end == TLeanEnd::Ran) {
    run.end = TLeanEnd::GaveUp;
    run.gaveUp = &frame.plan;
  }
  return kNoNumber;
}

// The checks before a statement: false when the run must end here.
[[gnu::noinline]] bool TurnOfChecks(TLeanRun& run) {
  run.toCheck = kLeanStatementsPerCheck;
  // A quick run that the message service starts takes its cells above this one's.
  run.record.LeanTop = run.top;
  if (QuickStatementMayRun(run.s, run.record)) return true;
  run.end = TLeanEnd::Interrupted;
  return false;
}

inline bool MayRun(TLeanRun& run) {
  if (--run.toCheck != 0) [[likely]] return true;
  return TurnOfChecks(run);
}

// No public has the name of one of the function's locals (a write to it would go to the
// public). The publics are declared when the script is prepared, so the answer holds
// for the run.
bool LocalsFree(TLeanRun& run, const TLeanPlan& plan) {
  uint8_t& known = run.record.LeanLocalsFree[size_t(plan.Header)];
  if (known == 0) {
    known = 1;
    SharedGlobalsGuard lock(run.s);
    for (const std::wstring& name : plan.Names)
      if (FindGlobalIndex(run.s, name, run.caller, kGlobalVariable) >= 0 ||
          FindGlobalIndex(run.s, name, run.caller, kGlobalHashTable) >= 0)
        known = 2;
  }
  return known == 1;
}

// The plan a call of the function runs: found once per call, then kept in the calling
// function's plan.
inline const TLeanPlan* CalleeOf(TLeanRun& run, const TLeanFrame& frame, const TLeanNode& call) {
  const TLeanPlan*& kept = frame.plan.Callees[call.Callee];
  if (!kept) kept = LeanPlanOf(run.s, run.record, PlainCallFunction(run.s, *call.Token, run.caller));
  const std::vector<uint8_t>& gaveUp = run.record.LeanGaveUp;
  if (kept && size_t(kept->Header) < gaveUp.size() && gaveUp[size_t(kept->Header)]) return nullptr;
  return kept;
}

// The evaluators of the nodes (base/lean_plan.h): a value, or kNoNumber when an operation
// failed (overflow, MOD of a fraction or by zero) or the run ended. Each kind and shape
// has a small function of its own, so that reading a leaf costs no call and no register
// saved across one.
using TEvaluator = double (*)(TLeanRun& run, TLeanFrame& frame, const TLeanNode& n);

double NumberNode(TLeanRun& run, TLeanFrame& frame, const TLeanNode& n);
double CellNode(TLeanRun& run, TLeanFrame& frame, const TLeanNode& n);
double CheckedCellNode(TLeanRun& run, TLeanFrame& frame, const TLeanNode& n);
double NegateNode(TLeanRun& run, TLeanFrame& frame, const TLeanNode& n);
double CallNode(TLeanRun& run, TLeanFrame& frame, const TLeanNode& n);
double ElementNode(TLeanRun& run, TLeanFrame& frame, const TLeanNode& n);
template <TLeanOperator op, TLeanOperand left, TLeanOperand right>
double OperationNode(TLeanRun& run, TLeanFrame& frame, const TLeanNode& n);

template <size_t shape>
constexpr TEvaluator OperationEvaluator() {
  constexpr auto op = static_cast<TLeanOperator>(shape / (kLeanOperands * kLeanOperands));
  constexpr auto left = static_cast<TLeanOperand>(shape / kLeanOperands % kLeanOperands);
  constexpr auto right = static_cast<TLeanOperand>(shape % kLeanOperands);
  return &OperationNode<op, left, right>;
}

template <size_t... shapes>
constexpr std::array<TEvaluator, kLeanEvaluators> MakeEvaluators(std::index_sequence<shapes...>) {
  // In the order of TLeanKind, then LeanEvaluatorOf's order of the operations.
  return {&NumberNode,  &CellNode,    &CheckedCellNode,
          &NegateNode,  &CallNode,    &ElementNode,
          OperationEvaluator<shapes>()...};
}

constexpr std::array<TEvaluator, kLeanEvaluators> kEvaluators =
    MakeEvaluators(std::make_index_sequence<size_t(kLeanOperators * kLeanOperands * kLeanOperands)>());

inline double ValueOf(TLeanRun& run, TLeanFrame& frame, const TLeanNode& n) {
  return kEvaluators[n.Evaluator](run, frame, n);
}

double NumberNode(TLeanRun&, TLeanFrame&, const TLeanNode& n) { return n.Number; }

double CellNode(TLeanRun&, TLeanFrame& frame, const TLeanNode& n) { return frame.cells[n.Cell]; }

double CheckedCellNode(TLeanRun& run, TLeanFrame& frame, const TLeanNode& n) {
  // A local or RESULT before its first value: read the usual way.
  return (frame.written >> n.Cell) & 1 ? frame.cells[n.Cell] : GiveUp(run, frame);
}

double NegateNode(TLeanRun& run, TLeanFrame& frame, const TLeanNode& n) {
  const double v = ValueOf(run, frame, *n.Left);
  return v == 0 ? 0.0 : -v;
}

// A whole index of the loop's array within its bounds (-0 is 0); false for any other.
inline bool ElementIndex(double index, const TLeanArray& array, int64_t& k) {
  if (!(index >= 0 && index <= static_cast<double>(array.Last))) return false;
  k = static_cast<int64_t>(index);
  return static_cast<double>(k) == index;
}

double ElementNode(TLeanRun& run, TLeanFrame& frame, const TLeanNode& n) {
  const double index = ValueOf(run, frame, *n.Left);
  const TLeanArray& array = run.arrays[n.Cell];
  int64_t k = 0;
  // An index the usual way rounds or refuses, or an element that holds no number.
  if (!ElementIndex(index, array, k) || !array.Elements[k].isDouble()) return GiveUp(run, frame);
  return array.Elements[k].rawDouble();
}

template <TLeanOperator op>
inline double Apply(double a, double b) {
  if constexpr (op == TLeanOperator::Add) {
    return a + b;
  } else if constexpr (op == TLeanOperator::Subtract) {
    return a - b;
  } else if constexpr (op == TLeanOperator::Multiply) {
    return a * b;
  } else if constexpr (op == TLeanOperator::Divide) {
    // A division by 0 gives 0: an operand that failed must not turn into it.
    if (!std::isfinite(a) || !std::isfinite(b)) return kNoNumber;
    return b == 0 ? 0.0 : a / b;
  } else if constexpr (op == TLeanOperator::Modulo) {
    int64_t ia = 0;
    int64_t ib = 0;
    if (!WholeInt64(a, ia) || !WholeInt64(b, ib) || ib == 0) return kNoNumber;
    return static_cast<double>(ib == -1 ? 0 : Remainder(ia, ib));
  } else {
    if (!std::isfinite(a) || !std::isfinite(b)) return kNoNumber;
    bool holds = false;
    if constexpr (op == TLeanOperator::Equal) holds = a == b;
    else if constexpr (op == TLeanOperator::NotEqual) holds = a != b;
    else if constexpr (op == TLeanOperator::Less) holds = a < b;
    else if constexpr (op == TLeanOperator::Greater) holds = a > b;
    else if constexpr (op == TLeanOperator::LessOrEqual) holds = a <= b;
    else holds = a >= b;
    return holds ? 1.0 : 0.0;
  }
}

template <TLeanOperand side>
inline double Leaf(const TLeanFrame& frame, uint8_t cell, double number) {
  if constexpr (side == TLeanOperand::Cell) return frame.cells[cell];
  else return number;
}

// The operands from left to right; a leaf is read after the other operand's evaluation
// (nothing the evaluation does changes it), so that it waits in no saved register.
template <TLeanOperator op, TLeanOperand left, TLeanOperand right>
double OperationNode(TLeanRun& run, TLeanFrame& frame, const TLeanNode& n) {
  if constexpr (left == TLeanOperand::Node && right == TLeanOperand::Node) {
    const double a = ValueOf(run, frame, *n.Left);
    const double b = ValueOf(run, frame, *n.Right);
    return Apply<op>(a, b);
  } else if constexpr (left == TLeanOperand::Node) {
    const double a = ValueOf(run, frame, *n.Left);
    return Apply<op>(a, Leaf<right>(frame, n.RightCell, n.RightNumber));
  } else if constexpr (right == TLeanOperand::Node) {
    const double b = ValueOf(run, frame, *n.Right);
    return Apply<op>(Leaf<left>(frame, n.Cell, n.Number), b);
  } else {
    return Apply<op>(Leaf<left>(frame, n.Cell, n.Number), Leaf<right>(frame, n.RightCell, n.RightNumber));
  }
}

// A call within an expression: its arguments go straight into the callee's cells, which
// follow the caller's.
double CallNode(TLeanRun& run, TLeanFrame& frame, const TLeanNode& call) {
  if (run.end != TLeanEnd::Ran) return kNoNumber;
  run.called = true;
  const TLeanPlan* plan = CalleeOf(run, frame, call);
  if (!plan || plan->ParamCount != call.Count) return GiveUp(run, frame);
  double* const cells = run.top;
  if (run.limit - cells < plan->CellCount) return GiveUp(run, frame);
  run.top = cells + plan->CellCount;
  const TLeanNode* const* arguments = frame.plan.Arguments.data() + call.First;
  for (uint16_t i = 0; i < call.Count; ++i) {
    double value = ValueOf(run, frame, *arguments[i]);
    if (!Finished(run.s, value)) {
      run.top = cells;
      return GiveUp(run, frame);
    }
    cells[i] = value;
  }
  TLeanFrame callee{*plan, cells, ParameterBits(plan->ParamCount)};
  const double result = RunLeanPlan(run, callee);
  run.top = cells;
  return result;
}

// A step's operand: a number or a sure cell read in place, any other node evaluated.
inline double StepOperand(TLeanRun& run, TLeanFrame& frame, const TLeanNode& n) {
  if (n.Kind == TLeanKind::Number) return n.Number;
  if (n.Kind == TLeanKind::Cell) return frame.cells[n.Cell];
  return ValueOf(run, frame, n);
}

}  // namespace

double RunLeanPlan(TLeanRun& run, TLeanFrame& frame) {
  const TLeanPlan& plan = frame.plan;
  double* const cells = frame.cells;
  const TLeanStep* const steps = plan.Steps.data();
  const TLeanStep* step = steps;
  if (run.levels >= kMaxCallDepth || !StackHasRoom(run.caller.StackFloor + kCallRoomSlack) ||
      (!plan.Names.empty() && !plan.IsLoop && !LocalsFree(run, plan)))
    goto gaveUp;
  ++run.levels;
  for (;;) {
    switch (step->Op) {
      case TLeanOp::Check:
        if (!MayRun(run)) goto stopped;
        ++step;
        break;
      case TLeanOp::Assign: {
        if (!MayRun(run)) goto stopped;
        double value = StepOperand(run, frame, *step->Value);
        if (!Finished(run.s, value)) goto gaveUp;
        cells[step->Cell] = value;
        frame.written |= uint32_t(1) << step->Cell;
        ++step;
        break;
      }
      case TLeanOp::AssignElement: {
        if (!MayRun(run)) goto stopped;
        double value = StepOperand(run, frame, *step->Value);
        double index = StepOperand(run, frame, *step->Right);
        const TLeanArray& array = run.arrays[step->Cell];
        int64_t k = 0;
        if (!Finished(run.s, value) || !Finished(run.s, index) || !ElementIndex(index, array, k)) goto gaveUp;
        array.Elements[k].SetDouble(value);
        ++step;
        break;
      }
      case TLeanOp::Branch: {
        if (step->Checks && !MayRun(run)) goto stopped;
        const double holds = ValueOf(run, frame, *step->Value);
        if (holds != holds) goto gaveUp;
        step = (holds != 0) == step->JumpWhenHolds ? steps + step->Next : step + 1;
        break;
      }
      case TLeanOp::Jump:
        if (step->Checks && !MayRun(run)) goto stopped;
        step = steps + step->Next;
        break;
      case TLeanOp::ForStart: {
        if (!MayRun(run)) goto stopped;
        double first = StepOperand(run, frame, *step->Value);
        if (!Finished(run.s, first)) goto gaveUp;
        // The first value is written before the last and the step are read; a step
        // that ends the run takes it back.
        const double before = cells[step->Cell];
        const uint32_t writtenBefore = frame.written;
        cells[step->Cell] = first;
        frame.written |= uint32_t(1) << step->Cell;
        double last = StepOperand(run, frame, *step->Right);
        double by = StepOperand(run, frame, *step->Step);
        // A step of 0 is an error the usual way reports.
        if (!Finished(run.s, last) || !Finished(run.s, by) || by == 0) {
          cells[step->Cell] = before;
          frame.written = writtenBefore;
          goto gaveUp;
        }
        cells[step->Loop] = last;
        cells[step->Loop + 1] = by;
        ++step;
        break;
      }
      case TLeanOp::ForTest: {
        const double current = cells[step->Cell];
        const double by = cells[step->Loop + 1];
        if (by > 0 ? current > cells[step->Loop] : current < cells[step->Loop]) {
          step = steps + step->Next;
          break;
        }
        cells[step->Loop + 2] = current;
        ++step;
        break;
      }
      case TLeanOp::ForStep: {
        if (!MayRun(run)) goto stopped;
        const double by = cells[step->Loop + 1];
        const double next = cells[step->Loop + 2] + by;
        if (!std::isfinite(next)) goto gaveUp;
        cells[step->Cell] = next;
        // The next pass's test, on the value just written.
        if (by > 0 ? next > cells[step->Loop] : next < cells[step->Loop]) {
          step = steps + step->Exit;
          break;
        }
        cells[step->Loop + 2] = next;
        step = steps + step->Next;
        break;
      }
      case TLeanOp::End:
        --run.levels;
        if (plan.IsLoop) return 0;
        // A FUNCTION that set no RESULT gives Empty.
        if (!plan.ResultSure && !((frame.written >> plan.ResultCell) & 1)) goto gaveUp;
        return cells[plan.ResultCell];
    }
  }
gaveUp:
  GiveUp(run, frame);
stopped:
  frame.stoppedAt = step;
  return kNoNumber;
}

}  // namespace trova
