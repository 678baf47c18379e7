// The collection of a FOR-IN, taken once before the first pass.
#include "trova/common/namemaps.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/scope_lock.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/variables.h"
#include "trova/interp/exec/blocks.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

constexpr int32_t kNoRow = -999999;

// A script array, or a slice of it named with fewer indexes than it has dimensions.
bool ScriptArrayItems(TUScript& s, const std::wstring& text, THensuFmt& scope,
                      std::vector<Value>& items) {
  if (FindTopLevel(text, L".", true, false, false) != kNotFound) return false;
  std::wstring base(Trimmed(std::wstring_view(text).substr(0, text.find(L'['))));
  THensuFmt* owner = &scope;
  int32_t vi = scope.VarNames ? scope.VarNames->IndexOf(base) : -1;
  if (vi < 0) {
    CsGuard lock(s.GlobalsLock);
    vi = FindGlobalIndex(s, base, scope, kGlobalVariable);
    owner = &s.GlobalScope;
  }
  if (vi < 0) return false;
  // The indexes given (their evaluation may call anything: no lock held).
  std::wstring name = text;
  std::vector<std::wstring> indexTexts;
  const int32_t given = hjgnbukai(s, name, indexTexts, scope);
  GlobalScopeGuard guard(s, *owner);
  const std::vector<int32_t>& bounds = owner->VarBounds[size_t(vi)];
  const std::vector<Value>& elements = owner->VarValues[size_t(vi)];
  const int32_t dims = static_cast<int32_t>(bounds.size());
  if (given == dims || given > dims) return false;
  if (elements.size() == 1 && elements[0].isArray() && elements[0].array().dims.size() >= 2) return false;
  std::vector<int32_t> ints;
  IndexStrsToInts(given, indexTexts, ints);
  int64_t offset = 0;
  int64_t count = 1;
  for (int32_t k = 0; k < dims; ++k) {
    int64_t stride = 1;
    for (int32_t j = k + 1; j < dims; ++j) stride *= int64_t(bounds[size_t(j)]) + 1;
    if (k < given) offset += int64_t(ints[size_t(k)]) * stride;
    else count *= int64_t(bounds[size_t(k)]) + 1;
  }
  if (count < 0 || offset < 0 || int64_t(elements.size()) < offset + count) return false;
  items.assign(elements.begin() + offset, elements.begin() + offset + count);
  return true;
}

void KeysOf(const TUZHash& table, std::vector<Value>& items) {
  for (int32_t i = 0; i < table.Count(); ++i) items.push_back(Value::Str(table.Keys(i)));
}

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
  const int32_t vi = scope.VarNames ? scope.VarNames->IndexOf(name) : -1;
  if (vi >= 0) items = scope.VarValues[size_t(vi)];
}

void VariantArrayItems(const Value& value, int32_t row, std::vector<Value>& items) {
  const ArrayData& a = value.array();
  if (a.dims.size() == 2 && row != kNoRow) {
    const int64_t r = int64_t(row) - a.dims[0].lower;
    const int64_t width = a.dims[1].count;
    if (r < 0 || r >= a.dims[0].count) return;
    for (int64_t j = 0; j < width; ++j) items.push_back(a.items[size_t(r * width + j)]);
    return;
  }
  items = a.items;
}

}  // namespace

bool TForInItems::Next(Value& item) {
  if (!isText_) {
    if (pos_ >= items_.size()) return false;
    item = items_[pos_++];
    return true;
  }
  const std::wstring_view text = text_.wide();
  if (pos_ >= text.size()) return false;
  const size_t i = pos_;
  const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                    text[i + 1] <= 0xDFFF;
  pos_ += pair ? 2 : 1;
  item = Value::Str(text.substr(i, pair ? 2 : 1));
  return true;
}

void EvalArrayArg(TUScript& s, const std::wstring& text, int32_t& row, Value& value,
                  THensuFmt& scope) {
  row = kNoRow;
  try {
    if (!text.empty() && text.back() == L']') {
      std::wstring name = text;
      std::vector<std::wstring> indexTexts;
      if (hjgnbukai(s, name, indexTexts, scope, 1) == 1) {
        Value whole;
        scope.ValueMissing = 0;
        GetValue(s, name, scope, whole, true);
        if (!scope.ValueMissing && whole.isArray() && whole.array().dims.size() == 2) {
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

TForInItems CollectForInItems(TUScript& s, const std::wstring& text, THensuFmt& scope) {
  std::vector<Value> items;
  if (ScriptArrayItems(s, text, scope, items)) return TForInItems(std::move(items));
  if (HashTableKeys(s, text, scope, items)) return TForInItems(std::move(items));
  scope.CollectingForIn = 1;
  scope.ResultArrayName.clear();
  int32_t row = kNoRow;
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
    return TForInItems(value.isWideText() ? value : Value::Str(ToText(value)));
  }
  return TForInItems(std::move(items));
}

}  // namespace trova
