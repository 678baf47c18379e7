/*
 * Sorts an array builtin's argument into the kinds its caller switches on, and writes changed
 * copies back. ReadArrayArg fills a TArrayArg: a script array is named by its range and changed in
 * place, while a variant array is held as a value that needs StoreArrayBack after a change.
 */
#include "trova/builtins/array_args.h"

#include "trova/interp/base/messages.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/variables.h"
#include "trova/interp/host/error_report.h"

namespace trova {

TArrayArgKind ReadArrayArg(TUScript& s, const std::wstring& text, bool mustBeVariable, bool quiet,
                           THensuFmt& scope, TArrayArg& arg) {
  arg = TArrayArg();
  if (mustBeVariable) {
    THensuFmt* owner = nullptr;
    // Runs before the range is tried, so an undefined name ends here and nothing of the text is
    // evaluated as a value.
    if (LookupArrayVar(s, text, quiet, scope, owner) < 0) return arg.Kind = TArrayArgKind::NotDefined;
  }
  if (ResolveArrayRef(s, text, true, scope, arg.Range) >= 0) return arg.Kind = TArrayArgKind::Range;
  EvalArrayArg(s, text, arg.Row, arg.Array, scope);
  if (!arg.Array.isArray()) return arg.Kind = TArrayArgKind::NoArray;
  if (VariantArraySpan(arg.Array, arg.Row, arg.First, arg.Count, arg.Low))
    return arg.Kind = TArrayArgKind::Variant;
  // First stays 0 and Count covers every item, so a caller that accepts the kind can treat the
  // matrix as one flat run.
  if (arg.Array.array().dims.size() == 2 && arg.Row == kNoArrayRow) {
    arg.Count = arg.Array.array().items.size();
    return arg.Kind = TArrayArgKind::WholeMatrix;
  }
  return arg.Kind = TArrayArgKind::Unusable;
}

void StoreArrayBack(TUScript& s, const std::wstring& text, const TArrayArg& arg, THensuFmt& scope) {
  if (arg.Row == kNoArrayRow) {
    PutValue(s, text, arg.Array, false, false, scope);
    return;
  }
  // Array holds the whole array and not just the row: for "A[2]" the value goes back under "A".
  PutValue(s, text.substr(0, text.find(L'[')), arg.Array, false, false, scope);
}

void ReportArrayUnspecified(TUScript& s, const std::wstring& text, THensuFmt& scope) {
  ScriptError(s, Msg(L"Array unspecified: ", L"配列指定外です: ") + text, scope, false, true);
}

Value ZeroElement(VType elemType) {
  switch (elemType) {
    case VType::Single:
    case VType::Double:
    case VType::Date:
      return Value::Real(elemType, 0);
    case VType::OleStr:
    case VType::UStr:
      return Value::Text(elemType, L"");
    case VType::Dispatch:
      return Value::Object(nullptr);
    case VType::Unknown:
      return Value::UnknownObject(nullptr);
    case VType::Variant:
      return Value();
    default:
      return Value::Integral(elemType, 0);
  }
}

}  // namespace trova
