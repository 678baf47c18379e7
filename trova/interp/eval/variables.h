// Reading and assigning script names: variables, array elements, hash entries and the
// predefined names. Global variables and hash tables are accessed under GlobalsLock.
#pragma once

#include <string>
#include <string_view>

#include "trova/common/value.h"
#include "trova/interp/base/expr_parse.h"
#include "trova/interp/base/index_values.h"
#include "trova/interp/core/scope.h"

namespace trova {

class TUScript;
class TUZHash;

// The value of the name (indexes allowed). quiet: nothing is reported; the scope's
// ValueMissing tells that no value was found.
void GetValue(TUScript& s, const std::wstring& name, THensuFmt& scope, Value& value,
              bool quiet);

// Assigns. flat: the single index is a flat element position. noDeclare: a name found
// nowhere is ignored instead of declared.
void PutValue(TUScript& s, const std::wstring& name, const Value& value, bool flat,
              bool noDeclare, THensuFmt& scope);

// The same with the name already split: written = the name as written (indexes
// included), base = the name without indexes, indexes evaluated.
void GetValueSplit(TUScript& s, std::wstring_view written, const std::wstring& base,
                   const TIndexValues& indexes, THensuFmt& scope, Value& value, bool quiet);
void PutValueSplit(TUScript& s, std::wstring_view written, const std::wstring& base,
                   const TIndexValues& indexes, const Value& value, bool flat,
                   bool noDeclare, THensuFmt& scope);

// The local variable a name token stands for in the scope (found by its slot when the
// scope runs the procedure the token belongs to, else by name); -1 when the scope has
// no such variable. Never for GlobalScope, whose variables are shared.
int32_t LookUpLocalVariable(TUScript& s, THensuFmt& scope, const TExprToken& tok);
// An undotted name token without indexes that names no variable of the scope (the
// caller looked: LocalVariableOf gave -1; never GlobalScope itself), read as
// GetValueSplit reads it: a public scalar, else, when there is no public of the name, a
// special name or constant or the missing name's report. False, with nothing done, for
// TRUE, FALSE and a public array: the general way reads them.
bool ReadNameNotLocal(TUScript& s, THensuFmt& scope, const TExprToken& tok, Value& out);
// A public scalar written through such a token, as PutValueSplit writes it. Nothing is
// done when there is no such scalar: NoVariable when no public variable has the name
// (PutValueSplit would declare a local), GeneralWay when PutValueSplit must decide (a
// public array, GlobalScope, a token with indexes or a dot).
enum class TGlobalWrite { Written, NoVariable, GeneralWay };
TGlobalWrite WriteGlobalScalar(TUScript& s, THensuFmt& scope, const TExprToken& tok, Value& value);
// The scope's own hash table an undotted name token names, once the scope (never
// GlobalScope) has no variable of that name: the table GetValueSplit and PutValueSplit
// come to (a global variable of the name comes first); nullptr otherwise.
// These three take GlobalsLock while script threads run (SharedGlobalsGuard).
TUZHash* ScopeHashTable(TUScript& s, THensuFmt& scope, const TExprToken& tok);
// Evaluates an index (or any) expression as EvalParsedExpr does; one that is a whole
// number or a plain name of a scalar holding one (a[i], a[3]) is read without the
// evaluator's set-up.
void EvalIndexExpr(TUScript& s, const TParsedExpr& index, THensuFmt& scope, Value& value,
                   bool& failed);
// The element a[i] of a local one-dimensional array, when the one index is a number or a
// scalar holding a whole number inside the bounds: what evaluating the index and the
// element access would reach, without the index list; nullptr when the full path must
// decide. The pointer lasts until the scope's variables change.
Value* QuickElement(TUScript& s, THensuFmt& scope, const TExprToken& tok);
// The scope's own hash table a one-index name token h[...] reaches when the index is a
// text literal joined to a scalar holding a number ("key" + i), with the key the addition
// would make built into key; nullptr when the full path must decide (or the key is longer
// than the room).
constexpr size_t kQuickKeyRoom = 64;
struct TQuickKey {
  wchar_t room[kQuickKeyRoom];
  size_t size = 0;
  std::wstring_view View() const { return std::wstring_view(room, size); }
};
TUZHash* QuickHashKey(TUScript& s, THensuFmt& scope, const TExprToken& tok, TQuickKey& key);
// The text of a whole number from 0 below 1e9 (digits only, as the number's text reads)
// written at out; 0, nothing written, for any other number.
constexpr size_t kMaxCountDigits = 9;
size_t CountDigitsInto(double d, wchar_t* out);
// The variable found before through the token's slot, else -1 (no look-up at all).
inline int32_t SlotVariableOf(const THensuFmt& scope, const TExprToken& tok) {
  if (tok.slotOwner < 0 || tok.slotOwner != scope.SlotOwner || size_t(tok.slot) >= scope.Slots.size()) return -1;
  return scope.Slots[size_t(tok.slot)];
}
// The value of the scope's variable vi when that is a plain scalar (not an array, a
// value held); nullptr for vi < 0 and for anything else.
inline Value* ScalarCell(THensuFmt& scope, int32_t vi) {
  if (vi < 0 || !scope.VarBounds[size_t(vi)].empty() || scope.VarValues[size_t(vi)].empty()) return nullptr;
  return &scope.VarValues[size_t(vi)][0];
}
inline const Value* ScalarCell(const THensuFmt& scope, int32_t vi) {
  return ScalarCell(const_cast<THensuFmt&>(scope), vi);
}
// Records vi, just declared in the scope, as the variable of the token's slot.
inline void RememberSlot(THensuFmt& scope, const TExprToken& tok, int32_t vi) {
  if (tok.slotOwner >= 0 && tok.slotOwner == scope.SlotOwner && size_t(tok.slot) < scope.Slots.size())
    scope.Slots[size_t(tok.slot)] = vi;
}
inline int32_t LocalVariableOf(TUScript& s, THensuFmt& scope, const TExprToken& tok) {
  const int32_t found = SlotVariableOf(scope, tok);
  return found >= 0 ? found : LookUpLocalVariable(s, scope, tok);
}

}  // namespace trova
