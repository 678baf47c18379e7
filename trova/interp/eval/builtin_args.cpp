#include "trova/interp/eval/builtin_args.h"

#include <cmath>
#include <memory>

#include "trova/common/numbers.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

constexpr int32_t kFirstDispatchedId = 12;
constexpr int32_t kScKeyId = 25;
constexpr int32_t kXlCloseId = 108;
constexpr int32_t kVarTypeId = 109;
constexpr int32_t kDecodeId = 99;

// The record of one call, taken from the calling thread's records by call depth and
// given back emptied, also when a handler raises.
class TArgsLease {
 public:
  explicit TArgsLease(TMainTrd& record) : record_(record) {
    if (size_t(record.BuiltinArgDepth) == record.BuiltinArgRecords.size())
      record.BuiltinArgRecords.push_back(std::make_unique<TBuiltinArgs>());
    args_ = record.BuiltinArgRecords[size_t(record.BuiltinArgDepth++)].get();
  }
  ~TArgsLease() {
    args_->Clear();
    --record_.BuiltinArgDepth;
  }
  TArgsLease(const TArgsLease&) = delete;
  TArgsLease& operator=(const TArgsLease&) = delete;
  TBuiltinArgs& Args() { return *args_; }

 private:
  TMainTrd& record_;
  TBuiltinArgs* args_ = nullptr;
};

// The argument's text made from its value (step "one argument" of the model); raises
// for a value without a text form.
void ArgTextOf(const Value& v, int32_t id, int32_t position, std::wstring_view source,
               std::wstring& out) {
  if (v.type() == VType::Boolean) {  // its stored integer: TRUE "1", FALSE "0"
    TryToText(Value::Int64(v.rawInt()), out);
    return;
  }
  if (v.isObject() && id == kXlCloseId && position == 0) {
    out.assign(source);
    return;
  }
  if (id == kVarTypeId && position == 0 && !v.isNull() && !v.isObject() && v.type() != VType::Error) {
    out.clear();  // VARTYPE reads the value itself
    return;
  }
  if (id == kDecodeId && position == 0 && v.isArray()) {
    out.clear();  // a byte array to decode: DECODE reads the value itself
    return;
  }
  if (!VariantToArgText(v, out)) throw ConversionError("no text form");
}

// The integer of an argument: its Double truncated toward zero, 0 beyond 64 bits.
void SetInteger(TBuiltinArg& arg) {
  const double t = std::trunc(arg.Dbl);
  arg.Int = t >= -9223372036854775808.0 && t < 9223372036854775808.0 ? static_cast<int64_t>(t) : 0;
}

// A value whose text is an integer's digits (integers, Booleans, whole Doubles below
// 1E+15): text and numbers straight from the value, the same as formatting it and
// reading the text back, at a fraction of the cost. False for any other value.
bool TakeWholeNumber(const Value& v, TBuiltinArg& arg) {
  int64_t whole = 0;
  switch (v.type()) {
    case VType::SmallInt: case VType::Integer: case VType::ShortInt: case VType::Byte:
    case VType::Word: case VType::LongWord: case VType::Int64: case VType::Boolean:
      whole = v.rawInt();
      break;
    case VType::Double: {
      const double d = v.rawDouble();
      if (!(std::fabs(d) < 1e15) || std::trunc(d) != d) return false;
      whole = static_cast<int64_t>(d);
      break;
    }
    default:
      return false;
  }
  TryToText(Value::Int64(whole), arg.Text);
  arg.Dbl = static_cast<double>(whole);
  SetInteger(arg);
  return true;
}

bool TextAcceptedAt(const TBuiltinRow& row, int32_t position, std::wstring_view text) {
  if (row.TextAccepted.Has(position)) return true;
  return text.empty() && row.EmptyTextAccepted.Has(position);
}

// Evaluates, converts and checks the argument at `position` (its trimmed source text
// given, and its parsed form when the call token keeps one); false when the call must
// end (the error was reported).
bool TakeArgument(TUScript& s, const TBuiltinRow& row, TBuiltinArgs& args, int32_t position,
                  std::wstring_view source, const TParsedExpr* parsed, THensuFmt& scope) {
  TBuiltinArg& arg = args.Arg[size_t(position)];
  if (row.Unevaluated.Has(position)) {
    arg.Text.assign(source);
  } else {
    try {
      // A single character names its virtual-key constant for SCKEY.
      wchar_t vk[4] = {L'V', L'K', L'_', 0};
      std::wstring_view expr = source;
      if (args.Id == kScKeyId && position >= 1 && source.size() == 1) {
        vk[3] = source[0];
        expr = std::wstring_view(vk, 4);
        parsed = nullptr;
      }
      Value value;
      if (parsed) {
        bool failed = false;
        EvalParsedExpr(s, *parsed, scope, value, false, failed);
        if (failed) return false;
      } else if (!EvalExpr(s, expr, scope, value)) {
        return false;
      }
      const bool varType = args.Id == kVarTypeId && position == 0;
      if (position < 2 && value.isWideText() && !varType) {
        // The text stays in the value until the builtin asks for it (TBuiltinArgs::Text).
        args.Var[size_t(position)] = std::move(value);
        arg.TextInValue = true;
      } else {
        const bool whole = !varType && TakeWholeNumber(value, arg);
        if (!whole) ArgTextOf(value, args.Id, position, source, arg.Text);
        // A number handed out for an object may be turned back into it (VARTYPE).
        if (value.isObject() && !(args.Id == kXlCloseId && position == 0)) s.ObjectNumbers.Remember(value);
        if (position < 2) args.Var[size_t(position)] = std::move(value);
        if (whole) return true;
      }
    } catch (...) {
      ScriptError(s, L"SyntaxError-20", scope, false, false);
      return false;
    }
  }
  const std::wstring_view text = args.View(position);
  if (IsNumericText(text, false, true)) {
    arg.Dbl = TextToNumber(Trimmed(text));
    SetInteger(arg);
  } else if (!TextAcceptedAt(row, position, text)) {
    ScriptError(s,
                InterpJapanese() ? std::wstring(text) + L": 定義が間違っています"
                                 : L"Definition is wrong: " + std::wstring(text),
                scope, false, true);
    return false;
  }
  return true;
}

