#include "trova/builtins/length_builtin.h"

#include <array>
#include <string>
#include <string_view>

#include "trova/builtins/text_values.h"
#include "trova/common/codepoints.h"
#include "trova/common/namemaps.h"
#include "trova/interp/core/scope_lock.h"
#include "trova/interp/core/script.h"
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
  try {
    MeasureEvaluated(s, text, args.Count == 1, result, scope);
  } catch (...) {
    ScriptError(s, L"SyntaxError-21", scope, false, false);
  }
}

}  // namespace trova
