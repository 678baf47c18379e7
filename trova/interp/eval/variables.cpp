/*
 * Finds where a script name lives and reads or writes it there. GetValue and PutValue separate the
 * indexes from the name and hand over to GetValueSplit and PutValueSplit, which try the scope's
 * own variable, then a public one, then hash tables. A read that finds none ends with the special
 * names; a write ends by declaring a local and searching again. ReadNameNotLocal and
 * WriteGlobalScalar are short cuts for plain tokens already known to name no local.
 */
#include "trova/interp/eval/variables.h"

#include <windows.h>

#include "trova/common/namemaps.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/core/scope_lock.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/element_access.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/predefined_names.h"
#include "trova/interp/eval/special_names.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

// An error found while reading or writing; reported after GlobalsLock is released.
struct TPendingError {
  std::wstring message;
  // An empty message means no error, so callers may call this unconditionally after an access.
  void Report(TUScript& s, THensuFmt& scope) const {
    if (!message.empty()) ScriptError(s, message, scope, false, true);
  }
};

std::wstring NotDefined(const std::wstring& name) {
  return InterpJapanese() ? L"変数: " + name + L" が定義されていません"
                          : L"It isn't defined: " + name;
}

int32_t LocalIndex(const THensuFmt& scope, const std::wstring& base) {
  return scope.VarNames ? scope.VarNames->IndexOf(base) : -1;
}

int32_t LocalHash(const THensuFmt& scope, const std::wstring& base) {
  return scope.HashNames ? scope.HashNames->IndexOf(base) : -1;
}

}  // namespace

namespace {

// A name that names no variable or hash table: a special name or a constant, else missing.
void ReadNoVariable(TUScript& s, std::wstring_view written, const std::wstring& base, THensuFmt& scope,
                    Value& value, bool quiet) {
  // A special name or constant counts as found, so ValueMissing is left alone. It is only raised
  // here and never cleared; a caller that tests it must zero it first.
  if (ReadSpecialName(s, written, base, scope, value)) return;
  scope.ValueMissing = 1;
  if (quiet) {
    value = Value::Str(std::wstring_view());
    return;
  }
  ScriptError(s, NotDefined(base), scope, false, true);
}

// Once the run is aborted this is false too, which sends the token to the general way, where the
// abort check comes first.
bool PlainGlobalToken(const TUScript& s, const THensuFmt& scope, const TExprToken& tok) {
  return &scope != &s.GlobalScope && tok.indexCount == 0 && !tok.dotted && !s.AbortFlag;
}

}  // namespace

bool ReadNameNotLocal(TUScript& s, THensuFmt& scope, const TExprToken& tok, Value& out) {
  // TRUE and FALSE come before the globals (GetValueSplit).
  if (!PlainGlobalToken(s, scope, tok) || tok.text == L"TRUE" || tok.text == L"FALSE") return false;
  {
    // The block ends the guard before ReadNoVariable below, which may report an error.
    SharedGlobalsGuard lock(s);
    const int32_t gi = FindGlobalIndex(s, tok.base, scope, kGlobalVariable);
    if (gi >= 0) {
      const Value* held = ScalarCell(s.GlobalScope, gi);
      // The public is an array: out is still untouched, so the caller can start over with the
      // general way.
      if (!held) return false;
      out = *held;
      return true;
    }
  }
  // No variable of the name anywhere: what GetValueSplit comes to after the publics.
  out = Value::Int32(0);
  // Hash tables are not searched because the token has no index, and GetValueSplit looks at them
  // only with one. The result is true even after an error report, since the name has been dealt
  // with.
  ReadNoVariable(s, tok.text, tok.base, scope, out, false);
  return true;
}

// The value is moved from only when the result is Written; after the other two results the caller
// still has it to pass on.
TGlobalWrite WriteGlobalScalar(TUScript& s, THensuFmt& scope, const TExprToken& tok, Value& value) {
  if (!PlainGlobalToken(s, scope, tok)) return TGlobalWrite::GeneralWay;
  SharedGlobalsGuard lock(s);
  const int32_t gi = FindGlobalIndex(s, tok.base, scope, kGlobalVariable);
  if (gi < 0) return TGlobalWrite::NoVariable;
  Value* held = ScalarCell(s.GlobalScope, gi);
  if (!held) return TGlobalWrite::GeneralWay;
  *held = std::move(value);
  return TGlobalWrite::Written;
}

