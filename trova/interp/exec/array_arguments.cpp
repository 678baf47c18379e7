/*
 * Passes arrays and hash tables to script procedures by copying them in and, for by-reference
 * parameters, copying them back. BindArrayParameter fills the callee's scope and returns a code
 * that says what kind of argument it was and, for a table, its position; CopyBack reads that code
 * after the call to choose the way back. CopyArrayArgument serves both directions, with calleeName
 * set only on the way back, and CopyArrayElements does the slice arithmetic. Public data is copied
 * under GlobalsLock.
 */
#include "trova/interp/exec/array_arguments.h"

#include "trova/common/namemaps.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/scope_lock.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/variables.h"
#include "trova/interp/exec/call_frames.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

bool BeginsSplitOrSlice(const std::wstring& text) {
  return text.compare(0, 6, L"SPLIT(") == 0 || text.compare(0, 6, L"SLICE(") == 0;
}

// The target's content is replaced as a whole; if the callee has no table of the name, the target
// stays as it was.
void CopyHashTableBack(TUScript& s, THensuFmt& callee, const TProcParam& param, TUZHash& target) {
  const int32_t own = callee.HashNames ? callee.HashNames->IndexOf(param.ArrayBase) : -1;
  if (own >= 0) target.Assign(*callee.HashTables[size_t(own)]);
  (void)s;
}

// True for a scalar as well, since only the name is looked up. The lock is released on return, so
// a public has to be looked up again before it is used.
bool HasArray(TUScript& s, const std::wstring& base, THensuFmt& caller) {
  if (caller.VarNames && caller.VarNames->IndexOf(base) >= 0) return true;
  CsGuard lock(s.GlobalsLock);
  return FindGlobalIndex(s, base, caller, kGlobalVariable) >= 0;
}

// Copies the owner's array (or the slice the indexes name) into the callee's array, or
// back with calleeName; the error text when it cannot.
std::wstring CopyArrayElements(const std::wstring& base, std::vector<Value>& storage,
                               std::vector<int32_t>& bounds, int32_t given, const std::vector<int32_t>& ints,
                               THensuFmt& callee, const std::wstring* calleeName) {
  const int32_t dims = static_cast<int32_t>(bounds.size());
  int64_t offset = 0, count = 1;
  // Turns the leading indexes into a start and a length in flat storage. For M[2][3] passed as
  // M[1], the stride of the first dimension is 3 + 1 = 4, so offset is 4; the dimension left open
  // gives count 4, and elements 4 to 7 are meant. With no index, offset is 0 and count is all 12.
  for (int32_t j = 0; j < dims; ++j) {
    int64_t stride = 1;
    for (int32_t m = j + 1; m < dims; ++m) stride *= int64_t(bounds[size_t(m)]) + 1;
    if (j < given) offset += int64_t(ints[size_t(j)]) * stride;
    else count *= int64_t(bounds[size_t(j)]) + 1;
  }
  const std::wstring& calleeBase = calleeName ? *calleeName : base;
  const std::wstring calleeVar(Trimmed(std::wstring_view(calleeBase).substr(0, calleeBase.find(L'['))));
  // On the way in the target is the newest variable of the callee, so the parameter must be
  // declared immediately before this copy.
  const int32_t ci = calleeName ? callee.VarNames->IndexOf(calleeVar)
                                : (callee.VarCount > 0 ? callee.VarCount - 1 : -1);
  // Checked before anything is copied, so a failure leaves both sides unchanged. Too many indexes,
  // a negative start and a slice past the end all give the same message.
  if (given > dims || offset < 0 || count < 0 || ci < 0 || int64_t(storage.size()) < offset + count)
    return InterpJapanese() ? L"変数: " + base + L" 配列をオーバーしてます" : L"It exceeded array: " + base;
  if (!calleeName) {
    callee.VarValues[size_t(ci)].assign(storage.begin() + offset, storage.begin() + offset + count);
    // The callee sees only the dimensions left open: M[1] arrives with bounds {3}. When every
    // index is given, no bounds remain and the parameter is a scalar.
    callee.VarBounds[size_t(ci)].assign(bounds.begin() + given, bounds.end());
    return std::wstring();
  }
  const std::vector<Value>& back = callee.VarValues[size_t(ci)];
  const int64_t e = static_cast<int64_t>(back.size());
  // A slice sits between other elements of the owner and so cannot change its length.
  if (e != count && given > 0)
    return Msg(L"Size cannot change by argument of multidimensional array",
               L"多次元配列の引数をサイズ変更して返す事はできません");
  // Only a whole array gets here, so offset is 0 and the copy below fills the resized storage
  // exactly. An A[2] that the callee made A[5] comes back with 6 elements and bounds {5}.
  if (e != count) {
    storage.resize(size_t(e));
    bounds = callee.VarBounds[size_t(ci)];
  }
  std::copy(back.begin(), back.end(), storage.begin() + offset);
  return std::wstring();
}

}  // namespace

