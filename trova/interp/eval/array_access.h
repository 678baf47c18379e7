// How builtins find and read arrays: the variable an array reference names, the block of
// elements it stands for (a whole script array, a row, a single element's value), a
// variant array argument with its row, and the list of texts that list arguments
// (JOIN, SLCTBOX, POPUPMENU, DROPFILE, RECOSTATE) expand into.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "trova/common/value.h"
#include "trova/interp/base/index_values.h"

namespace trova {

class TUScript;
struct THensuFmt;
struct TBuiltinArgs;

// The row marker: no row given.
constexpr int32_t kNoArrayRow = -999999;

// The variable index of the array variable the reference names ("A", "A[1]", "A[1][2]")
// and in owner the scope that holds it (the caller's scope or GlobalScope); negative
// when none. A reference to a member of an element (A[0].Value) is none, silently;
// otherwise, unless quiet, "It isn't defined: " + text is reported (not catchable).
int32_t LookupArrayVar(TUScript& s, const std::wstring& text, bool quiet, THensuFmt& scope,
                       THensuFmt*& owner);

// A block of consecutive elements of a script array: the scope that holds the variable,
// its index, the written indexes and where the block lies in the variable's storage.
struct TArrayRange {
  THensuFmt* Owner = nullptr;
  int32_t VarIndex = -1;
  int32_t IndexCount = 0;
  std::array<int32_t, kMaxIndexes> Indexes{};
  size_t Start = 0;
  size_t Count = 0;
};

// The range a script array reference stands for: the variable index, or -1 when the
// reference is no range (no such variable, a plain variable or a single element written
// in full, a variable holding one multi-dimensional variant array, an index outside its
// dimension's bounds). An index written beyond the variable's dimensions must be 0
// (X[0] of a plain X is X itself). The indexes are evaluated with no lock held.
int32_t ResolveArrayRef(TUScript& s, const std::wstring& text, bool quiet, THensuFmt& scope,
                        TArrayRange& range);

// The elements of the range as the variable holds them now, Start and Count brought up to
// date; empty when the variable's shape changed so that the written indexes lie outside
// it. Call with the owner's lock held (GlobalScopeGuard(s, *range.Owner)).
std::span<Value> RangeElements(TArrayRange& range);

// An array argument: for NAME[i] where NAME holds a two-dimensional variant array, row
// receives i and value the array; otherwise row is kNoArrayRow and value the text
// evaluated. Failures are swallowed (the value stays as far as it got).
void EvalArrayArg(TUScript& s, const std::wstring& text, int32_t& row, Value& value,
                  THensuFmt& scope);

// The elements a variant array argument stands for, as positions in its items: a
// one-dimensional array from its low to its high bound, or row `row` of a two-dimensional
// one over dimension 2; low receives the index of the first. False for anything else (no
// array, more dimensions, two dimensions without a row, a row outside the array).
bool VariantArraySpan(const Value& value, int32_t row, size_t& first, size_t& count,
                      int32_t& low);

// Appends the texts one list argument expands into: the elements of a script array range
// (special character names decoded), the values of a local or global hash table in key
// order, an expression holding a top-level "+" as one item, the elements of a variant
// array (its row when one is written; two dimensions without a row: all, dimension 1
// outer), any other value as one item. Raises ScriptRaise for an element without a
// text form or a variant array of more than two dimensions.
void ExpandArgToList(TUScript& s, std::vector<std::wstring>& list, const std::wstring& text,
                     THensuFmt& scope);

// The list of texts arguments first .. end - 1 (counted from 0) expand into, the list
// cleared first; without keepEmpty every empty text is dropped. Raises as above.
void ExpandArgsToList(TUScript& s, std::vector<std::wstring>& list, const TBuiltinArgs& args,
                      int32_t first, int32_t end, bool keepEmpty, THensuFmt& scope);

}  // namespace trova
