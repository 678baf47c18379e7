#include "trova/interp/eval/kansu_call.h"

#include <windows.h>

#include <new>

#include "trova/common/namemaps.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/eval/builtin_args.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

bool HasOutsideQuotes(std::wstring_view text, std::wstring_view needle) {
  bool inQuote = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'"') inQuote = !inQuote;
    else if (!inQuote && text.compare(i, needle.size(), needle) == 0) return true;
  }
  return false;
}

// The next parameter of a header or DEF_DLL declaration, cut at "(", "," or ")".
std::wstring_view NextParameter(std::wstring_view& params) {
  while (!params.empty()) {
    const size_t p = params.find_first_of(L"(,)");
    std::wstring_view piece = params.substr(0, p);
    params = p == std::wstring_view::npos ? std::wstring_view() : params.substr(p + 1);
    if (!piece.empty()) return Trimmed(piece);
  }
  return {};
}

// cut: the arguments the call token cut beforehand, or nullptr. The interpreter's own
// dispatcher takes them as they are; one put in its place gets the text.
void CallBuiltinTimed(TUScript& s, int32_t id, const std::wstring& args, const std::vector<TCallArgument>* cut,
                      Value& result, THensuFmt& scope) {
  if (OnGuiThread(s)) {
    int64_t gap = static_cast<int64_t>(GetTickCount64()) - s.LastBuiltinTick;
    s.BuiltinGapMs = gap < 0 ? 0 : (gap > 999 ? 999 : gap);
  }
  if (cut && s.Services.CallBuiltin == &CallBuiltin) CallBuiltinCut(s, id, *cut, result, scope);
  else s.Services.CallBuiltin(s, id, args, result, scope);
  if (OnGuiThread(s)) s.LastBuiltinTick = static_cast<int64_t>(GetTickCount64());
}

// The argument lists of the calls being dispatched on one thread, one per call depth,
// kept for reuse: a call's texts and values need no allocation once the depth was seen.
class TArgumentLease {
 public:
  explicit TArgumentLease(TMainTrd& record) : record_(record) {
    if (size_t(record.ArgumentDepth) == record.ArgumentLists.size())
      record.ArgumentLists.push_back(std::make_unique<TCallArguments>());
    lists_ = record.ArgumentLists[size_t(record.ArgumentDepth++)].get();
  }
  ~TArgumentLease() {
    lists_->Values.clear();
    --record_.ArgumentDepth;
  }
  TArgumentLease(const TArgumentLease&) = delete;
  TArgumentLease& operator=(const TArgumentLease&) = delete;
  TCallArguments& Lists() { return *lists_; }

 private:
  TMainTrd& record_;
  TCallArguments* lists_ = nullptr;
};

// Evaluates the arguments; false when the call must not be made. Out of line (as the
// builtin and DEF_DLL paths below), so that a user call keeps little on the stack.
[[gnu::noinline]] bool EvaluateArguments(TUScript& s, const std::wstring& args, std::wstring_view params,
                       bool callFlag, THensuFmt& scope, std::vector<std::wstring>& texts,
                       std::vector<Value>& values) {
  std::wstring_view rest = args;
  size_t count = 0;
  while (!Trimmed(rest).empty()) {
    wchar_t delim = 0;
    const std::wstring_view text = Trimmed(CutTopLevel(rest, L",", delim));
    Value value;
    if (callFlag && HasOutsideQuotes(text, L"<#")) {
      value = Value::Str(text);
    } else if (FindTopLevel(NextParameter(params), L"[", true, false, false) != kNotFound) {
      value = Value::Str(text);
    } else if (!EvalExpr(s, text, scope, value)) {
      return false;
    }
    if (count < texts.size()) texts[count].assign(text);
    else texts.emplace_back(text);
    ++count;
    values.push_back(std::move(value));
    if (StopRequested(s, scope) || s.AbortFlag) return false;
  }
  texts.resize(count);
  return true;
}

