/*
 * Fills, shifts, measures and resizes arrays named by the text of a builtin's first argument. The
 * fill, shift and calculation handlers read that text through ReadArrayArg and work on a span of
 * elements; a changed variant array is then stored back, while a script array is changed in place
 * under its owner's lock. RESIZE looks the variable up itself, because it changes bounds and
 * storage and not only elements. Its errors are reported after the lock is released, and failed
 * allocations become script errors.
 */
#include "trova/builtins/array_builtins.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "trova/builtins/array_args.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/script_raise.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/scope_lock.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/builtin_args.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/variables.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

// --- SETCLEAR

void SetClearHandler(TUScript& s, const TBuiltinArgs& args, Value&, THensuFmt& scope) {
  const std::wstring& text = args.Text(0);
  // Without a second argument the fill is Empty.
  const Value fill = args.Count >= 2 ? args.Var[1] : Value();
  TArrayArg arg;
  switch (ReadArrayArg(s, text, true, false, scope, arg)) {
    case TArrayArgKind::Range: {
      // A range is the script array's own storage: it needs the owner's lock, and returning here
      // skips the store that the variant kinds need.
      GlobalScopeGuard guard(s, *arg.Range.Owner);
      std::ranges::fill(RangeElements(arg.Range), fill);
      return;
    }
    case TArrayArgKind::Variant:
      std::ranges::fill(arg.Elements(), fill);
      break;
    case TArrayArgKind::WholeMatrix:
      std::ranges::fill(arg.Array.mutableArray().items, fill);
      break;
    case TArrayArgKind::Unusable:
      ReportArrayUnspecified(s, text, scope);
      return;
    case TArrayArgKind::NoArray:
    case TArrayArgKind::NotDefined:
      return;
  }
  StoreArrayBack(s, text, arg, scope);
}

// --- SHIFTARRAY

// Moves every element by shift places; what moves past an end is lost, what is left
// behind becomes Empty.
void ShiftElements(std::span<Value> e, int64_t shift) {
  // With five elements and shift 2, three elements move to positions 2 to 4 and positions 0 and 1
  // become Empty. With shift 7 nothing moves and all five become Empty. The move runs backward
  // because source and target overlap.
  const int64_t c = static_cast<int64_t>(e.size());
  if (shift > 0) {
    const int64_t moved = std::max<int64_t>(c - shift, 0);
    std::move_backward(e.begin(), e.begin() + moved, e.end());
    std::fill(e.begin(), e.begin() + std::min(shift, c), Value());
  } else if (shift < 0) {
    // Comparing before negating keeps the smallest int64 from being negated, which would overflow;
    // such a shift just clears everything.
    const int64_t back = shift <= -c ? c : -shift;
    std::move(e.begin() + back, e.end(), e.begin());
    std::fill(e.end() - back, e.end(), Value());
  }
}

void ShiftArrayHandler(TUScript& s, const TBuiltinArgs& args, Value&, THensuFmt& scope) {
  const int64_t shift = args.Int(1);
  // A zero shift ends before the array text is read, so even an undefined name is not reported.
  if (shift == 0) return;
  const std::wstring& text = args.Text(0);
  TArrayArg arg;
  ReadArrayArg(s, text, true, false, scope, arg);
  if (WorkOnElements<true>(s, text, arg, scope, [&](std::span<Value> e, int64_t) { ShiftElements(e, shift); }) &&
      arg.Kind == TArrayArgKind::Variant)
    StoreArrayBack(s, text, arg, scope);
}

// --- CALCARRAY

constexpr int64_t kCalcAdd = 1, kCalcMin = 2, kCalcMax = 3, kCalcAvr = 4;

// Running totals for one CALCARRAY call. Converted counts only the values that entered Sum, Min
// and Max, so it is both the divisor of the average and the mark for "nothing seen yet".
struct TCalc {
  int64_t Op = 0;
  double Sum = 0, Min = 0, Max = 0;
  int64_t Converted = 0;

  void Add(const Value& v) {
    double d = 0;
    // Empty and unconvertible elements are passed over: 1, Empty, 3 has the average 2, not 4/3.
    if (v.isEmpty() || !TryToDouble(v, d)) return;
    // The first converted value seeds both limits; comparing with the initial 0 would give a
    // minimum of 0 for 5 and 7.
    if (Converted == 0 || d < Min) Min = d;
    if (Converted == 0 || d > Max) Max = d;
    Sum += d;
    ++Converted;
  }
  Value Result() const {
    if (Op == kCalcAdd) return Value(Sum);
    // Without a converted value the sum is still 0, but minimum, maximum and average are Empty;
    // this also keeps the division below from dividing by zero.
    if (Converted == 0) return Value();
    if (Op == kCalcMin) return Value(Min);
    if (Op == kCalcMax) return Value(Max);
    return Value(Sum / double(Converted));
  }
};

