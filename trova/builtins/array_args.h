// The array argument of the array builtins (SETCLEAR, SHIFTARRAY, CALCARRAY, QSORT,
// SLICE): a range of a script array worked on in place, or a copy of a variant array
// with the elements its row or its one dimension stands for, stored back afterwards.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "trova/common/value.h"
#include "trova/interp/core/scope_lock.h"
#include "trova/interp/eval/array_access.h"

namespace trova {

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

// "Array unspecified: " + text, catchable.
void ReportArrayUnspecified(TUScript& s, const std::wstring& text, THensuFmt& scope);

// Runs work(elements, low) on the elements of an argument read by ReadArrayArg: a range
// under its owner's lock (positions from 0), a variant array's elements (its own indexes
// from low; unshared first only when the work changes them). A two-dimensional array
// without a row, or a row it lacks: "Array unspecified: " + text reported. True when
// work ran.
template <bool Changes, class Work>
bool WorkOnElements(TUScript& s, const std::wstring& text, TArrayArg& arg, THensuFmt& scope, Work&& work) {
  switch (arg.Kind) {
    case TArrayArgKind::Range: {
      GlobalScopeGuard guard(s, *arg.Range.Owner);
      work(RangeElements(arg.Range), int64_t(0));
      return true;
    }
    case TArrayArgKind::Variant:
      if constexpr (Changes) work(arg.Elements(), int64_t(arg.Low));
      else work(arg.ConstElements(), int64_t(arg.Low));
      return true;
    case TArrayArgKind::WholeMatrix:
    case TArrayArgKind::Unusable:
      ReportArrayUnspecified(s, text, scope);
      return false;
    default:
      return false;
  }
}

// Stores a changed variant array back where it was read from: under the name without
// its index when a row was named, else under the text as written.
void StoreArrayBack(TUScript& s, const std::wstring& text, const TArrayArg& arg, THensuFmt& scope);

// The zero value of an element type (Empty for Variant).
Value ZeroElement(VType elemType);

}  // namespace trova