void GetValueSplit(TUScript& s, std::wstring_view written, const std::wstring& base,
                   const TIndexValues& indexes, THensuFmt& scope, Value& value, bool quiet) {
  // Set first so that an aborted run or a failed index leaves a defined value, 0, behind.
  value = Value::Int32(0);
  if (s.AbortFlag) return;
  if (indexes.count > 0 && indexes.failed) return;
  TPendingError error;
  // 1. A variable of the scope (the shared GlobalScope is read under its lock).
  {
    GlobalScopeGuard guard(s, scope);
    const int32_t vi = LocalIndex(scope, base);
    if (vi >= 0) {
      ReadElement(scope, scope, vi, base, indexes, value, quiet, true, error.message);
    } else {
      // Leaving the block destroys the guard, so no lock is carried into the next stage.
      goto not_local;
    }
  }
  error.Report(s, scope);
  return;
not_local:
  // A local named TRUE was found above and hides the constant, while a public of that name is
  // never reached. The test is on the written form, so TRUE[1] goes on to the look-ups.
  if (written == L"TRUE") {
    value = s.TrueValue;
    return;
  }
  if (written == L"FALSE") {
    value = s.FalseValue;
    return;
  }
  {
    CsGuard lock(s.GlobalsLock);
    const int32_t gi = FindGlobalIndex(s, base, scope, kGlobalVariable);
    if (gi >= 0) {
      ReadElement(scope, s.GlobalScope, gi, base, indexes, value, quiet, false, error.message);
      goto report;
    }
  }
  // Without an index a table's name is no value, so H alone falls through to the special names.
  if (indexes.count >= 1) {
    {
      GlobalScopeGuard guard(s, scope);
      const int32_t hi = LocalHash(scope, base);
      if (hi >= 0) {
        ReadHashEntry(s, *scope.HashTables[hi], base, indexes, value, quiet, scope,
                      error.message);
        goto report;
      }
    }
    // The look-up and the read share one hold of the lock, so the position gh still fits the table
    // when it is used.
    CsGuard lock(s.GlobalsLock);
    const int32_t gh = FindGlobalIndex(s, base, scope, kGlobalHashTable);
    if (gh >= 0) {
      ReadHashEntry(s, *s.GlobalScope.HashTables[gh], base, indexes, value, quiet, scope,
                    error.message);
      goto report;
    }
  }
  ReadNoVariable(s, written, base, scope, value, quiet);
  return;
report:
  if (!quiet) error.Report(s, scope);
}

void GetValue(TUScript& s, const std::wstring& name, THensuFmt& scope, Value& value,
              bool quiet) {
  if (s.AbortFlag) {
    value = Value::Int32(0);
    return;
  }
  std::wstring base = name;
  TIndexValues indexes;
  SplitIndexes(s, base, indexes, scope);
  GetValueSplit(s, name, base, indexes, scope, value, quiet);
}

void PutValueSplit(TUScript& s, std::wstring_view written, const std::wstring& base,
                   const TIndexValues& indexes, const Value& value, bool flat,
                   bool noDeclare, THensuFmt& scope) {
  if (s.AbortFlag) return;
  if (indexes.count > 0 && indexes.failed) return;
  TPendingError error;
  // The first pass looks for a target and, finding none, declares a local; the second pass then
  // finds it. For X = 5 with no X, pass 0 misses everywhere and declares X, and pass 1 writes 5
  // through LocalIndex.
  for (int attempt = 0; attempt < 2; ++attempt) {
    {
      GlobalScopeGuard guard(s, scope);
      const int32_t vi = LocalIndex(scope, base);
      if (vi >= 0) {
        WriteElement(scope, vi, base, indexes, value, flat, error.message);
        goto report;
      }
    }
    {
      CsGuard lock(s.GlobalsLock);
      const int32_t gi = FindGlobalIndex(s, base, scope, kGlobalVariable);
      if (gi >= 0) {
        WriteElement(s.GlobalScope, gi, base, indexes, value, flat, error.message);
        goto report;
      }
    }
    // A table is a target when an index is given or the value is one that resets tables. H = 5 is
    // neither, so it skips the table H and makes a variable H.
    if (indexes.count >= 1 || ResetsHashTable(value)) {
      if (WriteHash(s, base, indexes, value, scope, error.message)) goto report;
    }
    if (noDeclare) return;
    // Assignment can declare only a scalar. The bracket test also catches a name written with
    // brackets that gave no index.
    if (indexes.count > 0 || (!written.empty() && written.back() == L']')) {
      ScriptError(s,
                  InterpJapanese() ? std::wstring(written) + L"：宣言のない配列です"
                                   : std::wstring(written) + L": Array without declaration",
                  scope, false, true);
      return;
    }
    try {
      DeclareArray(s, scope, base);
    } catch (const ScriptRaise& e) {
      ScriptError(s, L"PutValue:" + e.message(), scope, false, true);
      return;
    }
  }
  return;
report:
  error.Report(s, scope);
}

void PutValue(TUScript& s, const std::wstring& name, const Value& value, bool flat,
              bool noDeclare, THensuFmt& scope) {
  if (s.AbortFlag) return;
  std::wstring base = name;
  TIndexValues indexes;
  SplitIndexes(s, base, indexes, scope);
  PutValueSplit(s, name, base, indexes, value, flat, noDeclare, scope);
}

}  // namespace trova
