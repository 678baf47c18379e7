/*
 * Reports a value's type code or converts the value, by one of three routes: text targets use the
 * program's own text conversion, objects are looked up among the run's numbers, and other types go
 * through the platform's Variant. A refused conversion leaves as a ScriptRaise naming both types.
 */
#include "trova/builtins/vartype_builtin.h"

#include <windows.h>
#include <oleauto.h>

#include <string>

#include "trova/common/strconv.h"
#include "trova/common/value_com.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/script_raise.h"
#include "trova/interp/core/builtin_args_record.h"
#include "trova/interp/core/script.h"

namespace trova {
namespace {

[[noreturn]] void RaiseRefused(VType from, VType to) {
  throw ScriptRaise(std::wstring(L"Could not convert variant of type (") + ValueTypeName(from) +
                    L") into type (" + ValueTypeName(to) + L")");
}

// The value as the type the platform's Variant conversion makes of it.
Value ConvertedByVariant(const Value& value, VType to) {
  // Both are initialised before anything can fail, so the VariantClear calls are valid on every
  // path; the refusal is raised only after them, so it cannot skip the cleanup.
  VARIANT in, out;
  VariantInit(&in);
  VariantInit(&out);
  HRESULT hr = ValueToVariant(value, &in);
  if (SUCCEEDED(hr)) hr = VariantChangeTypeEx(&out, &in, LOCALE_USER_DEFAULT, 0, static_cast<VARTYPE>(to));
  Value converted;
  if (SUCCEEDED(hr)) hr = TryValueFromVariant(out, converted);
  VariantClear(&in);
  VariantClear(&out);
  if (FAILED(hr)) RaiseRefused(value.type(), to);
  return converted;
}

Value Converted(const Value& value, VType to) {
  if (to == VType::UStr || to == VType::AStr) {
    std::wstring text;
    if (!TryToText(value, text)) RaiseRefused(value.type(), to);
    return to == VType::UStr ? Value::Str(std::move(text)) : Value::AnsiBytes(WideToAnsi(text));
  }
  return ConvertedByVariant(value, to);
}

}  // namespace

void VarTypeHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  const Value& value = args.Var[0];
  if (args.Count < 2) {
    result = Value::Integral(VType::Word, int64_t(value.type()));
    return;
  }
  // The bounds match the 16-bit VARTYPE that the code is later cast to.
  const auto to = static_cast<VType>(CheckedInt32(args.Int(1), 0, 0xFFFF));
  if (to != VType::Dispatch) {
    result = Converted(value, to);
    return;
  }
  // Only a number handed out for a live object of this run is an object.
  int64_t number = 0;
  // An object stands for its own address here, so it must pass the same lookup as a plain number.
  const bool readable = value.isObject() ? (number = static_cast<int64_t>(reinterpret_cast<uintptr_t>(value.object())), true)
                                         : TryToInt64(value, number);
  // Find fills result itself on success; the number is never cast back to a pointer.
  if (!readable || !s.ObjectNumbers.Find(static_cast<uint64_t>(number), result))
    RaiseRefused(value.type(), to);
}

}  // namespace trova
