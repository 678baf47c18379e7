#include "trova/builtins/wait_time_builtins.h"

#include <float.h>

#include <cstdint>
#include <string>

#include "trova/common/ole_dates.h"
#include "trova/common/paths.h"
#include "trova/common/text_routines.h"
#include "trova/common/tokens.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/eval/builtin_args.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/kansu_call.h"
#include "trova/interp/host/error_report.h"
#include "trova/interp/host/print_window.h"
#include "trova/interp/host/script_sleep.h"
#include "trova/interp/threads/thread_sync.h"

namespace trova {
namespace {

constexpr double kOleDateOf2000 = 36526;  // 2000-01-01

// --- SLEEP

void SleepHandler(TUScript& s, const TBuiltinArgs& args, Value&, THensuFmt& scope) {
  if (args.Count > 1) {
    ScriptError(s, Msg(L"SLEEP: Too many argument", L"SLEEP: 引数の数が多すぎます"), scope, false, false);
    return;
  }
  SleepBuiltin(s, OnGuiThread(s) ? -1 : ScopeThreadSlot(s, scope), args.Dbl(0));
}

// --- GETTIME

// A piece of the date text as a number: digits only.
bool ReadDigits(std::wstring_view text, size_t from, size_t count, int& out) {
  if (from + count > text.size()) return false;
  int value = 0;
  for (wchar_t c : text.substr(from, count)) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + (c - L'0');
  }
  out = value;
  return true;
}

// The date text without its separators ("yyyymmdd" or "yyyymmddhhnnss") into stamp, then
// plus days. False when it does not read; stamp then holds the date at midnight when
// only the time failed.
bool ReadDateText(std::wstring_view digits, double days, double& stamp) {
  int year = 0, month = 0, day = 0;
  double date = 0;
  if (!ReadDigits(digits, 0, 4, year) || !ReadDigits(digits, 4, 2, month) ||
      !ReadDigits(digits, 6, 2, day) || !EncodeOleDate(year, month, day, date))
    return false;
  stamp = date;
  if (digits.size() > 8) {
    int hour = 0, minute = 0, second = 0;
    double time = 0;
    if (digits.size() < 14 || !ReadDigits(digits, 8, 2, hour) || !ReadDigits(digits, 10, 2, minute) ||
        !ReadDigits(digits, 12, 2, second) || !EncodeOleTime(hour, minute, second, time))
      return false;
    stamp = date + time;
  }
  stamp += days;
  return true;
}

// Seconds from 2000-01-01 00:00:00 to the stamp, milliseconds dropped.
double SecondsSince2000(double stamp) {
  const TDateParts p = SplitOleDate(stamp);
  double date = 0;
  EncodeOleDate(p.year, p.month, p.day, date);
  return (date - kOleDateOf2000) * 86400 + p.hour * 3600 + p.minute * 60 + p.second;
}

void GetTimeHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope) {
  const double days = args.Dbl(0);
  scope.TimeStamp = NowOleDate() + days;
  if (args.Count >= 2) {
    std::wstring digits;
    for (wchar_t c : args.Text(1))
      if (c != L'/' && c != L'-' && c != L':' && c != L' ') digits += c;
    if (!digits.empty() && !ReadDateText(digits, days, scope.TimeStamp))
      ScriptError(s, L"It is wrong date:" + args.Text(1), scope, false, true);
  }
  result = Value(SecondsSince2000(scope.TimeStamp));
}

// --- LOGPRINT and STOPFORM: the windows belong to the GUI thread, so a script thread
// hands the work over.

void LogPrintHandler(TUScript& s, const TBuiltinArgs& args, Value&, THensuFmt& scope) {
  s.PrintWindowEnabled = args.Dbl(0) != 0 ? 1 : 0;
  const bool place = args.Count >= 3;
  const bool size = args.Count >= 5;
  const int32_t left = place ? args.Int32(1) : 0;
  const int32_t top = place ? args.Int32(2) : 0;
  const int32_t width = size ? args.Int32(3) : 0;
  const int32_t height = size ? args.Int32(4) : 0;
  if (place) s.LogWindowPlaced = 1;
  SyncGuiCall(s, scope, TGuiWork::Print, [&] {
    TPrintWindow* window = s.PrintWindow;
    if (window == nullptr) return;
    if (size) window->SetBounds(left, top, width, height);
    else if (place) window->MoveTo(left, top);
    if (s.PrintWindowEnabled) window->Show();
    else window->Hide();
  });
}