// An array or hash-table parameter; returns its binding code.
int32_t BindArrayParameter(TUScript& s, const TProcParam& param, const std::wstring& text,
                           TCallFrame& frame, THensuFmt& caller) {
  THensuFmt& callee = frame.Scope;
  // A SPLIT or SLICE call has no variable behind it: its result becomes the single value of a
  // plain local, and the code returned makes CopyBack skip the parameter.
  if (FindTopLevel(text, L"[", true, true, false) == kNotFound && BeginsSplitOrSlice(text)) {
    const int32_t vi = DeclareLocal(frame, param.PlainName);
    Value value;
    EvalExpr(s, text, caller, value);
    callee.VarValues[size_t(vi)][0] = std::move(value);
    return kBindSplitResult;
  }
  // The whole argument text must be the table's name, and the caller's own table wins over a
  // public one.
  const int32_t own = caller.HashNames ? caller.HashNames->IndexOf(text) : -1;
  if (own >= 0) {
    const int32_t made = DeclareHashTables(s, param.ArrayBase, callee);
    if (made >= 0) callee.HashTables[size_t(made)]->Assign(*caller.HashTables[size_t(own)]);
    // The position travels inside the code: the caller's table 2 gives kBindCallerHash + 2, and
    // CopyBack subtracts the base again.
    return kBindCallerHash + own;
  }
  bool isGlobalHash = false;
  {
    // Held only for the question; the lock is free again while the callee's table is declared.
    CsGuard lock(s.GlobalsLock);
    isGlobalHash = FindGlobalIndex(s, text, caller, kGlobalHashTable) >= 0;
  }
  if (isGlobalHash) {
    const int32_t made = DeclareHashTables(s, param.ArrayBase, callee);
    // Looked up again with the copy: other threads may change the tables meanwhile.
    CsGuard lock(s.GlobalsLock);
    const int32_t global = FindGlobalIndex(s, text, caller, kGlobalHashTable);
    if (made >= 0 && global >= 0) callee.HashTables[size_t(made)]->Assign(*s.GlobalScope.HashTables[size_t(global)]);
    return kBindGlobalHash + std::max(global, 0);
  }
  // Nothing may be declared between these two calls, because the copy goes into the callee's last
  // variable.
  DeclareLocal(frame, param.ArrayBase);
  CopyArrayArgument(s, text, callee, nullptr, caller);
  return kBindArray;
}

