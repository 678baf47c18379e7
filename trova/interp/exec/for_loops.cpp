// FOR-TO and FOR-IN. The loop variable of a local or global variable is read and
// written in place (a global one under GlobalsLock while script threads run); anything
// else goes through the general variable access.
#include "trova/common/namemaps.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/core/scope_lock.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/variables.h"
#include "trova/interp/exec/block_support.h"
#include "trova/interp/exec/executor.h"

namespace trova {
namespace {

// Where the loop variable lives: 1 a variable of the scope, 2 of GlobalScope (shared
// with the script threads: read and written under SharedGlobalsGuard), 0 elsewhere (an element,
// a hash entry, a module member).
struct TLoopVariable {
  int32_t mode = 0;
  int32_t index = -1;
  const std::wstring* name = nullptr;
};

TLoopVariable LocateLoopVariable(TUScript& s, THensuFmt& scope, const std::wstring& name) {
  TLoopVariable v;
  v.name = &name;
  if (scope.VarNames && (v.index = scope.VarNames->IndexOf(name)) >= 0) {
    v.mode = 1;
    return v;
  }
  SharedGlobalsGuard lock(s);
  if ((v.index = FindGlobalIndex(s, name, scope, kGlobalVariable)) >= 0) v.mode = 2;
  return v;
}

[[noreturn]] void NoElement(const TLoopVariable& v) { throw ScriptRaise(L"It exceeded array: " + *v.name); }

inline Value& LoopStorage(std::vector<std::vector<Value>>& variables, const TLoopVariable& v) {
  std::vector<Value>& elements = variables[size_t(v.index)];
  if (elements.empty()) NoElement(v);
  return elements[0];
}

double LoopNumber(const Value& value) {
  if (value.isDouble()) return value.rawDouble();
  double d = 0;
  if (!TryToDouble(value, d)) throw ConversionError("Could not convert the loop variable into a number");
  return d;
}

double ReadLoopVariable(TUScript& s, THensuFmt& scope, const TLoopVariable& v) {
  if (v.mode == 1) return LoopNumber(LoopStorage(scope.VarValues, v));
  Value read;
  if (v.mode == 0) {
    GetValue(s, *v.name, scope, read, false);
  } else {
    SharedGlobalsGuard lock(s);
    read = LoopStorage(s.GlobalScope.VarValues, v);
  }
  return LoopNumber(read);
}

void WriteLoopVariable(TUScript& s, THensuFmt& scope, const TLoopVariable& v, Value value) {
  if (v.mode == 0) {
    PutValue(s, *v.name, value, false, false, scope);
  } else if (v.mode == 1) {
    LoopStorage(scope.VarValues, v) = std::move(value);
  } else {
    SharedGlobalsGuard lock(s);
    LoopStorage(s.GlobalScope.VarValues, v) = std::move(value);
  }
}

// One step of a loop body at ProgramCounter: a body line, or the CONTINUE taken.
enum class TBodyStep { Line, NextPass, Leave };

TBodyStep StepLoopBody(TUScript& s, THensuFmt& scope, int32_t start, int32_t next) {
  int32_t& pc = scope.ProgramCounter;
  if (scope.BreakCount > 0 || scope.ScopeExited || s.AbortFlag) return TBodyStep::Leave;
  if (pc != next && scope.ContinueCount <= 0) {
    ExecLine(s, scope);
    return pc > next ? TBodyStep::Leave : TBodyStep::Line;
  }
  if (scope.ContinueCount > 0) {
    --scope.ContinueCount;
    SkipToBlockEnd(s, next, scope);
    if (scope.ContinueCount > 0) return TBodyStep::Leave;
  }
  // A body with lines went through ExecLine; an empty one must still serve and stop.
  if (next == start + 1 && !NextLoopPass(s, scope)) return TBodyStep::Leave;
  return TBodyStep::NextPass;
}

std::wstring NonNumeric() {
  return Msg(L"Non-numeric value is specified", L"数値以外の値が指定された");
}

// A bound of a FOR-TO, as EvaluateBlockExpr evaluates it; a whole number, or a local
// scalar holding one, is read without the evaluator's set-up. False when the evaluation
// reported an error.
bool EvaluateBound(TUScript& s, THensuFmt& scope, const TParsedExpr* parsed, const std::wstring& text,
                   Value& value) {
  bool failed = false;
  if (parsed) EvalIndexExpr(s, *parsed, scope, value, failed);
  else EvalExpr(s, text, scope, value, false, failed);
  return !failed;
}

// The first value of the loop variable, as PutValue writes it; a scalar of the call scope
// (a loop run again, a nested loop) is written in place, and its index returned: the
// scope's names only grow, so the loop finds it there. -1 otherwise.
int32_t WriteFirstValue(TUScript& s, THensuFmt& scope, const std::wstring& name, double first) {
  if (&scope != &s.GlobalScope && scope.VarNames && !s.AbortFlag) {
    const int32_t vi = scope.VarNames->IndexOf(name);
    if (Value* cell = ScalarCell(scope, vi)) {
      *cell = Value(first);
      return vi;
    }
  }
  PutValue(s, name, Value(first), false, false, scope);
  return -1;
}

// Start, end and step of a FOR-TO; false when the statement ends here. localIndex: the
// loop variable's index when the first value was written in place, else -1.
bool ForToBounds(TUScript& s, THensuFmt& scope, const PreparedLineInfo& info, double& last,
                 double& step, int32_t& localIndex) {
  const int32_t start = scope.ProgramCounter;
  Value value;
  if (!EvaluateBound(s, scope, info.ExprParsed.get(), info.Start, value) || scope.ProgramCounter != start)
    return false;
  double first = 0;
  if (!TryToDouble(value, first)) {
    ScriptError(s, NonNumeric(), scope, false, true);
    return false;
  }
  localIndex = WriteFirstValue(s, scope, info.Expr, first);
  Value endValue, stepValue;
  EvaluateBound(s, scope, info.EndParsed.get(), info.End, endValue);
  EvaluateBound(s, scope, info.StepParsed.get(), info.Step, stepValue);
  if (scope.ProgramCounter != start) return false;
  if (!TryToDouble(endValue, last) || !TryToDouble(stepValue, step)) {
    ScriptError(s, NonNumeric(), scope, false, true);
    return false;
  }
  if (step == 0) {
    ScriptError(s, Msg(L"STEP value is a zero", L"STEP値がゼロである"), scope, false, true);
    return false;
  }
  return true;
}

}  // namespace

void ExecForTo(TUScript& s, THensuFmt& scope) {
  if (s.AbortFlag) return;
  const int32_t start = scope.ProgramCounter;
  const PreparedLineInfo& info = CurrentLineInfo(s, scope);
  try {
    RequireBlock(s, scope, info);
    double last = 0, step = 0, current = 0;
    int32_t localIndex = -1;
    int32_t& pc = scope.ProgramCounter;
    // Halfway: the loop's numbers and the line to go on at, as a quick run left them.
    if (TBlockResume resume; TakeResume(scope, start, resume)) {
      last = resume.Last;
      step = resume.Step;
      current = resume.Current;
      localIndex = resume.Variable;
      pc = resume.Pc;
    } else if (!ForToBounds(s, scope, info, last, step, localIndex)) {
      return;
    }
    const int32_t next = start + info.Partner[0];
    if (next < start) return;
    const TLoopVariable variable = localIndex >= 0 ? TLoopVariable{1, localIndex, &info.Expr}
                                                   : LocateLoopVariable(s, scope, info.Expr);
    for (;;) {
      if (pc == start) {
        current = ReadLoopVariable(s, scope, variable);
        if ((step > 0 && current > last) || (step < 0 && current < last)) break;
        pc = start + 1;
      }
      const TBodyStep stepped = StepLoopBody(s, scope, start, next);
      if (stepped == TBodyStep::Leave) break;
      if (stepped == TBodyStep::Line) continue;
      pc = start;
      if (variable.mode == 1) LoopStorage(scope.VarValues, variable) = Value(current + step);
      else WriteLoopVariable(s, scope, variable, Value(current + step));
    }
    EndLoop(s, scope, next);
  } catch (const std::exception& e) {
    ScriptErrorRaised(s, L"FOR-NEXT: ", e, scope, true);
  }
}

void ExecForIn(TUScript& s, THensuFmt& scope) {
  if (s.AbortFlag) return;
  const int32_t start = scope.ProgramCounter;
  const PreparedLineInfo& info = CurrentLineInfo(s, scope);
  try {
    RequireBlock(s, scope, info);
    const int32_t next = start + info.Partner[0];
    if (next < start) return;
    TForInItems items = CollectForInItems(s, info.Start, scope);
    if (scope.ProgramCounter != start) return;
    int32_t& pc = scope.ProgramCounter;
    // A local loop variable stays where it is; any other is looked for at every pass
    // (the body may declare it, or a local of its name).
    TLoopVariable variable;
    for (;;) {
      if (pc == start) {
        Value item;
        const bool done = !items.Next(item);
        if (variable.mode != 1) variable = LocateLoopVariable(s, scope, info.Expr);
        if (variable.mode == 1) LoopStorage(scope.VarValues, variable) = std::move(item);
        else WriteLoopVariable(s, scope, variable, std::move(item));
        if (done) break;
        pc = start + 1;
      }
      const TBodyStep stepped = StepLoopBody(s, scope, start, next);
      if (stepped == TBodyStep::Leave) break;
      if (stepped == TBodyStep::Line) continue;
      pc = start;
    }
    EndLoop(s, scope, next);
  } catch (const std::exception& e) {
    ScriptErrorRaised(s, L"FOR-NEXT: ", e, scope, true);
  }
}

}  // namespace trova
