// Small pieces shared by the block executors.
#pragma once

#include <string>

#include "trova/interp/core/script.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/exec/blocks.h"
#include "trova/interp/exec/executor.h"
#include "trova/interp/host/error_report.h"

namespace trova {

// The body of a block stops running: the scope was left, a jump is pending or the run
// was aborted.
inline bool Leaving(const TUScript& s, const THensuFmt& scope) {
  return scope.ScopeExited || scope.BreakCount > 0 || scope.ContinueCount > 0 || s.AbortFlag;
}

// The block's entry in the scope's Resume when its executor starts it halfway (a quick
// loop run handed it over at a line inside it): taken from the list.
inline bool TakeResume(THensuFmt& scope, int32_t start, TBlockResume& resume) {
  if (scope.Resume.empty() || scope.Resume.back().Line != start) [[likely]] return false;
  resume = scope.Resume.back();
  scope.Resume.pop_back();
  return true;
}

// A block line that preparation could not build (a load error in a script that skipped
// the checker) fails in its executor with the load error's message.
inline void RequireBlock(const TUScript& s, const THensuFmt& scope, const PreparedLineInfo& info) {
  if (info.HasBlock) return;
  const int32_t line = scope.LineBase + scope.ProgramCounter;
  std::wstring text = line >= 0 && size_t(line) < s.PreparedLines.size() ? s.PreparedLines[size_t(line)]
                                                                         : std::wstring();
  if (IsLoadErrorLine(text)) text.erase(0, ScriptErrorMarker.size());
  else text = L"'" + text + L"' is not a complete block line";
  throw ScriptRaise(text);
}

// The value of a block's expression (prepared, or its text when none was prepared). An
// evaluation error was reported by the evaluator; the value is then what it returned.
inline void EvaluateBlockExpr(TUScript& s, THensuFmt& scope, const TParsedExpr* parsed,
                              const std::wstring& text, bool shortCircuit, Value& value) {
  bool failed = false;
  if (parsed) EvalParsedExpr(s, *parsed, scope, value, shortCircuit, failed);
  else EvalExpr(s, text, scope, value, shortCircuit, failed);
}

// Whether the condition of a block line (IFB, WHILE, UNTIL) holds: a comparison of
// numbers without building its value, anything else evaluated and tested as usual.
inline bool BlockConditionHolds(TUScript& s, THensuFmt& scope, const PreparedLineInfo& info) {
  bool holds = false;
  // The comparison's value would be TRUE or FALSE, whose truth is the comparison's own.
  if (info.ExprParsed && EvalComparison(s, *info.ExprParsed, scope, holds)) return holds;
  Value condition;
  EvaluateBlockExpr(s, scope, info.ExprParsed.get(), info.Expr, true, condition);
  return ConditionIsTrue(condition);
}

// The end of a loop: ProgramCounter back on the loop's last line, a pending BREAK of
// this loop consumed.
inline void EndLoop(TUScript& s, THensuFmt& scope, int32_t end) {
  scope.ProgramCounter -= 1;
  if (scope.BreakCount > 0) {
    --scope.BreakCount;
    SkipToBlockEnd(s, end, scope);
  }
  if (scope.ProgramCounter < end) scope.ProgramCounter = end;
}

inline bool IsCaseLine(const PreparedLineInfo& info, int32_t start, int32_t position) {
  for (const SelectBranch& branch : info.Branches)
    if (branch.Kind == SelectBranchKind::Case && start + branch.Offset == position) return true;
  return false;
}

}  // namespace trova