void StopFormHandler(TUScript& s, const TBuiltinArgs& args, Value&, THensuFmt& scope) {
  const bool show = args.Dbl(0) != 0;
  const bool place = args.Count >= 3;
  const int32_t left = place ? args.Int32(1) : 0;
  const int32_t top = place ? args.Int32(2) : 0;
  SyncGuiCall(s, scope, TGuiWork::Print,
              [&] { ShellOf(s).ShowStopWindowFromScript(show, place, left, top); });
}

// --- RANDOM: one shared state advanced atomically, each draw mixed from its own step
// (so threads drawing at once never share or lose a draw).

uint64_t NextRandomBits(TUScript& s) {
  constexpr uint64_t kStep = 0x9E3779B97F4A7C15ull;
  uint64_t z = s.RandomState.fetch_add(kStep, std::memory_order_relaxed) + kStep;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void RandomHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  if (args.Count == 0) {
    result = Value(static_cast<double>(NextRandomBits(s) >> 11) * 0x1.0p-53);  // [0, 1)
    return;
  }
  const int32_t n = CheckedInt32(args.Int(0), 0, INT32_MAX);
  result = Value::Int32(n == 0 ? 0 : static_cast<int32_t>(NextRandomBits(s) % uint64_t(n)));
}

// --- EVAL

// CALL's file: an expression when it holds a quote, completed as a script name against
// the current directory and named as the reader names an included file.
void EvalCallFile(TUScript& s, std::wstring_view rest, THensuFmt& scope) {
  std::wstring name(rest);
  if (name.find(L'"') != std::wstring::npos) {
    Value value;
    if (!EvalExpr(s, name, scope, value)) return;
    name = ToText(value);
  }
  name = IncludeProcName(ReplaceOutsideQuotes(ResolveScriptName(name, L""), L"/", L"\\"));
  Value ignored;
  KansuCall(s, name, scope, true, false, ignored);
}

void EvalHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope) {
  std::wstring text = args.Text(0);
  RewriteCallMembers(text);  // OBJ.ITEM(1).NAME reads as OBJ.ITEM[1].NAME
  if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') {
    text = L'"' + ReplaceAllText(std::wstring_view(text).substr(1, text.size() - 2), L"\"", L"<#_DBL>", false) +
           L'"';
  }
  text = UpperCaseOutsideQuotes(text, true);
  const size_t blank = text.find(L' ');
  const std::wstring_view word = std::wstring_view(text).substr(0, blank);
  const std::wstring_view rest =
      blank == std::wstring::npos ? std::wstring_view() : Trimmed(std::wstring_view(text).substr(blank + 1));
  if (word == L"THREAD") {
    Value slot;
    KansuCall(s, std::wstring(rest), scope, false, true, slot);
  } else if (word == L"CALL") {
    EvalCallFile(s, rest, scope);
  } else if (PosOutsideQuotes(L":=", text, false, false) > 0) {
    if (!s.Hooks.AssignText) {
      ScriptError(s, NotAvailableText(L"EVAL " + text), scope, false, true);
      return;
    }
    s.Hooks.AssignText(s, ReplaceOutsideQuotes(text, L":=", L"="), scope);
  } else {
    EvalExpr(s, text, scope, result);
  }
}

// --- SET8087CW: the word the script computes with. The processor keeps every exception
// masked, so that no later floating-point work of the program (painting, the platform's
// number formatting) can fault; the arithmetic honours the word's masks in software.

void Set8087CwHandler(TUScript& s, const TBuiltinArgs& args, Value&, THensuFmt&) {
  const int32_t word = CheckedInt32(args.Int(0), 0, 0xFFFF);
  s.CurrentFpuControlWord = word == 0 ? s.SavedFpuControlWord : word;
  _clearfp();
}

}  // namespace

void RegisterWaitTimeBuiltins(TBuiltinFiller& fill) {
  fill.Fill(L"SLEEP", &SleepHandler);
  fill.Fill(L"GETTIME", &GetTimeHandler);
  fill.Fill(L"LOGPRINT", &LogPrintHandler);
  fill.Fill(L"STOPFORM", &StopFormHandler);
  fill.Fill(L"RANDOM", &RandomHandler);
  fill.Fill(L"EVAL", &EvalHandler);
  fill.Fill(L"SET8087CW", &Set8087CwHandler);
}

}  // namespace trova
