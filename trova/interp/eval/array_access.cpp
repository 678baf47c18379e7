/*
 * Turns the text of an array argument into elements or texts. A script array reference is looked
 * up in the caller's scope and then among the globals, its indexes are evaluated, and the result
 * is a position and length in the variable's storage; variant arrays are handled as values
 * instead. A range keeps the written indexes, so its place can be worked out again under the
 * owner's lock before the elements are touched. List arguments try script array, hash table,
 * joined expression and plain value in that order.
 */
#include "trova/interp/eval/array_access.h"

#include "trova/common/namemaps.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/script_raise.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/builtin_args_record.h"
#include "trova/interp/core/scope_lock.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/variables.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

// Where the written indexes lie in the variable's storage; false when they are no block
// of it (written in full, outside a dimension's bounds, past the storage).
bool LocateRange(const THensuFmt& owner, int32_t vi, const int32_t* ints, int32_t given,
                 size_t& start, size_t& count) {
  const std::vector<int32_t>& bounds = owner.VarBounds[size_t(vi)];
  const std::vector<Value>& elements = owner.VarValues[size_t(vi)];
  const int32_t dims = static_cast<int32_t>(bounds.size());
  // Every dimension written means a single element, and a plain variable without an index has 0 ==
  // 0; both are read as values.
  if (given == dims) return false;
  if (elements.size() == 1 && elements[0].isArray() && elements[0].array().dims.size() > 1)
    return false;
  int64_t offset = 0;
  int64_t size = 1;
  for (int32_t k = dims - 1; k >= 0; --k) {  // size: elements of one index step at k
    // Bounds are highest indexes and the last dimension varies fastest. For A[2][3] the extents
    // are 3 and 4, so the reference A[1] adds 1 * 4 to the offset and the block below is 4
    // elements long. A bound of -1 gives extent 0, hence an empty block, which still counts as a
    // range.
    const int64_t extent = int64_t(bounds[size_t(k)]) + 1;
    if (k < given) {
      if (ints[k] < 0 || ints[k] >= extent) return false;
      offset += int64_t(ints[k]) * size;
    }
    size *= extent;
  }
  for (int32_t k = dims; k < given; ++k)
    if (ints[k] != 0) return false;
  // With no dimension left over the product stays 1: V[2][0] on a one-dimensional V is the single
  // element at offset 2.
  int64_t block = 1;
  for (int32_t k = given; k < dims; ++k) block *= int64_t(bounds[size_t(k)]) + 1;
  if (block < 0 || offset + block > int64_t(elements.size())) return false;
  start = size_t(offset);
  count = size_t(block);
  return true;
}

void AppendDisplayText(std::vector<std::wstring>& list, const Value& value) {
  list.push_back(VariantToDisplayText(value));
}

bool HashValues(TUScript& s, const std::wstring& text, THensuFmt& scope,
                std::vector<std::wstring>& list) {
  {
    GlobalScopeGuard guard(s, scope);
    const int32_t local = scope.HashNames ? scope.HashNames->IndexOf(text) : -1;
    if (local >= 0) {
      const TUZHash& table = *scope.HashTables[size_t(local)];
      for (int32_t i = 0; i < table.Count(); ++i) AppendDisplayText(list, table.ValueAt(i));
      return true;
    }
  }
  // Taken after the local guard has ended, and held from the lookup until the last value is
  // copied.
  CsGuard lock(s.GlobalsLock);
  const int32_t global = FindGlobalIndex(s, text, scope, kGlobalHashTable);
  if (global < 0) return false;
  const TUZHash& table = *s.GlobalScope.HashTables[size_t(global)];
  for (int32_t i = 0; i < table.Count(); ++i) AppendDisplayText(list, table.ValueAt(i));
  return true;
}

}  // namespace

int32_t LookupArrayVar(TUScript& s, const std::wstring& text, bool quiet, THensuFmt& scope,
                       THensuFmt*& owner) {
  owner = nullptr;
  const size_t open = text.find(L'[');
  if (open != std::wstring::npos &&
      FindTopLevel(std::wstring_view(text).substr(open + 1), L".", true, false, false) != kNotFound)
    return -1;
  const std::wstring name(Trimmed(std::wstring_view(text).substr(0, open)));
  {
    GlobalScopeGuard guard(s, scope);
    const int32_t local = scope.VarNames ? scope.VarNames->IndexOf(name) : -1;
    if (local >= 0) {
      owner = &scope;
      return local;
    }
  }
  int32_t global = -1;
  {
    CsGuard lock(s.GlobalsLock);
    global = FindGlobalIndex(s, name, scope, kGlobalVariable);
  }
  if (global >= 0) {
    owner = &s.GlobalScope;
    return global;
  }
  if (!quiet)
    ScriptError(s, InterpJapanese() ? text + L" : 未登録の変数" : L"It isn't defined: " + text, scope,
                false, false);
  return -1;
}

int32_t ResolveArrayRef(TUScript& s, const std::wstring& text, bool quiet, THensuFmt& scope,
                        TArrayRange& range) {
  range = TArrayRange();
  THensuFmt* owner = nullptr;
  const int32_t vi = LookupArrayVar(s, text, quiet, scope, owner);
  if (vi < 0) return -1;
  // The indexes may call script code: evaluated before any lock is taken.
  std::wstring name = text;
  std::vector<std::wstring> indexTexts;
  const int32_t given = hjgnbukai(s, name, indexTexts, scope);
  std::vector<int32_t> ints;
  try {
    IndexStrsToInts(given, indexTexts, ints);
  } catch (const ScriptRaise&) {
    return -1;  // an index that is no number: the text's own evaluation reports it
  }
  range.Owner = owner;
  range.VarIndex = vi;
  range.IndexCount = given;
  for (int32_t i = 0; i < given; ++i) range.Indexes[size_t(i)] = ints[size_t(i)];
  // Index evaluation ran unlocked after the lookup and may have changed the variables, so vi is
  // checked against the current size before it is used.
  GlobalScopeGuard guard(s, *owner);
  if (size_t(vi) >= owner->VarBounds.size() ||
      !LocateRange(*owner, vi, range.Indexes.data(), given, range.Start, range.Count)) {
    range = TArrayRange();
    return -1;
  }
  return vi;
}

