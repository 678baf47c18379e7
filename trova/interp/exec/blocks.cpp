// IFB, SELECT, WHILE, REPEAT and the skip of a block's rest.
#include "trova/interp/exec/blocks.h"

#include <windows.h>

#include "trova/common/value_convert.h"
#include "trova/interp/base/index_values.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/exec/block_support.h"
#include "trova/interp/exec/executor.h"
#include "trova/interp/exec/try_runtime.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

// SELECT compares texts without letter case unless OPTION SAMESTR; a nil object
// compares as the NOTHING marker text.
void NormaliseSelectValue(const TUScript& s, Value& value) {
  // Both the selector and each CASE item pass through here, so two nil objects turn into the same
  // text and match each other.
  if (value.isNothing()) {
    value = Value::Str(kNothingMarker);
  } else if (!s.OptionFlags.SameStr && value.isString()) {
    std::wstring text = ToText(value);
    // The conversion works in place and goes by length, so the text keeps its size. An empty text
    // has nothing to convert and is passed over.
    if (!text.empty()) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    value = Value::Str(std::move(text));
  }
}

// An item written exactly EMPTY whose value is empty matches only an empty selector, without going
// through CompareValues. When a comparison throws, the item counts as not matching, so SELECT
// tries the next item instead of failing.
bool SelectMatches(const Value& selector, const Value& item, const std::wstring& itemText) {
  if (item.isEmpty() && itemText == L"EMPTY") return selector.isEmpty();
  try {
    return CompareValues(item, selector) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

void ExecIfb(TUScript& s, THensuFmt& scope) {
  if (s.AbortFlag) return;
  const int32_t start = scope.ProgramCounter;
  const PreparedLineInfo& info = CurrentLineInfo(s, scope);
  try {
    RequireBlock(s, scope, info);
    // Partner holds distances from the opening line: with the IFB at 10 and Partner[2] = 6, the
    // ENDIF is at 16.
    const int32_t elseifAt = start + info.Partner[0];
    const int32_t elseAt = start + info.Partner[1];
    const int32_t endif = start + info.Partner[2];
    int32_t& pc = scope.ProgramCounter;
    bool holds = false;
    // A resumed block takes over the branch already chosen and does not evaluate its condition a
    // second time.
    if (TBlockResume resume; TakeResume(scope, start, resume)) {
      holds = resume.Holds;
      pc = resume.Pc;
    } else {
      holds = BlockConditionHolds(s, scope, info);
      // Evaluating the condition can move ProgramCounter when an error is caught elsewhere. That
      // position must stand, so no branch is chosen.
      if (scope.ProgramCounter != start) return;
      if (holds) pc = start + 1;
      else if (elseifAt > 0) pc = elseifAt;
      else if (elseAt > 0 && pc < endif) pc = elseAt + 1;
      else pc = pc > endif ? pc + 1 : endif;
    }
    // The taken branch ends at the first ELSEIF, ELSE or ENDIF. Otherwise the run starts on the
    // ELSEIF line itself, which ExecLine executes as a line of its own, or just after the ELSE,
    // and goes on to the ENDIF.
    if (holds) {
      while (!(pc >= endif || (elseAt > 0 && pc >= elseAt) || (elseifAt > 0 && pc >= elseifAt))) {
        ExecLine(s, scope);
        if (Leaving(s, scope)) break;
      }
    } else {
      while (pc < endif) {
        ExecLine(s, scope);
        if (Leaving(s, scope)) break;
      }
    }
    // ExecLine adds one after this block returns, so one is taken off here. With endif 16, a
    // normal end gives 16 - 1 = 15, raised to 16 below. If a caught error moved the position to
    // 30, it becomes 29 and execution goes on at 30.
    pc -= 1;
    // The pending BREAK is not counted down here, because an IFB is no loop. The enclosing loop
    // consumes it in EndLoop.
    if (scope.BreakCount > 0) SkipToBlockEnd(s, endif, scope);
    if (pc < endif) pc = endif;
  } catch (const std::exception& e) {
    ScriptErrorRaised(s, L"IFB-ENDIF: ", e, scope, true);
  }
}

void ExecSelect(TUScript& s, THensuFmt& scope) {
  if (s.AbortFlag) return;
  const int32_t start = scope.ProgramCounter;
  const PreparedLineInfo& info = CurrentLineInfo(s, scope);
  try {
    RequireBlock(s, scope, info);
    Value selector;
    EvaluateBlockExpr(s, scope, info.ExprParsed.get(), info.Expr, false, selector);
    if (scope.ProgramCounter > start) return;
    NormaliseSelectValue(s, selector);
    // DEFAULT and SELEND are located before any item is tested, since both the no-match case and
    // the body loop need them.
    int32_t defaultAt = -1;
    int32_t end = start;
    for (const SelectBranch& branch : info.Branches) {
      if (branch.Kind == SelectBranchKind::Default) defaultAt = start + branch.Offset;
      else if (branch.Kind == SelectBranchKind::SelEnd) end = start + branch.Offset;
    }
    int32_t& pc = scope.ProgramCounter;
    bool matched = false;
    for (const SelectBranch& branch : info.Branches) {
      if (branch.Kind != SelectBranchKind::Case) continue;
      const int32_t caseAt = start + branch.Offset;
      for (size_t i = 0; i < branch.Items.size() && !matched; ++i) {
        // ProgramCounter stands on the CASE line while its items are evaluated, so a move caused
        // by a caught error shows in the test below. Items are evaluated in order, and those after
        // the first match are not evaluated at all.
        pc = caseAt;
        Value item;
        const TParsedExpr* parsed = i < branch.ParsedItems.size() ? branch.ParsedItems[i].get() : nullptr;
        EvaluateBlockExpr(s, scope, parsed, branch.Items[i], false, item);
        if (pc != caseAt) return;
        NormaliseSelectValue(s, item);
        matched = SelectMatches(selector, item, branch.Items[i]);
      }
      if (matched) break;
    }
    // Without a match or a DEFAULT, pc becomes end and then end + 1, so the body loop does not run
    // and the step back below lands on SELEND.
    if (!matched) pc = defaultAt > 0 ? defaultAt : end;
    pc += 1;
    // There is no fall-through: a body stops at the next CASE, at DEFAULT or at SELEND.
    while (pc < end && pc != defaultAt) {
      if (IsCaseLine(info, start, pc)) {
        pc = end;
        break;
      }
      ExecLine(s, scope);
      if (Leaving(s, scope)) break;
    }
    pc -= 1;
    if (scope.BreakCount > 0) SkipToBlockEnd(s, end, scope);
    if (pc < end) pc = end;
  } catch (const std::exception& e) {
    ScriptErrorRaised(s, L"SELECT-SELEND: ", e, scope, true);
  }
}

void ExecWhile(TUScript& s, THensuFmt& scope) {
  if (s.AbortFlag) return;
  const int32_t start = scope.ProgramCounter;
  const PreparedLineInfo& info = CurrentLineInfo(s, scope);
  try {
    RequireBlock(s, scope, info);
    const int32_t wend = start + info.Partner[0];
    int32_t& pc = scope.ProgramCounter;
    // A resumed loop continues inside its body; the condition is next tested when pc comes back to
    // the opening line.
    if (TBlockResume resume; TakeResume(scope, start, resume)) pc = resume.Pc;
    for (;;) {
      if (pc == start) {
        if (!BlockConditionHolds(s, scope, info)) {
          // The failed condition moved the position past the loop. Adding one cancels the step
          // back in EndLoop, so that position is kept.
          if (pc > wend) ++pc;
          break;
        }
        pc = start + 1;
      }
      if (scope.BreakCount > 0 || scope.ScopeExited || s.AbortFlag) break;
      if (pc != wend && scope.ContinueCount <= 0) {
        ExecLine(s, scope);
        if (pc > wend) break;
        continue;
      }
      // CONTINUE counts loops outwards. With CONTINUE 2 the inner loop lowers the count to 1 and
      // ends, then the outer one lowers it to 0 and starts its next pass.
      if (scope.ContinueCount > 0) {
        --scope.ContinueCount;
        SkipToBlockEnd(s, wend, scope);
        if (scope.ContinueCount > 0) break;
      }
      // A body with lines went through ExecLine; an empty one must still serve and stop.
      if (wend == start + 1 && !NextLoopPass(s, scope)) break;
      pc = start;
    }
    // EndLoop takes one off a pending BREAK, so after BREAK 2 a count of 1 remains for the
    // enclosing loop.
    EndLoop(s, scope, wend);
  } catch (const std::exception& e) {
    ScriptErrorRaised(s, L"WHILE-WEND: ", e, scope, true);
  }
}

void ExecRepeat(TUScript& s, THensuFmt& scope) {
  if (s.AbortFlag) return;
  const int32_t start = scope.ProgramCounter;
  const PreparedLineInfo& info = CurrentLineInfo(s, scope);
  try {
    RequireBlock(s, scope, info);
    const int32_t until = start + info.Partner[0];
    int32_t& pc = scope.ProgramCounter;
    TBlockResume resume;
    // The body runs before the first test, so a fresh loop starts on the line after REPEAT.
    pc = TakeResume(scope, start, resume) ? resume.Pc : start + 1;
    for (;;) {
      if (pc == until) {
        if (BlockConditionHolds(s, scope, info)) break;
        if (pc > until) {
          ++pc;
          break;
        }
      } else {
        ExecLine(s, scope);
        if (pc > until || scope.BreakCount > 0 || scope.ScopeExited || s.AbortFlag) break;
        if (scope.ContinueCount <= 0) continue;
        --scope.ContinueCount;
        SkipToBlockEnd(s, until, scope);
        if (scope.ContinueCount > 0) break;
      }
      // With no body line ExecLine is never reached, so NextLoopPass has to be asked here whether
      // the loop may go on.
      if (until == start + 1 && !NextLoopPass(s, scope)) break;
      pc = start + 1;
    }
    EndLoop(s, scope, until);
  } catch (const std::exception& e) {
    ScriptErrorRaised(s, L"REPEAT-UNTIL: ", e, scope, true);
  }
}

void SkipToBlockEnd(TUScript& s, int32_t end, THensuFmt& scope) {
  int32_t& pc = scope.ProgramCounter;
  const int32_t from = pc;
  const std::vector<int32_t>& kinds = s.ThreadRecords[0].LineKinds;
  auto kindAt = [&](int32_t position) {
    const int32_t line = scope.LineBase + position;
    return line >= 0 && size_t(line) < kinds.size() ? kinds[size_t(line)] : kKindPlain;
  };
  if (!scope.TryStack.empty()) {
    for (int32_t i = 0; i < end - from; ++i) {
      const int32_t kind = kindAt(pc);
      if (kind == kKindTry || kind == kKindFinally || kind == kKindExcept) {
        ExecTryLine(s, scope);
        if (scope.TryStack.empty()) break;
      }
      ++pc;
    }
  }
  if (!scope.WithStack.empty()) {
    pc = from;
    for (int32_t i = 0; i < end - from; ++i) {
      const int32_t kind = kindAt(pc);
      // A skipped WITH is executed too, so that its ENDWITH pops that entry and not one of an
      // enclosing WITH.
      if (kind == kKindWith || kind == kKindEndWith) {
        ExecWith(s, scope);
        if (scope.WithStack.empty()) break;
      }
      ++pc;
    }
  }
  pc = from;
}

}  // namespace trova
