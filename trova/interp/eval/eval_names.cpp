// The operands of an expression that look something up: names (variables, predefined
// names, module members, COM members) and calls.
#include <cmath>

#include "trova/common/namemaps.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/core/scope_lock.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/eval/element_access.h"
#include "trova/interp/eval/eval_state.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/kansu_call.h"
#include "trova/interp/eval/variables.h"
#include "trova/interp/host/error_report.h"

namespace trova {

TUZHash* ScopeHashTable(TUScript& s, THensuFmt& scope, const TExprToken& tok) {
  if (tok.dotted || !scope.HashNames || &scope == &s.GlobalScope) return nullptr;
  const int32_t hi = scope.HashNames->IndexOf(tok.base);
  if (hi < 0) return nullptr;
  // A global variable of the name comes first.
  {
    SharedGlobalsGuard lock(s);
    if (FindGlobalIndex(s, tok.base, scope, kGlobalVariable) >= 0) return nullptr;
  }
  return scope.HashTables[size_t(hi)].get();
}

int32_t LookUpLocalVariable(TUScript& s, THensuFmt& scope, const TExprToken& tok) {
  if (!scope.VarNames || &scope == &s.GlobalScope) return -1;
  const TUHashedStrList& names = *scope.VarNames;
  if (tok.slotOwner >= 0 && tok.slotOwner == scope.SlotOwner && size_t(tok.slot) < scope.Slots.size()) {
    int32_t& found = scope.Slots[size_t(tok.slot)];
    if (found >= 0) return found;
    // A name that is no local (a global, a constant) is looked for again only when the
    // scope declared a variable since it was last missed.
    const int32_t count = names.Count();
    if (found == SlotMissedAt(count)) return -1;
    const int32_t vi = names.IndexOf(tok.base);
    found = vi >= 0 ? vi : SlotMissedAt(count);
    return vi;
  }
  // A hint only, checked against the scope's name list (scopes declare in the same order).
  int32_t vi = tok.slotHint.load(std::memory_order_relaxed);
  if (vi < 0 || vi >= names.Count() || names.Names(vi) != tok.base) {
    vi = names.IndexOf(tok.base);
    if (vi >= 0) tok.slotHint.store(vi, std::memory_order_relaxed);
  }
  return vi;
}

namespace {

// n / 10 for any 32-bit n, by a multiplication (a division instruction costs tens of
// cycles, and a key is built at every access).
inline uint32_t Tenth(uint32_t n) { return static_cast<uint32_t>((uint64_t(n) * 0xCCCCCCCDu) >> 35); }

}  // namespace

size_t CountDigitsInto(double d, wchar_t* out) {
  if (!(d >= 0 && d < 1e9) || std::signbit(d)) return 0;
  uint32_t n = static_cast<uint32_t>(d);
  if (static_cast<double>(n) != d) return 0;
  size_t count = 1;
  for (uint32_t rest = Tenth(n); rest != 0; rest = Tenth(rest)) ++count;
  // The digits from the last, each written once where it goes.
  for (size_t i = count; i-- > 0;) {
    const uint32_t tenth = Tenth(n);
    out[i] = wchar_t(L'0' + (n - tenth * 10));
    n = tenth;
  }
  return count;
}

namespace {

// A whole number the evaluation gives back unchanged (no 15-digit rounding to do), and
// that number as an integer.
inline bool PlainWholeNumber(const Value& v, int64_t& whole) {
  if (!v.isDouble()) return false;
  const double d = v.rawDouble();
  if (!(d > -4.5e15 && d < 4.5e15)) return false;
  whole = static_cast<int64_t>(d);
  return d == static_cast<double>(whole);
}

// The value of a one-token index that is a number or the name of a scalar of the scope
// holding a whole number (a Double, and the same number as an integer); false when the
// full evaluation must decide.
bool QuickIndexNumber(TUScript& s, const TParsedExpr& index, THensuFmt& scope, double& number, int64_t& whole) {
  if (index.tokens.size() != 1 || index.nestedTooDeeply || s.CheckMode || s.AbortFlag) return false;
  const TExprToken& tok = index.tokens[0];
  if (tok.kind == kTokNumber) {
    if (tok.bad || !PlainWholeNumber(tok.literal, whole)) return false;
    number = tok.literal.rawDouble();
    return true;
  }
  if (tok.kind != kTokName || tok.indexCount != 0 || tok.dotted) return false;
  const Value* held = ScalarCell(scope, LocalVariableOf(s, scope, tok));
  if (!held || !PlainWholeNumber(*held, whole)) return false;
  number = held->rawDouble();
  return true;
}

}  // namespace

void EvalIndexExpr(TUScript& s, const TParsedExpr& index, THensuFmt& scope, Value& value,
                   bool& failed) {
  double number = 0;
  int64_t whole = 0;
  if (QuickIndexNumber(s, index, scope, number, whole)) {
    value = Value(number);
    failed = false;
    scope.EvalMark = 0;  // as every evaluation starts
    return;
  }
  EvalParsedExpr(s, index, scope, value, false, failed);
}

TUZHash* QuickHashKey(TUScript& s, THensuFmt& scope, const TExprToken& tok, TQuickKey& key) {
  if (tok.indexCount != 1 || tok.dotted) return nullptr;
  const TParsedExpr& index = *tok.indexes[0];
  if (index.tokens.size() != 3 || index.nestedTooDeeply || s.CheckMode || s.AbortFlag) return nullptr;
  const TExprToken& text = index.tokens[0];
  const TExprToken& name = index.tokens[2];
  if (text.kind != kTokString || text.bad || !text.literal.isWideText() || index.tokens[1].kind != kTokPlus ||
      name.kind != kTokName || name.indexCount != 0 || name.dotted)
    return nullptr;
  const int32_t ni = LocalVariableOf(s, scope, name);
  if (ni < 0 || !scope.VarBounds[size_t(ni)].empty() || scope.VarValues[size_t(ni)].empty()) return nullptr;
  const Value& number = scope.VarValues[size_t(ni)][0];
  if (!number.isDouble() || LocalVariableOf(s, scope, tok) >= 0) return nullptr;
  TUZHash* table = ScopeHashTable(s, scope, tok);
  if (!table) return nullptr;
  // The text of the number as the addition joins it (short: no allocation); a count
  // (a whole number from 0 below a billion) is written here without the conversion.
  const std::wstring_view head = text.literal.wide();
  if (head.size() + kMaxCountDigits <= kQuickKeyRoom) {
    const size_t written = CountDigitsInto(number.rawDouble(), key.room + head.size());
    if (written > 0) {
      for (size_t i = 0; i < head.size(); ++i) key.room[i] = head[i];
      key.size = head.size() + written;
      scope.EvalMark = 0;  // as the index's evaluation leaves it
      return table;
    }
  }
  std::wstring digits;
  if (!TryToText(number, digits)) return nullptr;
  if (head.size() + digits.size() > kQuickKeyRoom) return nullptr;
  head.copy(key.room, head.size());
  digits.copy(key.room + head.size(), digits.size());
  key.size = head.size() + digits.size();
  scope.EvalMark = 0;  // as the index's evaluation leaves it
  return table;
}

Value* QuickElement(TUScript& s, THensuFmt& scope, const TExprToken& tok) {
  if (tok.indexCount != 1 || tok.dotted) return nullptr;
  double d = 0;
  int64_t k = 0;
  if (!QuickIndexNumber(s, *tok.indexes[0], scope, d, k)) return nullptr;
  const int32_t vi = LocalVariableOf(s, scope, tok);
  if (vi < 0) return nullptr;
  std::vector<Value>& elems = scope.VarValues[size_t(vi)];
  const std::vector<int32_t>& bounds = scope.VarBounds[size_t(vi)];
  // k is d exactly (-0 reads as 0): the bounds compared as integers.
  if (bounds.size() != 1 || k < 0 || k > bounds[0] || uint64_t(k) >= elems.size()) return nullptr;
  scope.EvalMark = 0;  // as the index's evaluation leaves it
  return &elems[size_t(k)];
}

void EvalIndexes(TEvalState& st, const TExprToken& tok, TIndexValues& idx) {
  idx.count = 0;
  idx.failed = false;
  if (tok.indexCount > kMaxIndexes) {
    ScriptError(st.s, L"hjgnbukai:" + std::wstring(Msg(L"More than 16 indexes", L"インデックスが16を超えています")),
                st.scope, false, false);
    return;
  }
  for (int32_t i = 0; i < tok.indexCount; ++i) {
    bool failed = false;
    EvalIndexExpr(st.s, *tok.indexes[size_t(i)], st.scope, idx.v[i], failed);
    if (failed) idx.failed = true;
  }
  idx.count = tok.indexCount;
}

namespace {

// An element of a local variable of the scope or an entry of a hash table of its own;
// false when the scope has no such name.
bool ReadLocalElement(TEvalState& st, const TExprToken& tok, const TIndexValues& idx, Value& out) {
  TUScript& s = st.s;
  const int32_t vi = LocalVariableOf(s, st.scope, tok);
  TUZHash* table = vi < 0 ? ScopeHashTable(s, st.scope, tok) : nullptr;
  if (vi < 0 && !table) return false;
  out = Value::Int32(0);
  if (idx.failed) return true;
  std::wstring error;
  if (table) ReadHashEntry(s, *table, tok.base, idx, out, false, st.scope, error);
  else ReadElement(st.scope, st.scope, vi, tok.base, idx, out, false, true, error);
  if (!error.empty()) ScriptError(s, error, st.scope, false, true);
  return true;
}

// Index evaluation: a name with indexes. Out of line, so that the index values stay
// off the stack of the far more common plain names.
[[gnu::noinline]] void EvalIndexedName(TEvalState& st, const TExprToken& tok, Value& out) {
  TUScript& s = st.s;
  if (const Value* element = QuickElement(s, st.scope, tok)) {
    out = *element;
    return;
  }
  TQuickKey key;
  if (const TUZHash* table = QuickHashKey(s, st.scope, tok, key)) {
    if (!table->TryGetValue(key.View(), out)) out = Value();
    return;
  }
  TIndexValues idx;
  EvalIndexes(st, tok, idx);
  // The indexes may have aborted the run or left the scope's variables changed: the
  // local is looked up after them, as GetValue does.
  if (!s.AbortFlag && ReadLocalElement(st, tok, idx, out)) return;
  GetValueSplit(s, tok.text, tok.base, idx, st.scope, out, false);
}

// The checker sees a name; the indexes of a name are checked from their parsed form
// (nested indexes are not cut from the text again at every level).
void CheckName(TEvalState& st, const TExprToken& tok, bool member) {
  TUScript& s = st.s;
  if (member) {
    if (s.Hooks.CheckComPath) s.Hooks.CheckComPath(s, tok.text, st.scope);
  } else if (tok.indexCount > 0 && tok.indexCount <= kMaxIndexes && s.Hooks.CheckIndexedNameRef) {
    for (int32_t i = 0; i < tok.indexCount; ++i) {
      Value ignored;
      bool failed = false;
      EvalParsedExpr(s, *tok.indexes[size_t(i)], st.scope, ignored, false, failed);
    }
    s.Hooks.CheckIndexedNameRef(s, tok.text, tok.base, tok.indexCount, st.scope);
  } else if (s.Hooks.CheckNameRef) {
    s.Hooks.CheckNameRef(s, tok.text, st.scope);
  }
}

}  // namespace

void EvalName(TEvalState& st, const TExprToken& tok, Value& out) {
  TUScript& s = st.s;
  const bool member = tok.dotted && !IsModuleMember(s, tok.text, st.scope);
  if (s.CheckMode) {
    CheckName(st, tok, member);
    out = Value::Int32(1);
    return;
  }
  if (st.Moved()) {
    out = Value::Int32(0);
    return;
  }
  if (member) {
    try {
      s.Services.ComGetMember(s, tok.text, st.scope, out);
    } catch (const std::exception& e) {
      out = Value::Int32(kNoValue);
      if (st.Moved()) return;
      SetComErrSeen(s, st.scope, 1);
      if (!GetComErrIgn(s, st.scope))
        ScriptError(s, L"COM_Error:" + RaisedMessage(e), st.scope, false, true);
    }
    return;
  }
  if (tok.indexCount == 0) {
    // The common case: a local scalar (no lock, no copy of the name).
    if (!s.AbortFlag) {
      const int32_t vi = LocalVariableOf(s, st.scope, tok);
      if (const Value* held = ScalarCell(st.scope, vi)) {
        out = *held;
        return;
      }
      if (vi < 0 && ReadNameNotLocal(s, st.scope, tok, out)) return;
    }
    static const TIndexValues kNoIndexes;
    GetValueSplit(s, tok.text, tok.base, kNoIndexes, st.scope, out, false);
    return;
  }
  EvalIndexedName(st, tok, out);
}

void EvalCall(TEvalState& st, const TExprToken& tok, Value& out) {
  TUScript& s = st.s;
  if (s.CheckMode) {
    if (s.Hooks.CheckCall) s.Hooks.CheckCall(s, tok.text, st.scope, false, false);
    out = Value::Int32(1);
    return;
  }
  if (st.Moved()) {
    out = Value::Int32(0);
    return;
  }
  KansuCallToken(s, tok, st.scope, out);
}

}  // namespace trova