[[gnu::noinline]] void RunBuiltin(TUScript& s, int32_t id, const std::wstring& args, Value& result,
                                  THensuFmt& scope, const std::vector<TCallArgument>* cut = nullptr) {
  if (s.Builtins.Row(id).Owner == TBuiltinOwner::Interp) CallCatalogueBuiltin(s, id, args, result, scope);
  else CallBuiltinTimed(s, id, args, cut, result, scope);
}

// A builtin of that name, called; false when there is none.
[[gnu::noinline]] bool DispatchBuiltin(TUScript& s, const std::wstring& name, const std::wstring& args,
                                       THensuFmt& scope, Value& result) {
  const std::wstring_view builtin =
      name.rfind(L"GLOBAL.", 0) == 0 ? std::wstring_view(name).substr(7) : std::wstring_view(name);
  const int32_t id = s.BuiltinNames->IndexOf(builtin);
  if (id < 0) return false;
  RunBuiltin(s, id, args, result, scope);
  return true;
}

[[gnu::noinline]] void CallDllFunctionFor(TUScript& s, int32_t dll, THensuFmt& scope,
                                          std::vector<std::wstring>& texts, std::vector<Value>& values,
                                          Value& result) {
  texts.resize(64);
  values.resize(64, Value::Int32(0));
  std::wstring function = s.DllFuncNames->Names(dll);
  const size_t dot = function.find(L'.');
  if (dot != std::wstring::npos) function.erase(0, dot + 1);
  try {
    s.Services.CallDllFunction(s, function, s.DllFuncDecls[dll], result, scope, texts, values);
  } catch (const std::exception& e) {
    ScriptError(s, RaisedMessage(e), scope, false, true);
  }
}

[[gnu::noinline, gnu::cold]] void ReportNoUserCalls(TUScript& s, const std::wstring& name, THensuFmt& scope) {
  ScriptError(s, L"KansuCall:" + std::wstring(Msg(L"User procedures cannot be called yet: ",
                                                  L"ユーザー関数はまだ呼び出せません: ")) + name,
              scope, false, true);
}

// Hands the evaluated arguments to the user procedure.
void RunUserProcedure(TUScript& s, const std::wstring& name, const std::wstring& module, int32_t header,
                      int32_t kind, THensuFmt& scope, bool callFlag, bool threadFlag, TCallArguments& lists,
                      Value& result) {
  if (!s.Hooks.UserCall) return ReportNoUserCalls(s, name, scope);
  s.Hooks.UserCall(s, module, header, result, threadFlag, scope, lists.Texts, lists.Values, callFlag, kind);
}

void DispatchCall(TUScript& s, const std::wstring& name, const std::wstring& args,
                  const std::wstring& whole, THensuFmt& scope, bool callFlag,
                  bool threadFlag, Value& result) {
  std::wstring module = scope.ModuleName;
  int32_t kind = 0;
  const int32_t header =
      FindProcedure(s, name, kProcFunction | kProcProcedure, kind, scope, module, callFlag);
  if (header < 0 && !callFlag && !threadFlag && DispatchBuiltin(s, name, args, scope, result)) return;
  if (!(header >= 0 || callFlag || threadFlag ||
        FindTopLevel(name, L".", true, true, true) == kNotFound || IsModuleMember(s, name, scope))) {
    s.Services.ComCall(s, whole, scope, result);
    return;
  }
  std::wstring_view params;
  int32_t dll = -1;
  if (header >= 0 && header < static_cast<int32_t>(s.PreparedLines.size())) {
    const std::wstring& line = s.PreparedLines[header];
    const size_t open = line.find(L'(');
    if (open != std::wstring::npos) params = std::wstring_view(line).substr(open + 1);
  } else if (header < 0) {
    dll = FindGlobalIndex(s, name, scope, kGlobalDllFunc);
    if (dll >= 0 && dll < static_cast<int32_t>(s.DllFuncDecls.size())) params = s.DllFuncDecls[dll];
  }
  TArgumentLease lease(s.ThreadRecords[size_t(ThreadStateIndex(s, scope))]);
  std::vector<std::wstring>& texts = lease.Lists().Texts;
  std::vector<Value>& values = lease.Lists().Values;
  values.clear();
  if (!EvaluateArguments(s, args, params, callFlag, scope, texts, values)) return;
  if (header >= 0) {
    RunUserProcedure(s, name, module, header, kind, scope, callFlag, threadFlag, lease.Lists(), result);
    return;
  }
  if (!callFlag && !threadFlag && dll >= 0) return CallDllFunctionFor(s, dll, scope, texts, values, result);
  ScriptError(s, L"SyntaxError-25", scope, false, true);
}

