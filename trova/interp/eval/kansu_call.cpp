#include "trova/interp/eval/kansu_call.h"

#include <windows.h>

#include "trova/common/namemaps.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_state.h"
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

void CallBuiltinTimed(TUScript& s, int32_t id, const std::wstring& args, Value& result,
                      THensuFmt& scope) {
  if (OnGuiThread(s)) {
    int64_t gap = static_cast<int64_t>(GetTickCount64()) - s.LastBuiltinTick;
    s.BuiltinGapMs = gap < 0 ? 0 : (gap > 999 ? 999 : gap);
  }
  s.Services.CallBuiltin(s, id, args, result, scope);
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

// A builtin of that name, called; false when there is none.
[[gnu::noinline]] bool DispatchBuiltin(TUScript& s, const std::wstring& name, const std::wstring& args,
                                       THensuFmt& scope, Value& result) {
  const std::wstring_view builtin =
      name.rfind(L"GLOBAL.", 0) == 0 ? std::wstring_view(name).substr(7) : std::wstring_view(name);
  const int32_t id = s.BuiltinNames->IndexOf(builtin);
  if (id < 0) return false;
  if (s.Builtins.Row(id).Owner == TBuiltinOwner::Interp) CallCatalogueBuiltin(s, id, args, result, scope);
  else CallBuiltinTimed(s, id, args, result, scope);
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
    if (!s.Hooks.UserCall) return ReportNoUserCalls(s, name, scope);
    s.Hooks.UserCall(s, module, header, result, threadFlag, scope, texts, values, callFlag,
                         kind);
    return;
  }
  if (!callFlag && !threadFlag && dll >= 0) return CallDllFunctionFor(s, dll, scope, texts, values, result);
  ScriptError(s, L"SyntaxError-25", scope, false, true);
}

}  // namespace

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
