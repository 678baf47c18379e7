// Statement checks: each line by its statement kind (PRINT, THREAD, DIM, BREAK, WITH,
// calls and assignments ...), conditions and the two FOR forms.
#include <string>

#include "trova/common/namemaps.h"
#include "trova/common/numbers.h"
#include "trova/common/tokens.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/check/checker_parts.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/global_lookup.h"

namespace trova {

void CheckExpr(TUScript& s, std::wstring_view text, THensuFmt& scope, Value& result) {
  bool failed = false;
  EvalExpr(s, text, scope, result, false, failed);
  // Callers that go on to test for a number see 0 or 1 here and need no case of their own for a
  // Boolean.
  if (result.type() == VType::Boolean) result = Value::Int32(result.rawInt() != 0 ? 1 : 0);
}

namespace {

// Returns a reference into the prepared lines, so callers that cut fields off the text take a copy
// first.
const std::wstring& CurrentLine(const THensuFmt& scope) { return scope.Lines[scope.ProgramCounter]; }

// The fields of a BlockLine cut at backquotes outside double quotes.
std::wstring NextField(std::wstring& text) {
  return std::wstring(Trimmed(CutToken(text, L"`", false, false, false, true)));
}

// BREAK n / CONTINUE n: n must be written exactly as one of 1 .. the loop depth.
void CheckLoopJump(TUScript& s, THensuFmt& scope, const wchar_t* outsideEn,
                   const wchar_t* outsideJa, const wchar_t* countEn, const wchar_t* countJa) {
  // ChkKB_Koubun keeps the depth and raises it at the loop's opening line, so the body already
  // sees its own loop counted.
  if (scope.CheckLoopDepth <= 0) {
    CheckReport(s, Msg(outsideEn, outsideJa), scope);
    return;
  }
  const std::wstring& text = CurrentLine(scope);
  if (text.empty()) return;
  // Ten digits at most keep n far inside 64 bits, and the first digit must not be 0. At depth 2
  // the text "2" passes, while "3", "02" and "+1" are reported.
  bool exact = text.size() <= 10 && text[0] >= L'1' && text[0] <= L'9';
  int64_t n = 0;
  for (size_t i = 0; exact && i < text.size(); ++i) {
    exact = text[i] >= L'0' && text[i] <= L'9';
    n = n * 10 + (text[i] - L'0');
  }
  if (!exact || n > scope.CheckLoopDepth) CheckReport(s, Msg(countEn, countJa), scope);
}

void CheckWith(TUScript& s, THensuFmt& scope) {
  std::wstring object = CurrentLine(scope);
  if (object == L"GLOBAL") {
    CheckReport(s, L"SyntaxError-101", scope);
    return;
  }
  // THIS stands for the current module. Outside a module the name is empty, so the next test
  // reports it.
  if (object == L"THIS") object = scope.ModuleName;
  if (object.empty()) {
    CheckReport(s, L"SyntaxError-102", scope);
    return;
  }
  // A module is stored as its name in text form; anything else is checked as an expression and its
  // value becomes the target.
  if (s.ModuleNames->IndexOf(object) >= 0) {
    scope.WithTarget = Value::Str(object);
  } else {
    Value value;
    CheckExpr(s, object, scope, value);
    scope.WithTarget = value;
  }
  // WithTarget always equals the top of this stack, which lets CheckEndWith return to the
  // enclosing block.
  scope.WithStack.push_back(scope.WithTarget);
}

void CheckEndWith(TUScript& s, THensuFmt& scope) {
  if (scope.WithStack.empty()) {
    CheckReport(s, Msg(L"It doesn't pair with \"WITH\"", L"WITH文と対になっていない"), scope);
    return;
  }
  scope.WithStack.pop_back();
  // After WITH A and WITH B, the first ENDWITH makes A the target again and the second leaves an
  // empty value, which CheckPlainStatement takes as being outside any WITH.
  scope.WithTarget = scope.WithStack.empty() ? Value() : scope.WithStack.back();
}

// A dot alone doesn't prove a COM member, since a module's own members are written with one too.
bool IsComMember(TUScript& s, const std::wstring& text, THensuFmt& scope) {
  return HasTopLevel(text, L'.') && !IsModuleMember(s, text, scope);
}

// Calls and assignments: every line that is no keyword statement.
void CheckPlainStatement(TUScript& s, THensuFmt& scope, const std::wstring& text) {
  // The position counts from 1, and 0 means there is no equals sign. For "A = 5" it is 3: the
  // first two characters give A, and the text from offset 3 gives 5.
  const int eq = PosOutsideQuotes(L"=", text, true, false);
  if (eq == 0) {
    if (IsComMember(s, text, scope)) {
      if (text[0] == L'.' && scope.WithTarget.isEmpty()) CheckReport(s, L"SyntaxError-105", scope);
      else CheckComCall(s, text, scope);
    } else {
      ChkKB_Call(s, text, scope, false, false);
    }
    return;
  }
  // A leading equals sign must be caught first, because the second test reads the character before
  // the sign and would otherwise index below zero. That second test turns away ":=".
  if (eq == 1 || text[static_cast<size_t>(eq) - 2] == L':') {
    CheckReport(s, L"SyntaxError-103", scope);
    return;
  }
  const std::wstring left(Trimmed(std::wstring_view(text).substr(0, static_cast<size_t>(eq) - 1)));
  const std::wstring right(Trimmed(std::wstring_view(text).substr(static_cast<size_t>(eq))));
  if (right.empty()) {
    CheckReport(s, L"SyntaxError-104", scope);
    return;
  }
  // The word and its blank make seven characters, the same count that is cut off before the call
  // check.
  if (right.compare(0, 7, L"THREAD ") == 0) {
    ChkKB_Call(s, right.substr(7), scope, true, false);
  } else {
    Value value;
    CheckExpr(s, right, scope, value);
  }
  // The target comes after the right side because CheckAssignTarget may declare it. In X = X + 1
  // with an unknown X, the read is thus checked before X exists in the scope.
  if (IsComMember(s, left, scope)) CheckComPut(s, left, scope);
  else CheckAssignTarget(s, left, scope);
}

}  // namespace

void CheckStatement(TUScript& s, THensuFmt& scope) {
  const std::wstring& text = CurrentLine(scope);
  // LineKinds covers the whole program while ProgramCounter counts from the procedure's header, so
  // LineBase is added. A line beyond the table is treated as a plain statement.
  const size_t line = static_cast<size_t>(scope.LineBase + scope.ProgramCounter);
  const std::vector<int32_t>& kinds = s.ThreadRecords[0].LineKinds;
  const int32_t kind = line < kinds.size() ? kinds[line] : kKindPlain;
  Value value;
  switch (kind) {
    case kKindPrint:
    case kKindExitExit:
      CheckExpr(s, text, scope, value);
      break;
    case kKindThread:
      ChkKB_Call(s, text, scope, true, false);
      break;
    case kKindDefDll:
    case kKindComErrIgn:
    case kKindComErrRet:
      break;
    case kKindDim:
      CheckDim(s, scope);
      break;
    case kKindHashTbl:
      CheckHashtbl(s, scope);
      break;
    case kKindBreak:
      CheckLoopJump(s, scope, L"There is BREAK sentence outside the loop", L"ループ外に BREAK 文がある",
                    L"Number of BREAK is wrong", L"BREAK 数 が間違っています");
      break;
    case kKindContinue:
      CheckLoopJump(s, scope, L"There is CONTINUE sentence outside the loop",
                    L"ループ外に CONTINUE 文がある", L"Number of CONTINUE is wrong",
                    L"CONTINUE 数 が間違っています");
      break;
    case kKindExit:
      if (!text.empty()) CheckReport(s, L"SyntaxError-100", scope);
      break;
    case kKindCallFile:
      ChkKB_Call(s, text, scope, false, true);
      break;
    case kKindWith:
      CheckWith(s, scope);
      break;
    case kKindEndWith:
      CheckEndWith(s, scope);
      break;
    default:
      if (!text.empty()) CheckPlainStatement(s, scope, text);
      break;
  }
}

void CheckCondList(TUScript& s, THensuFmt& scope) {
  std::wstring text = CurrentLine(scope);
  const size_t line = static_cast<size_t>(scope.LineBase + scope.ProgramCounter);
  // No range test is needed when ChkKB_Koubun calls this: it does so only for kinds it has just
  // read from the same table entry.
  const int32_t kind = s.ThreadRecords[0].LineKinds[line];
  std::wstring first = CutAtChar(text, L'`', true);
  Value value;
  if (kind == kKindCase) {
    // Each CASE item is checked on its own and may have any type; empty items are skipped.
    while (!first.empty() && !s.AbortFlag) {
      const std::wstring item(Trimmed(CutToken(first, L",", true, true, true, true)));
      if (!item.empty()) CheckExpr(s, item, scope, value);
    }
    return;
  }
  CheckExpr(s, first, scope, value);
  // SELECT accepts a value of any type. The abort test prevents a second report for an expression
  // that has already failed.
  if (kind == kKindSelect || s.AbortFlag) return;
  if (!IsNumericText(ToText(value), false, false)) CheckReport(s, L"SyntaxError-90", scope);
}

void CheckForTo(TUScript& s, THensuFmt& scope) {
  std::wstring text = CurrentLine(scope);
  // Each call removes its field from the text, so the four must be read in the order they are
  // stored.
  const std::wstring variable = NextField(text);
  const std::wstring start = NextField(text);
  const std::wstring end = NextField(text);
  const std::wstring step = NextField(text);
  Value value;
  CheckExpr(s, start, scope, value);
  if (!IsNumericVariant(value, false, false)) {
    CheckReport(s, L"SyntaxError-95", scope);
    return;
  }
  // The loop variable may be declared here, after the start value but before the end and step.
  // Those two can therefore name it, while the start value can't rely on this declaration.
  CheckAssignTarget(s, variable, scope);
  CheckExpr(s, end, scope, value);
  if (!IsNumericVariant(value, false, false)) {
    CheckReport(s, L"SyntaxError-96", scope);
    return;
  }
  CheckExpr(s, step, scope, value);
  if (!IsNumericVariant(value, false, false)) CheckReport(s, L"SyntaxError-97", scope);
}

void CheckForIn(TUScript& s, THensuFmt& scope) {
  std::wstring text = CurrentLine(scope);
  const std::wstring variable = NextField(text);
  const std::wstring collection = NextField(text);
  // Unlike in CheckForTo, the variable comes first, so a collection expression that names it finds
  // it declared. The collection's type is not tested.
  CheckAssignTarget(s, variable, scope);
  Value value;
  CheckExpr(s, collection, scope, value);
}

}  // namespace trova