// What a plain call name resolves to outside any module: it depends only on the
// prepared program and the builtin names, so a call token keeps it once found.
constexpr int64_t kTargetUser = int64_t(1) << 60;
constexpr int64_t kTargetBuiltin = int64_t(2) << 60;
constexpr int64_t kTargetOther = int64_t(3) << 60;
constexpr int64_t kTargetKindMask = int64_t(3) << 60;

// The first call of the token finds its target (out of line: a recursion through the
// call keeps the found target's short frame only).
[[gnu::noinline]] int64_t FindPlainCallTarget(TUScript& s, const TExprToken& call, THensuFmt& scope) {
  int64_t target = 0;
  std::wstring module;
  int32_t kind = 0;
  const int32_t header = FindProcedure(s, call.base, kProcFunction | kProcProcedure, kind, scope, module, false);
  if (header >= 0) {
    target = kTargetUser | (int64_t(kind & 0xFFFF) << 32) | int64_t(header);
  } else {
    const int32_t id = s.BuiltinNames->IndexOf(call.base);
    target = id >= 0 ? (kTargetBuiltin | int64_t(id)) : kTargetOther;
  }
  call.callTarget.store(target, std::memory_order_relaxed);
  return target;
}

int64_t ResolvePlainCall(TUScript& s, const TExprToken& call, THensuFmt& scope) {
  const int64_t target = call.callTarget.load(std::memory_order_relaxed);
  return target != 0 ? target : FindPlainCallTarget(s, call, scope);
}

// The parameter of the header at an argument position takes the argument's text.
bool ArgumentByName(const TProcHeader& proc, size_t i) {
  return i < proc.ArgumentByName.size() && proc.ArgumentByName[i];
}

// One argument cut beforehand, evaluated as EvaluateArguments evaluates its text; false
// when the call must not be made.
inline bool EvaluateCutArgument(TUScript& s, const TCallArgument& argument, THensuFmt& scope, Value& value) {
  if (!EvalPlainOperand(s, *argument.expr, scope, value)) {
    // n - 1 and the like skip the evaluator's set-up.
    if (double number = 0; EvalWholeNumber(s, *argument.expr, scope, number)) {
      value = Value(number);
    } else {
      bool failed = false;
      EvalParsedExpr(s, *argument.expr, scope, value, false, failed);
      if (failed) return false;
    }
  }
  return !(s.AbortFlag || (s.StopCount > 0 && StopRequested(s, scope)));
}

// The arguments cut beforehand, evaluated (out of line, as EvaluateArguments, so that a
// user call keeps little on the stack). Only a VAR parameter reads its argument's text,
// so the texts are copied only for a procedure that has one.
[[gnu::noinline]] bool EvaluateSplitArguments(TUScript& s, const std::vector<TCallArgument>& arguments,
                                              const TProcHeader& proc, THensuFmt& scope,
                                              std::vector<std::wstring>& texts, std::vector<Value>& values) {
  const bool keepTexts = proc.HasVarParams;
  if (!keepTexts) texts.clear();
  size_t count = 0;
  for (const TCallArgument& argument : arguments) {
    // Evaluated in place: no nested call uses this list (each depth has its own).
    Value& value = values.emplace_back();
    if (ArgumentByName(proc, count)) {
      value = Value::Str(argument.text);
      if (s.AbortFlag || (s.StopCount > 0 && StopRequested(s, scope))) return false;
    } else if (!EvaluateCutArgument(s, argument, scope, value)) {
      return false;
    }
    if (keepTexts) {
      if (count < texts.size()) texts[count].assign(argument.text);
      else texts.emplace_back(argument.text);
    }
    ++count;
  }
  if (keepTexts) texts.resize(count);
  return true;
}