// Takes the next argument; false when the builtin must not run.
bool TakeNextArgument(TUScript& s, const TBuiltinRow& row, TBuiltinArgs& args, std::wstring_view source,
                      const TParsedExpr* parsed, THensuFmt& scope) {
  if (args.Count == kMaxBuiltinArgs) {
    ScriptError(s,
                Msg(L"Error: There are too many arguments to the Function",
                    L"Error: 関数への引数が多すぎます"),
                scope, false, false);
    return false;
  }
  const int32_t position = args.Count++;
  if (!TakeArgument(s, row, args, position, source, parsed, scope)) return false;
  return !(StopRequested(s, scope) || s.AbortFlag);
}

// Cuts (unless cut beforehand) and takes every argument; false when the builtin must not run.
bool TakeArguments(TUScript& s, const TBuiltinRow& row, const std::wstring* argText,
                   const std::vector<TCallArgument>* cut, TBuiltinArgs& args, THensuFmt& scope) {
  if (cut) {
    for (const TCallArgument& argument : *cut)
      if (!TakeNextArgument(s, row, args, argument.text, argument.expr.get(), scope)) return false;
    return true;
  }
  std::wstring_view rest = *argText;
  while (!Trimmed(rest).empty()) {
    wchar_t delim = 0;
    const std::wstring_view source = Trimmed(CutTopLevel(rest, L",", delim));
    if (!TakeNextArgument(s, row, args, source, nullptr, scope)) return false;
  }
  return true;
}

// Where a script thread's call goes (the GUI thread runs every builtin itself): false
// when the builtin must not run here.
bool MayRunOnThisThread(TUScript& s, const TBuiltinRow& row, int32_t id, THensuFmt& scope) {
  if (OnGuiThread(s)) return true;
  switch (row.Route.kind) {
    case TThreadRouteKind::Here:
      return true;
    case TThreadRouteKind::GuiWork:
    case TThreadRouteKind::PageAccess:
      // The hand-over needs the thread object of the scope's slot.
      return ScopeThreadSlot(s, scope) >= 0;
    case TThreadRouteKind::Refused:
      ScriptError(s, ThreadRefusalMessage(id), scope, false, true);
      return false;
  }
  return false;
}

}  // namespace

bool VariantToArgText(const Value& value, std::wstring& out) {
  switch (value.type()) {
    case VType::Null:
      out.assign(1, L'\0');
      return true;
    case VType::Dispatch:
    case VType::Unknown:
      return TryToText(Value::Integral(VType::UInt64,
                                       static_cast<int64_t>(reinterpret_cast<uintptr_t>(value.object()))),
                       out);
    case VType::Error:
      out.assign(L"ERROR");
      return true;
    default:
      return TryToText(value, out);
  }
}

std::wstring ThreadRefusalMessage(int32_t builtinId) {
  const std::wstring_view name = BuiltinName(builtinId);
  if (name == L"OLEEVENT")
    return Msg(L"OleEvent: Can not be used from the thread", L"OleEvent: スレッドからの使用はできません");
  if (name == L"SETHOTKEY")
    return Msg(L"SetHotKey: Can not be used from the thread", L"SetHotKey: スレッドからの使用はできません");
  return std::wstring(name) + L": Can not be used from the thread";
}

namespace {

void Dispatch(TUScript& s, int32_t id, const std::wstring* argText, const std::vector<TCallArgument>* cut,
              Value& result, THensuFmt& scope) {
  result = Value::Str(std::wstring_view());
  if (id < kFirstDispatchedId || id >= kBuiltinCount || IsMathBuiltinId(id)) return;
  const TBuiltinRow& row = s.Builtins.Row(id);
  if (!row.Handler) {
    // A family this build does not have yet: a clear error, never a silent result.
    ScriptError(s, L"KansuCall:" + NotAvailableText(row.Name), scope, false, true);
    return;
  }
  const int32_t threadIndex = ThreadStateIndex(s, scope);
  TArgsLease lease(s.ThreadRecords[size_t(threadIndex)]);
  TBuiltinArgs& args = lease.Args();
  args.Id = id;
  args.ThreadIndex = threadIndex;
  if (!TakeArguments(s, row, argText, cut, args, scope)) return;
  if (!MayRunOnThisThread(s, row, id, scope)) return;
  row.Handler(s, args, result, scope);
}

}  // namespace

void CallBuiltin(TUScript& s, int32_t id, const std::wstring& argText, Value& result,
                 THensuFmt& scope) {
  Dispatch(s, id, &argText, nullptr, result, scope);
}

void CallBuiltinCut(TUScript& s, int32_t id, const std::vector<TCallArgument>& cut, Value& result,
                    THensuFmt& scope) {
  Dispatch(s, id, nullptr, &cut, result, scope);
}

}  // namespace trova
