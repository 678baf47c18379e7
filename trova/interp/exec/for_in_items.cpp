// The collection of a FOR-IN, taken once before the first pass.
#include "trova/common/namemaps.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/scope_lock.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/array_access.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/variables.h"
#include "trova/interp/exec/blocks.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

// A script array, or a slice of it named with fewer indexes than it has dimensions.
bool ScriptArrayItems(TUScript& s, const std::wstring& text, THensuFmt& scope,
                      std::vector<Value>& items) {
  if (FindTopLevel(text, L".", true, false, false) != kNotFound) return false;
  TArrayRange range;
  // A negative result means the text names no script array, so the caller tries the hash tables
  // next.
  if (ResolveArrayRef(s, text, true, scope, range) < 0) return false;
  GlobalScopeGuard guard(s, *range.Owner);
  // More indexes than the array has dimensions is no slice, so the text goes on to the later
  // lookups.
  if (size_t(range.IndexCount) > range.Owner->VarBounds[size_t(range.VarIndex)].size()) return false;
  const std::span<Value> elements = RangeElements(range);
  // The elements are copied while the guard is held, so a loop body that changes the array does
  // not alter the items already collected.
  items.assign(elements.begin(), elements.end());
  return true;
}

void KeysOf(const TUZHash& table, std::vector<Value>& items) {
  for (int32_t i = 0; i < table.Count(); ++i) items.push_back(Value::Str(table.Keys(i)));
}

// A hash table of the scope hides a global one of the same name. The inner block releases the
// scope's guard before GlobalsLock is taken.
bool HashTableKeys(TUScript& s, const std::wstring& text, THensuFmt& scope, std::vector<Value>& items) {
  {
    GlobalScopeGuard guard(s, scope);
    const int32_t local = scope.HashNames ? scope.HashNames->IndexOf(text) : -1;
    if (local >= 0) {
      KeysOf(*scope.HashTables[size_t(local)], items);
      return true;
    }
  }
  CsGuard lock(s.GlobalsLock);
  const int32_t global = FindGlobalIndex(s, text, scope, kGlobalHashTable);
  if (global < 0) return false;
  KeysOf(*s.GlobalScope.HashTables[size_t(global)], items);
  return true;
}

// The elements of a local array variable.
void LocalArrayItems(THensuFmt& scope, const std::wstring& name, std::vector<Value>& items) {
  // An unknown name leaves items as it was, which for the caller is empty: the loop then makes no
  // pass.
  const int32_t vi = scope.VarNames ? scope.VarNames->IndexOf(name) : -1;
  if (vi >= 0) items = scope.VarValues[size_t(vi)];
}

// Takes one row of a two-dimensional array when a row was given, else every element in storage
// order. With a lower bound of 1, a width of 4 and row 2, r is 1 and items 4 to 7 are taken.
void VariantArrayItems(const Value& value, int32_t row, std::vector<Value>& items) {
  const ArrayData& a = value.array();
  if (a.dims.size() == 2 && row != kNoArrayRow) {
    const int64_t r = int64_t(row) - a.dims[0].lower;
    const int64_t width = a.dims[1].count;
    if (r < 0 || r >= a.dims[0].count) return;
    for (int64_t j = 0; j < width; ++j) items.push_back(a.items[size_t(r * width + j)]);
    return;
  }
  items = a.items;
}

}  // namespace

// Gives the next element or character; at the end it returns false and leaves item untouched.
bool TForInItems::Next(Value& item) {
  if (!isText_) {
    if (pos_ >= items_.size()) return false;
    item = items_[pos_++];
    return true;
  }
  const std::wstring_view text = text_.wide();
  if (pos_ >= text.size()) return false;
  const size_t i = pos_;
  // A surrogate pair counts as one character: D83D DE00 comes out as one item of two units, while
  // an unpaired surrogate comes out alone.
  const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                    text[i + 1] <= 0xDFFF;
  pos_ += pair ? 2 : 1;
  item = Value::Str(text.substr(i, pair ? 2 : 1));
  return true;
}

// The order decides: script array, hash table keys, then the evaluated expression.
TForInItems CollectForInItems(TUScript& s, const std::wstring& text, THensuFmt& scope) {
  std::vector<Value> items;
  if (ScriptArrayItems(s, text, scope, items)) return TForInItems(std::move(items));
  if (HashTableKeys(s, text, scope, items)) return TForInItems(std::move(items));
  scope.CollectingForIn = 1;
  // Cleared first, so that a name found after the evaluation was set by it and not left by an
  // earlier loop.
  scope.ResultArrayName.clear();
  int32_t row = kNoArrayRow;
  Value value;
  EvalArrayArg(s, text, row, value, scope);
  scope.CollectingForIn = 0;
  if (!scope.ResultArrayName.empty()) {
    LocalArrayItems(scope, scope.ResultArrayName, items);
  } else if (value.isObject() && value.object() != nullptr) {
    scope.ResultArrayName = L"ALL_OLE_ITEM_TMP";
    s.Services.ComEnumToArray(s, text, scope);
    LocalArrayItems(scope, scope.ResultArrayName, items);
  } else if (value.isArray()) {
    VariantArrayItems(value, row, items);
  } else {
    // Any other value is walked by character: one whose text is 120 gives 1, 2 and 0.
    return TForInItems(value.isWideText() ? value : Value::Str(ToText(value)));
  }
  return TForInItems(std::move(items));
}

}  // namespace trova