// Up to kMaxStackArguments values on the stack, as many made as asked for.
class TStackValues {
 public:
  explicit TStackValues(size_t count) : count_(count) {
    for (size_t i = 0; i < count_; ++i) new (&At(i)) Value();
  }
  ~TStackValues() {
    for (size_t i = 0; i < count_; ++i) At(i).~Value();
  }
  TStackValues(const TStackValues&) = delete;
  TStackValues& operator=(const TStackValues&) = delete;
  Value& operator[](size_t i) { return At(i); }
  Value* Data() { return count_ > 0 ? &At(0) : nullptr; }

 private:
  Value& At(size_t i) { return *std::launder(reinterpret_cast<Value*>(storage_ + i * sizeof(Value))); }

  alignas(Value) unsigned char storage_[kMaxStackArguments * sizeof(Value)];
  size_t count_;
};

// A call of a FUNCTION that only computes numbers whose arguments are whole numbers read
// in place (numbers, local scalars): no values are made. False when that does not apply
// or the call was not made (nothing changed: the reads have no effect).
bool CallWithWholeNumbers(TUScript& s, TMainTrd& record, const std::vector<TCallArgument>& arguments,
                          int32_t header, int32_t kind, THensuFmt& scope, Value& result) {
  double values[kMaxLeanArguments];
  if (arguments.size() > size_t(kMaxLeanArguments)) return false;
  for (size_t i = 0; i < arguments.size(); ++i)
    if (!EvalPlainWholeNumber(s, *arguments[i].expr, scope, values[i])) return false;
  return s.Hooks.NumberCall(s, record, header, kind, scope, values, arguments.size(), result);
}

// A call binding values only, with every argument given: the values go into a list on
// the stack, and a frame kept for the procedure takes them from there. False when that
// does not apply (nothing evaluated).
bool CallWithStackArguments(TUScript& s, TMainTrd& record, const TExprToken& call, int32_t header, int32_t kind,
                            const TProcHeader& proc, THensuFmt& scope, Value& result) {
  const std::vector<TCallArgument>& arguments = *call.callArgs;
  const size_t count = arguments.size();
  if (!proc.ValuesOnly || count != proc.Params.size() || !s.Hooks.KeptUserCall) return false;
  if (proc.Lean && s.Hooks.NumberCall && CallWithWholeNumbers(s, record, arguments, header, kind, scope, result))
    return true;
  TStackValues values(count);
  for (size_t i = 0; i < count; ++i)
    if (!EvaluateCutArgument(s, arguments[i], scope, values[i])) return true;
  if (s.Hooks.KeptUserCall(s, record, header, kind, scope, values.Data(), count, result)) return true;
  // The frame was not kept: the long way, with the values evaluated.
  TArgumentLease lease(record);
  TCallArguments& lists = lease.Lists();
  lists.Texts.clear();
  lists.Values.clear();
  for (size_t i = 0; i < count; ++i) lists.Values.push_back(std::move(values[i]));
  s.Hooks.ResolvedUserCall(s, record, header, kind, scope, lists.Texts, lists.Values, result);
  return true;
}

void CallResolvedUserProcedure(TUScript& s, const TExprToken& call, int64_t target, THensuFmt& scope,
                               Value& result) {
  const int32_t header = static_cast<int32_t>(target & 0xFFFFFFFF);
  const int32_t kind = static_cast<int32_t>((target >> 32) & 0xFFFF);
  if (size_t(header) >= s.PreparedInfo.size() || !s.PreparedInfo[size_t(header)].Header) {
    DispatchCall(s, call.base, call.args, call.text, scope, false, false, result);
    return;
  }
  const TProcHeader& proc = *s.PreparedInfo[size_t(header)].Header;
  TMainTrd& record = s.ThreadRecords[size_t(ThreadStateIndex(s, scope))];
  // Without UserCall no user procedure is called, whichever way it was found.
  const bool resolved = s.Hooks.ResolvedUserCall && s.Hooks.UserCall;
  if (resolved && CallWithStackArguments(s, record, call, header, kind, proc, scope, result)) return;
  TArgumentLease lease(record);
  TCallArguments& lists = lease.Lists();
  lists.Values.clear();
  if (!EvaluateSplitArguments(s, *call.callArgs, proc, scope, lists.Texts, lists.Values)) return;
  if (resolved) {
    s.Hooks.ResolvedUserCall(s, record, header, kind, scope, lists.Texts, lists.Values, result);
    return;
  }
  static const std::wstring kNoModule;
  RunUserProcedure(s, call.base, kNoModule, header, kind, scope, false, false, lists, result);
}

}  // namespace