// Start and Count are computed afresh from the written indexes, since a redimension may have moved
// the block. The span points straight into VarValues: it must not outlive the lock or a change to
// that vector's size.
std::span<Value> RangeElements(TArrayRange& range) {
  if (range.Owner == nullptr || size_t(range.VarIndex) >= range.Owner->VarBounds.size() ||
      !LocateRange(*range.Owner, range.VarIndex, range.Indexes.data(), range.IndexCount, range.Start,
                   range.Count))
    return {};
  return std::span<Value>(range.Owner->VarValues[size_t(range.VarIndex)]).subspan(range.Start, range.Count);
}

void EvalArrayArg(TUScript& s, const std::wstring& text, int32_t& row, Value& value,
                  THensuFmt& scope) {
  row = kNoArrayRow;
  try {
    if (!text.empty() && text.back() == L']') {
      std::wstring name = text;
      std::vector<std::wstring> indexTexts;
      if (hjgnbukai(s, name, indexTexts, scope, 1) == 1) {
        Value whole;
        scope.ValueMissing = 0;
        GetValue(s, name, scope, whole, true);
        if (!scope.ValueMissing && whole.isArray() && whole.array().dims.size() == 2) {
          // Converted before value is assigned: if the index is no number, the raise leaves row
          // and value untouched.
          row = IndexTextToInt(indexTexts[0]);
          value = whole;
          return;
        }
      }
    }
    EvalExpr(s, text, scope, value);
  } catch (const std::exception&) {
    // The value stays as far as it got.
  }
}

bool VariantArraySpan(const Value& value, int32_t row, size_t& first, size_t& count,
                      int32_t& low) {
  if (!value.isArray()) return false;
  const ArrayData& a = value.array();
  if (a.dims.size() == 1) {
    first = 0;
    count = a.items.size();
    low = a.dims[0].lower;
    return true;
  }
  if (a.dims.size() != 2 || row == kNoArrayRow) return false;
  // Rows lie one after another in items. With lower bounds of 0 and 2 by 3 elements, row 1 gives r
  // = 1, count = 3 and first = 3; with a lower bound of 1, row 1 would be r = 0.
  const int64_t r = int64_t(row) - a.dims[0].lower;
  if (r < 0 || r >= a.dims[0].count) return false;
  count = size_t(a.dims[1].count);
  first = size_t(r) * count;
  low = a.dims[1].lower;
  return true;
}

void ExpandArgToList(TUScript& s, std::vector<std::wstring>& list, const std::wstring& text,
                     THensuFmt& scope) {
  TArrayRange range;
  // Quiet, because a text that names no array, such as a literal, is normal here and goes on to
  // the next attempts.
  if (ResolveArrayRef(s, text, true, scope, range) >= 0) {
    GlobalScopeGuard guard(s, *range.Owner);
    const std::span<Value> elements = RangeElements(range);
    list.reserve(list.size() + elements.size());
    for (const Value& element : elements) {
      // Most texts hold no special character name: copied once, not decoded.
      if (element.isWideText() && element.wide().find(L"<#") == std::wstring_view::npos)
        list.emplace_back(element.wide());
      else
        list.push_back(DecodeSpecialChars(s, VariantToDisplayText(element)));
    }
    return;
  }
  if (HashValues(s, text, scope, list)) return;
  // Evaluated here and not by EvalArrayArg, which swallows exceptions: one raised by the
  // expression thus reaches the caller instead of leaving a half-made item in the list.
  if (FindTopLevel(text, L"+", true, true, true) != kNotFound) {
    Value value;
    EvalExpr(s, text, scope, value);
    AppendDisplayText(list, value);
    return;
  }
  int32_t row = kNoArrayRow;
  Value value;
  EvalArrayArg(s, text, row, value, scope);
  if (!value.isArray()) {
    AppendDisplayText(list, value);
    return;
  }
  const ArrayData& a = value.array();
  size_t first = 0, count = 0;
  int32_t low = 0;
  // False leaves three cases: an unsupported number of dimensions and a row outside the bounds
  // raise, while two dimensions without a row take all items in storage order.
  if (!VariantArraySpan(value, row, first, count, low)) {
    if (a.dims.size() != 2)
      throw ScriptRaise(L"Only arrays of one or two dimensions can be listed");
    if (row != kNoArrayRow) throw ScriptRaise(L"Row outside the array");
    first = 0;
    count = a.items.size();
  }
  for (size_t i = first; i < first + count; ++i) AppendDisplayText(list, a.items[i]);
}

void ExpandArgsToList(TUScript& s, std::vector<std::wstring>& list, const TBuiltinArgs& args,
                      int32_t first, int32_t end, bool keepEmpty, THensuFmt& scope) {
  list.clear();
  for (int32_t i = first; i < end && i < kMaxBuiltinArgs; ++i) ExpandArgToList(s, list, args.Text(i), scope);
  // Runs after the expansion, so empty array elements are dropped as well as empty arguments.
  if (!keepEmpty) std::erase_if(list, [](const std::wstring& item) { return item.empty(); });
}

}  // namespace trova