// Adds the elements at positions from..to, where elements[0] stands at position low.
void CalcOver(std::span<const Value> elements, int64_t low, int64_t from, int64_t to, TCalc& calc) {
  // Clamps the wanted positions to those present. With low 1, three elements, from 0 and to 2,
  // positions 1 and 2 are added, which are elements[0] and elements[1]. An empty span gives last =
  // low - 1, so the loop does not run.
  const int64_t first = std::max(from, low);
  const int64_t last = std::min(to, low + static_cast<int64_t>(elements.size()) - 1);
  for (int64_t p = first; p <= last; ++p) calc.Add(elements[size_t(p - low)]);
}

void CalcArrayHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope) {
  result = Value();
  TCalc calc;
  calc.Op = args.Int(1);
  if (calc.Op == 0) return;
  const std::wstring& text = args.Text(0);
  TArrayArg arg;
  // The name need not be a variable here, so an expression that yields an array can be measured
  // too.
  ReadArrayArg(s, text, false, true, scope, arg);
  // An unknown operation still has its array read, so a missing row is reported all the same; only
  // the calculation is left out.
  const bool valid = calc.Op >= kCalcAdd && calc.Op <= kCalcAvr;
  const bool ran = WorkOnElements<false>(s, text, arg, scope, [&](std::span<const Value> e, int64_t low) {
    if (!valid) return;
    const int64_t from = std::max<int64_t>(args.Count >= 3 ? args.Int(2) : low, 0);
    const int64_t to = args.Count >= 4 ? args.Int(3) : INT64_MAX;
    CalcOver(e, low, from, to, calc);
  });
  if (ran && valid) result = calc.Result();
}

// --- RESIZE

int32_t UpperBound(const Value& array, size_t dim) {
  // Lower bound 1 with 3 elements gives 3; an empty dimension with lower bound 0 gives -1.
  const ArrayDim& d = array.array().dims[dim];
  return d.lower + d.count - 1;
}

[[noreturn]] void RaiseTooLarge() { throw ScriptRaise(L"Out of memory"); }

// The last dimension of a variant array gets the upper bound; the elements that remain
// keep their indexes, new ones hold the element type's zero.
void RedimLastDimension(Value& holder, int32_t upper) {
  ArrayData& a = holder.mutableArray();
  if (a.dims.empty()) throw ScriptRaise(L"Array has no dimension");
  // An upper bound below the lower one gives width 0 instead of a negative width.
  const int64_t newWidth = std::max<int64_t>(int64_t(upper) - a.dims.back().lower + 1, 0);
  const int64_t oldWidth = a.dims.back().count;
  int64_t rows = 1;
  for (size_t d = 0; d + 1 < a.dims.size(); ++d) rows *= a.dims[d].count;
  // Checked before dims or items change, so a refused size leaves the array's shape and content as
  // they were.
  if (rows * newWidth > kMaxArrayElements) RaiseTooLarge();
  const Value zero = ZeroElement(a.elemType);
  if (a.dims.size() == 1) {
    a.items.resize(size_t(newWidth), zero);
  } else {
    // Items lie row after row, so a new width moves the start of each row. Going from 2 x 3 to 2 x
    // 2, row 1 moves from item 3 to item 2 and the third element of each row is dropped.
    std::vector<Value> items(size_t(rows * newWidth), zero);
    const int64_t kept = std::min(oldWidth, newWidth);
    for (int64_t r = 0; r < rows; ++r)
      std::move(a.items.begin() + r * oldWidth, a.items.begin() + r * oldWidth + kept,
                items.begin() + r * newWidth);
    a.items.swap(items);
  }
  a.dims.back().count = int32_t(newWidth);
}

// RESIZE with one argument: the upper bound of the dimension after the indexes written.
void ResizeQuery(TUScript& s, const std::wstring& text, THensuFmt& owner, int32_t vi, Value& result,
                 THensuFmt& scope) {
  std::wstring name = text;
  std::vector<std::wstring> indexTexts;
  // The number of indexes written picks the dimension: for a two-dimensional A, "A" asks for
  // bounds[0] and "A[0]" for bounds[1].
  const size_t written = size_t(hjgnbukai(s, name, indexTexts, scope));
  {
    GlobalScopeGuard guard(s, owner);
    const std::vector<int32_t>& bounds = owner.VarBounds[size_t(vi)];
    if (written < bounds.size()) {
      result = Value::Int32(bounds[written]);
      return;
    }
    const std::vector<Value>& elements = owner.VarValues[size_t(vi)];
    // A variable without bounds of its own may hold a variant array in its first element; its
    // dimensions are then counted the same way.
    if (!elements.empty() && elements[0].isArray() && elements[0].array().dims.size() > written) {
      result = Value::Int32(UpperBound(elements[0], written));
      return;
    }
  }
  // Reached with the lock released, as evaluating the text can run further script code. It covers
  // an array held inside an element.
  Value value;
  if (EvalExpr(s, text, scope, value) && value.isArray() && !value.array().dims.empty())
    result = Value::Int32(UpperBound(value, 0));
}

