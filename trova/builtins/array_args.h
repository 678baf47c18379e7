// The array argument of the array builtins (SETCLEAR, SHIFTARRAY, CALCARRAY, QSORT,
// SLICE): a range of a script array worked on in place, or a copy of a variant array
// with the elements its row or its one dimension stands for, stored back afterwards.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "trova/common/value.h"
#include "trova/interp/eval/array_access.h"

namespace trova {

class TUScript;
struct THensuFmt;

enum class TArrayArgKind {
  Range,        // Range holds the block of a script array
  Variant,      // Array holds a variant array; First/Count/Low its elements
  WholeMatrix,  // Array holds a two-dimensional variant array and no row was written
  Unusable,     // Array holds a variant array no row of which is named (other shapes, a
                // row outside it)
  NoArray,      // the value is no array
  NotDefined,   // the name is not defined (reported unless quiet)
};

struct TArrayArg {
  TArrayArgKind Kind = TArrayArgKind::NoArray;
  TArrayRange Range;
  Value Array;
  int32_t Row = kNoArrayRow;
  size_t First = 0;
  size_t Count = 0;
  int32_t Low = 0;

  // The elements of a Variant argument (unshared for writing).
  std::span<Value> Elements() { return std::span<Value>(Array.mutableArray().items).subspan(First, Count); }
  std::span<const Value> ConstElements() const {
    return std::span<const Value>(Array.array().items).subspan(First, Count);
  }
};

// Reads the argument text: a script array range first; else, when mustBeVariable, the
// name must be a defined variable (NotDefined otherwise, reported unless quiet); then the
// text's value through EvalArrayArg. The indexes and the value are evaluated with no
// lock held.
TArrayArgKind ReadArrayArg(TUScript& s, const std::wstring& text, bool mustBeVariable, bool quiet,
                           THensuFmt& scope, TArrayArg& arg);

// Stores a changed variant array back where it was read from: under the name without
// its index when a row was named, else under the text as written.
void StoreArrayBack(TUScript& s, const std::wstring& text, const TArrayArg& arg, THensuFmt& scope);

// "Array unspecified: " + text, catchable.
void ReportArrayUnspecified(TUScript& s, const std::wstring& text, THensuFmt& scope);

// The zero value of an element type (Empty for Variant).
Value ZeroElement(VType elemType);

}  // namespace trova
