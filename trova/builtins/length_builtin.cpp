#include "trova/builtins/length_builtin.h"

#include <array>
#include <vector>
#include <string>
#include <string_view>

#include "trova/builtins/text_values.h"
#include "trova/common/codepoints.h"
#include "trova/common/namemaps.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/scope_lock.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/array_access.h"
#include "trova/interp/eval/builtin_args.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/variables.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

// The system arrays of the builtins: 0 while no builtin has filled them.
constexpr std::array<std::wstring_view, 7> kResultArrays = {
    L"EVENT_PRM", L"GETDIR_FILES", L"ALL_ITEM_LIST", L"ALL_WIN_ID", L"ALL_OLE_ITEM", L"ALL_IMG_X", L"ALL_IMG_Y"};

bool IsResultArrayName(std::wstring_view name) {
  for (std::wstring_view n : kResultArrays)
    if (n == name) return true;
  return false;
}

// The entry count of the hash table the name stands for (the caller's own, then a
// global one); -1 when it names none.
int32_t HashTableCount(TUScript& s, const std::wstring& name, THensuFmt& scope) {
  {
    GlobalScopeGuard guard(s, scope);
    const int32_t local = scope.HashNames ? scope.HashNames->IndexOf(name) : -1;
    if (local >= 0) return scope.HashTables[size_t(local)]->Count();
  }
  CsGuard lock(s.GlobalsLock);
  const int32_t global = FindGlobalIndex(s, name, scope, kGlobalHashTable);
  return global >= 0 ? s.GlobalScope.HashTables[size_t(global)]->Count() : -1;
}

// The length of a value's text in code points, as an unsigned 32-bit integer.
Value TextLength(const Value& value) {
  if (value.isWideText()) {
    const size_t units = value.wide().size();
    return Value::Integral(VType::LongWord, int64_t(HoldsNoSurrogates(value) ? units : size_t(CodePointLength(value.wide()))));
  }
  std::wstring text;
  if (!VariantToArgText(value, text)) return Value::Int32(-1);
  return Value::Integral(VType::LongWord, CodePointLength(text));
}

// The items of a collection object, enumerated into the caller's "ALL_OLE_ITEM_TMP".
int32_t CollectionCount(TUScript& s, const std::wstring& text, THensuFmt& scope) {
  const std::wstring saved = scope.ResultArrayName;
  scope.ResultArrayName = L"ALL_OLE_ITEM_TMP";
  const int32_t count = s.Services.ComEnumToArray(s, text, scope);
  scope.ResultArrayName = saved;
  return count;
}

// The indexes written after the name ("A[1][2]" and "A[1, 2]" both two); -1 when the
// text is no name followed by indexes alone.
int32_t IndexesWritten(std::wstring_view text) {
  const size_t open = text.find(L'[');
  if (open == text.npos) return 0;
  if (text.back() != L']') return -1;
  const std::wstring joined = JoinIndexBrackets(text.substr(open));
  const std::wstring_view inner = std::wstring_view(joined).substr(1, joined.size() - 2);
  return 1 + CountTopLevelChar(L',', inner, true, true);
}

bool IsByteArray(const Value& value) { return value.isArray() && value.array().elemType == VType::Byte; }

// An array variable named with as many indexes as it has dimensions or fewer: the length
// of the element, or the size of the next dimension. False when the text names no
// array variable so (the caller measures it another way).
bool MeasureArrayVariable(TUScript& s, const std::wstring& text, Value& result, THensuFmt& scope) {
  const int32_t written = IndexesWritten(text);
  if (written < 0 || std::wstring_view(text).substr(0, text.find(L'[')).find(L'.') != std::wstring_view::npos) return false;
  THensuFmt* owner = nullptr;
  const int32_t vi = LookupArrayVar(s, text, true, scope, owner);
  if (vi < 0) return false;
  std::vector<int32_t> bounds;
  Value first;
  {
    GlobalScopeGuard guard(s, *owner);
    bounds = owner->VarBounds[size_t(vi)];
    if (!owner->VarValues[size_t(vi)].empty()) first = owner->VarValues[size_t(vi)][0];
  }
  const auto dims = static_cast<int32_t>(bounds.size());
  if (written < dims) {
    result = Value::Int32(bounds[size_t(written)] + 1);
    return true;
  }
  if (written == dims) {
    Value element;
    if (!EvalExpr(s, text, scope, element)) return true;
    if (IsByteArray(element)) {
      result = Value::Int32(static_cast<int32_t>(element.array().items.size()));
      return true;
    }
    if (!element.isArray()) {
      result = TextLength(element);
      return true;
    }
  }
  // The variable holds an array in its first element: its next dimension.
  if (first.isArray() && static_cast<int32_t>(first.array().dims.size()) > written) {
    result = Value::Int32(first.array().dims[size_t(written)].count);
    return true;
  }
  return false;
}

void MeasureEvaluated(TUScript& s, const std::wstring& text, bool single, Value& result, THensuFmt& scope) {
  if (IsResultArrayName(text)) {
    // A system array no builtin has filled yet is no array: nothing in it.
    Value value;
    GetValue(s, text, scope, value, true);
    if (!value.isArray()) {
      result = Value::Int32(0);
      return;
    }
  }
  const int32_t entries = single ? HashTableCount(s, text, scope) : -1;
  if (entries >= 0) {
    result = Value::Int32(entries);
    return;
  }
  Value value;
  if (!EvalExpr(s, text, scope, value)) return;
  if (value.isArray()) {
    const ArrayData& array = value.array();
    result = Value::Int32(array.dims.empty() ? 0 : array.dims[0].count);
  } else if (value.isObject() && value.object() != nullptr && s.Services.ComEnumToArray) {
    result = Value::Int32(CollectionCount(s, text, scope));
  } else {
    result = TextLength(value);
  }
}

}  // namespace

void LengthHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope) {
  result = Value::Int32(-1);
  const std::wstring& text = args.Text(0);
  if (MeasureArrayVariable(s, text, result, scope)) return;
  try {
    MeasureEvaluated(s, text, args.Count == 1, result, scope);
  } catch (...) {
    ScriptError(s, L"SyntaxError-21", scope, false, false);
  }
}

}  // namespace trova