void CopyBack(TUScript& s, const TProcHeader& proc, THensuFmt& callee, THensuFmt& caller,
              const std::vector<std::wstring>& argTexts, const int32_t* codes) {
  // Arguments without a parameter, and parameters without an argument, have nothing to copy back.
  const size_t n = std::min(argTexts.size(), proc.Params.size());
  for (size_t i = 0; i < n; ++i) {
    const TProcParam& param = proc.Params[i];
    if (!param.IsVar) continue;
    const int32_t code = codes[i];
    // The codes are ranges tested from the top down, so this chain relies on kBindGlobalHash lying
    // below kBindCallerHash, that below kBindSplitResult, and kBindArray below all three.
    if (code >= kBindSplitResult) continue;
    if (code >= kBindCallerHash) {
      CopyHashTableBack(s, callee, param, *caller.HashTables[size_t(code - kBindCallerHash)]);
    } else if (code >= kBindGlobalHash) {
      CsGuard lock(s.GlobalsLock);
      CopyHashTableBack(s, callee, param, *s.GlobalScope.HashTables[size_t(code - kBindGlobalHash)]);
    } else if (code == kBindArray) {
      // Passing the parameter's name selects the way back. The indexes in the argument text are
      // evaluated again here, in the caller's scope.
      CopyArrayArgument(s, argTexts[i], callee, &param.Name, caller);
    } else {
      static const TIndexValues kNoIndexes;
      Value value;
      // Any other code is an ordinary parameter: its value is read in the callee and assigned to
      // the argument as the caller wrote it, which may declare a variable there.
      GetValueSplit(s, param.Name, param.Name, kNoIndexes, callee, value, false);
      PutValue(s, argTexts[i], value, false, false, caller);
    }
  }
}

void DeclareParamStr(TUScript& s, THensuFmt& callee, const std::vector<Value>& values) {
  // The bound is the last index, so three values declare PARAM_STR[2] and none declare
  // PARAM_STR[-1], an empty array.
  DeclareArray(s, callee, L"PARAM_STR[" + std::to_wstring(static_cast<int64_t>(values.size()) - 1) + L"]");
  const int32_t vi = callee.VarNames->IndexOf(L"PARAM_STR");
  if (vi < 0) return;
  std::vector<Value>& elements = callee.VarValues[size_t(vi)];
  for (size_t i = 0; i < values.size() && i < elements.size(); ++i) elements[i] = values[i];
}

void CopyArrayArgument(TUScript& s, const std::wstring& source, THensuFmt& callee,
                       const std::wstring* calleeName, THensuFmt& caller) {
  // The name is what stands before the first bracket, so both M and M[1] look for M.
  const std::wstring base(Trimmed(std::wstring_view(source).substr(0, source.find(L'['))));
  if (!HasArray(s, base, caller))
    throw ScriptRaise(InterpJapanese() ? L"変数: " + base + L" が定義されていません" : L"It isn't defined: " + base);
  // The indexes may call anything: evaluated before any lock is taken.
  std::wstring name = source;
  std::vector<std::wstring> indexTexts;
  // Gives the number of indexes in the source; with 0 the whole array is copied.
  const int32_t given = hjgnbukai(s, name, indexTexts, caller);
  std::vector<int32_t> ints;
  IndexStrsToInts(given, indexTexts, ints);
  std::wstring error;
  const int32_t local = caller.VarNames ? caller.VarNames->IndexOf(base) : -1;
  if (local >= 0) {
    // Needed for a caller that is GlobalScope itself, whose variables are shared.
    GlobalScopeGuard guard(s, caller);
    error = CopyArrayElements(base, caller.VarValues[size_t(local)], caller.VarBounds[size_t(local)], given, ints,
                              callee, calleeName);
  } else {
    // A global array is found and copied under one hold of the lock.
    CsGuard lock(s.GlobalsLock);
    const int32_t gi = FindGlobalIndex(s, base, caller, kGlobalVariable);
    // The check in HasArray was made under an earlier hold of the lock; if the name is gone by
    // now, nothing is copied.
    if (gi >= 0)
      error = CopyArrayElements(base, s.GlobalScope.VarValues[size_t(gi)], s.GlobalScope.VarBounds[size_t(gi)],
                                given, ints, callee, calleeName);
  }
  // Reported only here, after either guard has been released.
  if (!error.empty()) ScriptError(s, error, caller, false, false);
}

}  // namespace trova