void KansuCallToken(TUScript& s, const TExprToken& call, THensuFmt& scope, Value& result) {
  // Only a plain name outside a module resolves the same way every time (a token with a
  // target found is known to hold no dot).
  if (!call.callArgs || !scope.ModuleName.empty() ||
      (call.callTarget.load(std::memory_order_relaxed) == 0 && call.base.find(L'.') != std::wstring::npos)) {
    KansuCallSplit(s, call.base, call.args, call.text, scope, false, false, result);
    return;
  }
  result = Value::Int32(0);
  if (scope.ScopeExited || s.AbortFlag) return;
  try {
    const int64_t target = ResolvePlainCall(s, call, scope);
    switch (target & kTargetKindMask) {
      case kTargetUser:
        CallResolvedUserProcedure(s, call, target, scope, result);
        return;
      case kTargetBuiltin:
        RunBuiltin(s, static_cast<int32_t>(target & 0xFFFFFFFF), call.args, result, scope, call.callArgs.get());
        return;
      default:
        DispatchCall(s, call.base, call.args, call.text, scope, false, false, result);
        return;
    }
  } catch (const std::exception& e) {
    ScriptErrorRaised(s, L"KansuCall:", e, scope, true);
  }
}

int32_t PlainCallFunction(TUScript& s, const TExprToken& call, THensuFmt& scope) {
  int64_t target = 0;
  try {
    target = ResolvePlainCall(s, call, scope);
  } catch (const std::exception&) {
    return -1;  // the usual way meets the same failure and reports it
  }
  const int32_t header = static_cast<int32_t>(target & 0xFFFFFFFF);
  const int32_t kind = static_cast<int32_t>((target >> 32) & 0xFFFF);
  if ((target & kTargetKindMask) != kTargetUser || (kind & kProcFunction) == 0) return -1;
  return header;
}

void CallCatalogueBuiltin(TUScript& s, int32_t id, const std::wstring& args, Value& result,
                          THensuFmt& scope) {
  const TTextBuiltinHandler handler =
      id >= 0 && id < kBuiltinCount ? s.Builtins.Row(id).TextHandler : nullptr;
  if (handler) {
    handler(s, id, args, result, scope);
    return;
  }
  result = Value::Int32(0);
  const std::wstring name = id >= 0 && id < kBuiltinCount ? BuiltinName(id) : L"?";
  ScriptError(s, L"KansuCall:" + NotAvailableText(name), scope, false, true);
}

void KansuCallSplit(TUScript& s, const std::wstring& name, const std::wstring& args,
                    const std::wstring& whole, THensuFmt& scope, bool callFlag,
                    bool threadFlag, Value& result) {
  result = Value::Int32(0);
  if (scope.ScopeExited || s.AbortFlag) return;
  try {
    DispatchCall(s, name, args, whole, scope, callFlag, threadFlag, result);
  } catch (const std::exception& e) {
    ScriptErrorRaised(s, L"KansuCall:", e, scope, true);
  }
}

void KansuCall(TUScript& s, const std::wstring& text, THensuFmt& scope, bool callFlag,
               bool threadFlag, Value& result) {
  const std::wstring whole(Trimmed(text));
  const size_t open = whole.find(L'(');
  if (open == std::wstring::npos) {
    KansuCallSplit(s, whole, std::wstring(), whole, scope, callFlag, threadFlag, result);
    return;
  }
  const std::wstring name(Trimmed(std::wstring_view(whole).substr(0, open)));
  const std::wstring args = whole.size() > open + 1 ? whole.substr(open + 1, whole.size() - open - 2)
                                                    : std::wstring();
  KansuCallSplit(s, name, args, whole, scope, callFlag, threadFlag, result);
}

}  // namespace trova