// RESIZE of a script array: dimension 1 gets the bound. Shrinking cuts the storage to
// the element count; growing leaves it at the next multiple of 256 above the count.
void ResizeScriptArray(std::vector<int32_t>& bounds, std::vector<Value>& elements, int32_t bound) {
  // The product of the other dimensions' sizes. For bounds {2, 3} rest is 4 and the old count 12;
  // bound 4 makes the new count 20 and the storage 256. Elements keep their places because only
  // the first dimension changes.
  int64_t rest = 1;
  for (size_t d = 1; d < bounds.size(); ++d) rest *= int64_t(bounds[d]) + 1;
  const int64_t oldCount = (int64_t(bounds[0]) + 1) * rest;
  const int64_t newCount = (int64_t(bound) + 1) * rest;
  if (newCount > kMaxArrayElements) RaiseTooLarge();
  if (newCount <= oldCount) {
    elements.resize(size_t(newCount));
  } else {
    // Spare storage past the old count is never addressed, but new elements start Empty.
    const size_t keep = std::min(elements.size(), size_t(newCount));
    for (size_t i = size_t(std::max<int64_t>(oldCount, 0)); i < keep; ++i) elements[i] = Value();
    // An exact multiple still gets a further block: 256 elements take 512 places.
    elements.resize(size_t((newCount / 256 + 1) * 256));
  }
  // Written last, so that a resize that throws leaves the old bound standing.
  bounds[0] = bound;
}

void ResizeHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope) {
  result = Value::Int32(-1);
  const std::wstring& text = args.Text(0);
  THensuFmt* owner = nullptr;
  // The lookup is quiet because a text that is no variable may still be an expression yielding an
  // array; its upper bound is then returned and a second argument has no effect.
  const int32_t vi = LookupArrayVar(s, text, true, scope, owner);
  if (vi < 0) {
    Value value;
    if (EvalExpr(s, text, scope, value) && value.isArray() && !value.array().dims.empty())
      result = Value::Int32(UpperBound(value, 0));
    return;
  }
  if (args.Count < 2) {
    ResizeQuery(s, text, *owner, vi, result, scope);
    return;
  }
  // Any bound below -1 counts as -1, which leaves no elements; the result reports the bound used,
  // not the one passed.
  const int32_t bound = std::max(args.Int32(1), -1);
  try {
    // An indexed text names a variant array inside an element. Its value is resized and then
    // assigned back through the same text.
    if (FindTopLevel(text, L"[", true, false, false) != kNotFound) {
      Value value;
      if (!EvalExpr(s, text, scope, value) || !value.isArray()) {
        ScriptError(s,
                    InterpJapanese() ? L"変数: " + text + L" 次元数が合いません"
                                     : L"Does not match the number of dimensions: " + text,
                    scope, false, false);
        return;
      }
      RedimLastDimension(value, bound);
      PutValue(s, text, value, false, false, scope);
      result = Value::Int32(bound);
      return;
    }
    // Carries the outcome out of the locked block, so that the error below is raised without the
    // lock.
    bool resized = false;
    {
      GlobalScopeGuard guard(s, *owner);
      std::vector<int32_t>& bounds = owner->VarBounds[size_t(vi)];
      std::vector<Value>& elements = owner->VarValues[size_t(vi)];
      if (!bounds.empty()) {
        ResizeScriptArray(bounds, elements, bound);
        resized = true;
      } else if (!elements.empty() && elements[0].isArray()) {
        RedimLastDimension(elements[0], bound);
        resized = true;
      }
    }
    if (resized) {
      result = Value::Int32(bound);
      return;
    }
    ScriptError(s, InterpJapanese() ? L"変数: " + text + L" 配列ではありません" : L"Is not an array: " + text,
                scope, false, false);
  } catch (const std::bad_alloc&) {
    RaiseTooLarge();
  } catch (const std::length_error&) {
    RaiseTooLarge();
  }
}

}  // namespace

// The handlers are local to this file, so the catalogue reaches them only through these rows.
void RegisterArrayBuiltins(TBuiltinFiller& fill) {
  fill.Fill(L"SETCLEAR", &SetClearHandler);
  fill.Fill(L"RESIZE", &ResizeHandler);
  fill.Fill(L"SHIFTARRAY", &ShiftArrayHandler);
  fill.Fill(L"CALCARRAY", &CalcArrayHandler);
}

}  // namespace trova
