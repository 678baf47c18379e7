/*
 * Runs the statements that are not blocks: calls, assignments, COM calls and property puts, and
 * the keyword lines such as PRINT, DIM, WITH and EXIT. ExecPlainStatement works out what a line
 * is, runs it and returns a kind; ExecCachedStatement takes such a kind and runs the line without
 * working it out again. An assignment evaluates its right side first and then tries direct writes
 * into variables before the general PutValueSplit. Jumps and exits only set counters and flags,
 * which the block executors test after each body line.
 */
#include "trova/interp/exec/exec_statements.h"

#include <cmath>

#include "trova/common/namemaps.h"
#include "trova/common/numbers.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/element_access.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/kansu_call.h"
#include "trova/interp/eval/variables.h"
#include "trova/interp/exec/executor.h"
#include "trova/interp/exec/try_runtime.h"
#include "trova/interp/host/error_report.h"
#include "trova/interp/host/print_window.h"

namespace trova {
namespace {

// The value of a prepared expression (or of the text when none was prepared); false
// when the evaluation reported an error. A lone number or whole-number scalar (a[i] = 0,
// x = n) skips the evaluator's set-up as an index does.
bool Evaluate(TUScript& s, THensuFmt& scope, const TParsedExpr* parsed, std::wstring_view text,
              Value& value) {
  bool failed = false;
  // A failure has already been reported by the evaluator, so callers simply stop on false and
  // report nothing more.
  if (parsed) EvalIndexExpr(s, *parsed, scope, value, failed);
  else EvalExpr(s, text, scope, value, false, failed);
  return !failed;
}

// An element of a local array or an entry of a hash table of the scope's own, written
// without looking the name up again; false when the scope has no such name.
bool WriteLocalElement(TUScript& s, THensuFmt& scope, const TExprToken& target,
                       const TIndexValues& indexes, const Value& value) {
  // A local variable takes precedence: the scope's hash tables are searched only when no variable
  // has the name.
  const int32_t vi = LocalVariableOf(s, scope, target);
  TUZHash* table = vi < 0 ? ScopeHashTable(s, scope, target) : nullptr;
  if (vi < 0 && !table) return false;
  // True here means the name was found, not that something was written. A failed index drops the
  // write, and the caller must not try it again through PutValueSplit.
  if (indexes.failed) return true;
  std::wstring error;
  if (table) WriteHashEntry(*table, target.base, indexes, value, error);
  else WriteElement(scope, vi, target.base, indexes, value, false, error);
  if (!error.empty()) ScriptError(s, error, scope, false, true);
  return true;
}

// A plain name that no variable has yet, written in a procedure: declared a local
// scalar and written, as PutValueSplit declares it. False, nothing done, for what takes
// PutValueSplit's other ways: a hash table's reset value and a name written
// with brackets.
bool WriteNewLocal(THensuFmt& scope, const TStatementForm& form, const TExprToken& target, Value& value) {
  if (ResetsHashTable(value) || form.Left.empty() || form.Left.back() == L']') return false;
  const int32_t vi = DeclareAbsentLocal(scope, target.base);
  Value* cell = ScalarCell(scope, vi);
  // The value is moved out only after a cell was found, so a false return leaves it intact for
  // PutValueSplit.
  if (!cell) return false;
  RememberSlot(scope, target, vi);
  *cell = std::move(value);
  return true;
}

// PutValue of the prepared target. A local scalar is written in place.
void AssignTarget(TUScript& s, THensuFmt& scope, const TStatementForm& form, Value&& value) {
  // Without a prepared target the left side is handled from its text.
  if (!form.Target) {
    PutValue(s, form.Left, value, false, false, scope);
    return;
  }
  const TExprToken& target = form.Target->tokens[0];
  if (target.indexCount == 0) {
    if (!target.dotted && !s.AbortFlag) {
      const int32_t vi = LocalVariableOf(s, scope, target);
      // The order is local scalar, global scalar, new local. A local that is no scalar, an array
      // for instance, skips the global attempt because vi is not negative, and goes to
      // PutValueSplit.
      if (Value* held = ScalarCell(scope, vi)) {
        *held = std::move(value);
        return;
      }
      if (vi < 0) {
        const TGlobalWrite write = WriteGlobalScalar(s, scope, target, value);
        if (write == TGlobalWrite::Written) return;
        // Only the answer NoVariable allows a new local. With any other unwritten result the name
        // must not be declared here, and PutValueSplit decides.
        if (write == TGlobalWrite::NoVariable && WriteNewLocal(scope, form, target, value)) return;
      }
    }
    static const TIndexValues kNoIndexes;
    PutValueSplit(s, form.Left, target.base, kNoIndexes, value, false, false, scope);
    return;
  }
  if (!s.AbortFlag) {
    // The quick ways come before the index loop: first an array element written in place, then a
    // hash entry by its key. Only when neither applies are the indexes collected into
    // TIndexValues.
    if (Value* element = QuickElement(s, scope, target)) {
      *element = std::move(value);
      return;
    }
    TQuickKey key;
    if (TUZHash* table = QuickHashKey(s, scope, target, key)) {
      std::wstring error;
      WriteHashKey(*table, key.View(), value, error);
      if (!error.empty()) ScriptError(s, error, scope, false, true);
      return;
    }
  }
  TIndexValues indexes;
  // A failed index does not end the loop, so the remaining ones are still evaluated. The failure
  // travels in indexes.failed to whichever writer takes over.
  for (int32_t i = 0; i < target.indexCount; ++i) {
    bool failed = false;
    EvalIndexExpr(s, *target.indexes[size_t(i)], scope, indexes.v[i], failed);
    if (failed) indexes.failed = true;
  }
  indexes.count = target.indexCount;
  if (!target.dotted && !s.AbortFlag && WriteLocalElement(s, scope, target, indexes, value)) return;
  PutValueSplit(s, form.Left, target.base, indexes, value, false, false, scope);
}

// NAME = a whole number computed in doubles, NAME a slot-bound local scalar: written in
// place, as the evaluation and AssignTarget would. False when nothing was done.
bool AssignWholeNumber(TUScript& s, THensuFmt& scope, const TStatementForm& form) {
  if (!form.Target || !form.RightExpr) return false;
  const TExprToken& target = form.Target->tokens[0];
  if (target.indexCount != 0 || target.dotted) return false;
  // The cell is found before the expression is computed and written only after that succeeded. Any
  // false return therefore leaves the variable as it was, and the caller can evaluate the
  // statement the usual way.
  Value* cell = ScalarCell(scope, SlotVariableOf(scope, target));
  if (!cell) return false;
  double number = 0;
  if (!EvalWholeNumber(s, *form.RightExpr, scope, number)) return false;
  *cell = Value(number);
  return true;
}

// DIM NAME = EXPR from its prepared form, as ExecDim runs it: NAME declared first (the
// value sees the new variable), then the value evaluated and written.
void DimScalar(TUScript& s, THensuFmt& scope, const TStatementForm& form) {
  if (s.AbortFlag) return;
  try {
    // The slot is remembered before the value is evaluated, so the expression and AssignTarget can
    // both reach the new variable by it. If the evaluation fails, the variable stays declared. The
    // form must have a Target, which is used here without a test.
    const int32_t vi = DeclareScalar(s, scope, form.Left);
    RememberSlot(scope, form.Target->tokens[0], vi);
    Value value;
    if (!Evaluate(s, scope, form.RightExpr.get(), form.Right, value)) return;
    AssignTarget(s, scope, form, std::move(value));
  } catch (const ScriptRaise& e) {
    ScriptError(s, e.message(), scope, false, false);
  }
}

void CallStatement(TUScript& s, THensuFmt& scope, const TStatementForm& form) {
  Value result;
  KansuCallToken(s, form.CallToken, scope, result);
}

void ComCallStatement(TUScript& s, THensuFmt& scope, const std::wstring& text) {
  Value result;
  s.Services.ComCall(s, text, scope, result);
}

void ExecPrint(TUScript& s, THensuFmt& scope, const PreparedLineInfo& info, const std::wstring& text) {
  Value value;
  if (!Evaluate(s, scope, info.ExprParsed.get(), text, value)) return;
  // The expression can call script code that stops or aborts the run, so this is tested after
  // evaluating and before anything is shown.
  if (StopRequested(s, scope) || s.AbortFlag) return;
  try {
    const std::wstring shown = VariantToDisplayText(value);
    // The GUI thread prints directly. Another thread hands its text to the PrintOnGui hook, and
    // prints nothing when it has no thread slot or no hook is set.
    if (OnGuiThread(s)) {
      PrintLine(s, shown);
    } else if (ScopeThreadSlot(s, scope) >= 0 && s.Hooks.PrintOnGui) {
      s.Hooks.PrintOnGui(s, scope, shown);
    }
  } catch (const std::exception& e) {
    ScriptError(s, RaisedMessage(e), scope, false, true);
  }
}

[[noreturn]] void NotAnInteger(const std::wstring& text) {
  throw ScriptRaise(L"'" + text + L"' is not a valid integer value");
}

// BREAK and CONTINUE counts: a decimal integer, blanks around allowed.
int32_t JumpCount(const std::wstring& text) {
  // No text at all means one level, but text of blanks only is refused below. " +2 " gives 2, and
  // a sign without digits is refused.
  if (text.empty()) return 1;
  std::wstring_view t = Trimmed(text);
  bool negative = false;
  if (!t.empty() && (t[0] == L'-' || t[0] == L'+')) {
    negative = t[0] == L'-';
    t.remove_prefix(1);
  }
  if (t.empty()) NotAnInteger(text);
  int64_t v = 0;
  for (wchar_t c : t) {
    if (c < L'0' || c > L'9') NotAnInteger(text);
    v = v * 10 + (c - L'0');
    // Testing after each digit keeps v far from overflowing 64 bits however long the text is.
    // 2147483648 still passes here because its negative fits 32 bits; the test after the sign
    // refuses it as a positive number.
    if (v > 2147483648LL) NotAnInteger(text);
  }
  if (negative) v = -v;
  if (v > 2147483647LL) NotAnInteger(text);
  return static_cast<int32_t>(v);
}

void ExecJump(TUScript& s, THensuFmt& scope, const std::wstring& text, bool isBreak) {
  LeaveTryByJump(s, scope);
  const int32_t count = JumpCount(text);
  // Nothing jumps here. The enclosing blocks see the count through Leaving and similar tests for a
  // value above 0, so BREAK 0 leaves no jump pending.
  if (isBreak) scope.BreakCount = count;
  else scope.ContinueCount = count;
}

void ExecExitExit(TUScript& s, THensuFmt& scope, const PreparedLineInfo& info, const std::wstring& text) {
  Value value;
  Evaluate(s, scope, info.ExprParsed.get(), text, value);
  std::wstring shown;
  // A value that cannot become text counts as an empty one, and the exit code stays as it is. The
  // same holds for text that is neither a number nor TRUE or FALSE.
  if (!TryToText(value, shown)) shown.clear();
  if (!shown.empty()) {
    TShellServices& shell = ShellOf(s);
    std::wstring upper = shown;
    for (wchar_t& c : upper) c = (c >= L'a' && c <= L'z') ? wchar_t(c - 32) : c;
    if (IsNumericText(shown, false, false)) {
      // Fractions are cut towards zero: 3.9 gives 3 and -3.9 gives -3. The negated range test also
      // refuses NaN. The raise comes before the stop flags are set, so an exit code out of range
      // does not by itself end the script.
      const double number = std::trunc(TextToNumber(shown));
      if (!(number >= -2147483648.0 && number <= 2147483647.0))
        throw ScriptRaise(L"Exit code out of range: " + shown);
      shell.SetExitCode(static_cast<int32_t>(number));
    } else if (upper == L"TRUE") {
      // TRUE and FALSE take the numbers the script currently holds for them, not fixed ones.
      shell.SetExitCode(static_cast<int32_t>(s.TrueValue.rawInt()));
    } else if (upper == L"FALSE") {
      shell.SetExitCode(static_cast<int32_t>(s.FalseValue.rawInt()));
    }
  }
  // Pending FINALLY parts run while the stop flags are still unset, since block executors leave
  // their bodies once ScopeExited is set.
  if (s.OptionFlags.OptFinally) RunPendingFinally(s, scope);
  s.ExitExitFlag = 1;
  s.StopCount = 1;
  scope.ScopeExited = 1;
}

// The latest DEF_DLL line run for a name decides the declaration later calls use. The
// declaration keeps the form the preparation pass stored (from the character that ended
// the name on, "[ ]" written "[]", trimmed).
void ExecDefDll(TUScript& s, THensuFmt& scope, const std::wstring& text) {
  const std::wstring qualified = scope.ModuleName.empty() ? text : scope.ModuleName + L"." + text;
  // The name ends at the first bracket, blank, colon or semicolon. In module M the text
  // Foo(int):int gives the name M.Foo and the declaration (int):int.
  const size_t cut = qualified.find_first_of(L"( :;");
  const std::wstring name(Trimmed(std::wstring_view(qualified).substr(0, cut)));
  std::wstring decl = cut == std::wstring::npos ? std::wstring() : qualified.substr(cut);
  for (size_t p; (p = decl.find(L"[ ]")) != std::wstring::npos;) decl.replace(p, 3, L"[]");
  decl.assign(Trimmed(decl));
  const int32_t index = s.DllFuncNames->IndexOf(name);
  // Only a name already in the list is updated; an unknown one is ignored and not added.
  if (index < 0 || size_t(index) >= s.DllFuncDecls.size()) return;
  if (s.DllFuncDecls[size_t(index)] != decl) s.DllFuncDecls[size_t(index)] = decl;
}

}  // namespace

// The kind must fit the line, as the ones returned by ExecPlainStatement do: the tests for module
// members are not repeated here. Lines without a form, and assignments that start a thread, go
// back to ExecPlainStatement.
void ExecCachedStatement(TUScript& s, THensuFmt& scope, const PreparedLineInfo& info,
                         const std::wstring& text, int32_t kind) {
  const TStatementForm* form = info.Statement.get();
  if (kind == kKindComCall) return ComCallStatement(s, scope, text);
  if (!form) {
    ExecPlainStatement(s, scope, info, text);
    return;
  }
  if (kind == kKindCall) return CallStatement(s, scope, *form);
  if (!form->IsAssign || form->RightThread) {
    ExecPlainStatement(s, scope, info, text);
    return;
  }
  // The shortcuts write variables, so they are kept from a COM property put. Each returns false
  // when it does not apply, and the general evaluation below then does the work.
  if (kind == kKindAssign) {
    if (AssignWholeNumber(s, scope, *form)) return;
    if (form->AppendsToTarget && AssignByAppending(s, scope, *form)) return;
  }
  Value value;
  if (!Evaluate(s, scope, form->RightExpr.get(), form->Right, value)) return;
  if (kind == kKindComPut) {
    s.Services.ComPropertyPut(s, form->Left, value, scope);
    return;
  }
  AssignTarget(s, scope, *form, std::move(value));
}

// Returns the kind that was settled while running the line. kKindPlain comes back when none was:
// for empty text, a line without a form, a failed evaluation, or an assignment whose right side
// starts a thread.
int32_t ExecPlainStatement(TUScript& s, THensuFmt& scope, const PreparedLineInfo& info,
                           const std::wstring& text) {
  if (text.empty()) return kKindPlain;
  const TStatementForm* form = info.Statement.get();
  if (!form) {
    // A load-error line of a script that skipped the checker fails as a call does.
    Value result;
    KansuCall(s, text, scope, false, false, result);
    return kKindPlain;
  }
  if (!form->IsAssign) {
    // A dot alone does not make a COM call. A member of a script module is dotted as well and is
    // called like any other procedure.
    if (form->TextDotted && !IsModuleMember(s, text, scope)) {
      ComCallStatement(s, scope, text);
      return kKindComCall;
    }
    CallStatement(s, scope, *form);
    return kKindCall;
  }
  Value value;
  if (form->RightThread) {
    // Seven characters are cut off, as many as "THREAD " has with its blank, which leaves the call
    // itself.
    KansuCall(s, form->Right.substr(7), scope, false, true, value);
  } else if (!Evaluate(s, scope, form->RightExpr.get(), form->Right, value)) {
    return kKindPlain;
  }
  if (form->LeftDotted && !IsModuleMember(s, form->Left, scope)) {
    s.Services.ComPropertyPut(s, form->Left, value, scope);
    return form->RightThread ? kKindPlain : kKindComPut;
  }
  AssignTarget(s, scope, *form, std::move(value));
  return form->RightThread ? kKindPlain : kKindAssign;
}

// False means the kind is not handled here, and nothing was done. A handled kind returns true even
// when its statement reported an error.
bool ExecKeywordStatement(TUScript& s, THensuFmt& scope, const PreparedLineInfo& info,
                          const std::wstring& text, int32_t kind) {
  switch (kind) {
    case kKindPrint:
      ExecPrint(s, scope, info, text);
      return true;
    case kKindThread: {
      Value slot;
      KansuCall(s, text, scope, false, true, slot);
      return true;
    }
    case kKindDefDll:
      ExecDefDll(s, scope, text);
      return true;
    case kKindDim:
      // DIM has three forms, tried from the most to the least prepared: a single scalar with its
      // value, declarators already cut apart, and the plain text.
      if (const TStatementForm* form = info.Statement.get()) DimScalar(s, scope, *form);
      else if (!info.Declarators.empty()) DeclareCutDim(s, info.Declarators, scope);
      else ExecDim(s, text, scope);
      return true;
    case kKindHashTbl:
      DeclareHashTables(s, text, scope);
      return true;
    case kKindBreak:
    case kKindContinue:
      ExecJump(s, scope, text, kind == kKindBreak);
      return true;
    case kKindExit:
      // Pending FINALLY parts run first, because block executors stop on ScopeExited. Unlike
      // EXITEXIT, this does not depend on OptFinally.
      RunPendingFinally(s, scope);
      scope.ScopeExited = 1;
      return true;
    case kKindCallFile: {
      Value result;
      if (const TStatementForm* form = info.Statement.get())
        KansuCallSplit(s, form->CallName, form->CallArgs, form->CallWhole, scope, true, false, result);
      else
        KansuCall(s, text, scope, true, false, result);
      return true;
    }
    case kKindExitExit:
      ExecExitExit(s, scope, info, text);
      return true;
    case kKindWith:
    case kKindEndWith:
      ExecWith(s, scope);
      return true;
    case kKindComErrIgn:
      // Turning the ignoring on also clears the mark of an error seen, so earlier errors do not
      // count. Turning it off below does not clear that mark.
      SetComErrIgn(s, scope, 1);
      SetComErrSeen(s, scope, 0);
      return true;
    case kKindComErrRet:
      SetComErrIgn(s, scope, 0);
      return true;
    default:
      return false;
  }
}

// The line's kind is looked up here and not passed in, because SkipToBlockEnd also calls this for
// skipped lines after moving ProgramCounter onto them.
void ExecWith(TUScript& s, THensuFmt& scope) {
  const int32_t line = scope.LineBase + scope.ProgramCounter;
  if (line < 0 || size_t(line) >= s.PreparedLines.size()) return;
  const std::vector<int32_t>& kinds = s.ThreadRecords[0].LineKinds;
  const int32_t kind = size_t(line) < kinds.size() ? kinds[size_t(line)] : kKindPlain;
  if (kind == kKindEndWith) {
    if (!scope.WithStack.empty()) scope.WithStack.pop_back();
    // The target goes back to the enclosing WITH: after WITH A, WITH B and one ENDWITH it is A
    // again. With an empty stack it becomes an empty value.
    scope.WithTarget = scope.WithStack.empty() ? Value() : scope.WithStack.back();
    return;
  }
  if (kind != kKindWith) return;
  const std::wstring& text = s.PreparedLines[size_t(line)];
  const bool isThis = text == L"THIS";
  const std::wstring& target = isThis ? scope.ModuleName : text;
  // A module is kept by its name as text and is not evaluated. THIS stands for the module of the
  // scope, and its prepared expression is not used, since that would belong to the word THIS.
  if (s.ModuleNames->IndexOf(target) >= 0) {
    scope.WithTarget = Value::Str(target);
  } else {
    Value value;
    const TParsedExpr* parsed = isThis ? nullptr : s.PreparedInfo[size_t(line)].ExprParsed.get();
    Evaluate(s, scope, parsed, target, value);
    scope.WithTarget = value;
  }
  // An entry is pushed even when the evaluation failed. Otherwise the matching ENDWITH would take
  // away the target of the enclosing WITH.
  scope.WithStack.push_back(scope.WithTarget);
}

// Runs an assignment given as text. Text without a top-level equals sign, or with nothing to its
// left, does nothing. The right side is evaluated first, so an error there leaves the target
// untouched.
void ExecAssignmentText(TUScript& s, const std::wstring& text, THensuFmt& scope) {
  const size_t eq = FindTopLevel(text, L"=", true, true, false);
  if (eq == kNotFound) return;
  const std::wstring left(Trimmed(std::wstring_view(text).substr(0, eq)));
  if (left.empty()) return;
  Value value;
  if (!EvalExpr(s, std::wstring_view(text).substr(eq + 1), scope, value)) return;
  // A dotted left side is a COM property unless it names a member of a script module.
  if (FindTopLevel(left, L".", true, true, true) == kNotFound || IsModuleMember(s, left, scope))
    PutValue(s, left, value, false, false, scope);
  else
    s.Services.ComPropertyPut(s, left, value, scope);
}

bool ConditionIsTrue(const Value& value) {
  switch (value.type()) {
    case VType::Boolean:
    case VType::Integer:
    case VType::SmallInt:
    case VType::ShortInt:
    case VType::Byte:
    case VType::Word:
    case VType::LongWord:
    case VType::Int64:
    case VType::UInt64:
      // Any number but zero holds, so TRUE may be stored as 1 or as -1.
      return value.rawInt() != 0;
    case VType::Double:
      return value.rawDouble() != 0;
    case VType::Empty:
      return false;
    default:
      // Text and the remaining types hold when they do not compare equal to 0. An empty value
      // never gets here and is false.
      return CompareValues(value, Value::Int32(0)) != 0;
  }
}

}  // namespace trova
