#include "trova/interp/host/error_report.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

#include "trova/common/paths.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"
#include "trova/interp/core/thread_state.h"

namespace trova {
namespace {

void ReplaceAllInPlace(std::wstring& text, std::wstring_view from, std::wstring_view to) {
  for (size_t p = text.find(from); p != std::wstring::npos; p = text.find(from, p + to.size()))
    text.replace(p, from.size(), to);
}

// The file-name prefix ("FILE: ") an include wrapper header's SourceMap entry gives its
// lines, or "" when the entry is no such header.
std::wstring IncludePrefixOf(const std::wstring& entry) {
  const size_t header = entry.find(L",PROCEDURE ");
  if (header == std::wstring::npos || entry.find(L".TQV") == std::wstring::npos) return std::wstring();
  const size_t blank = entry.find(L' ', header);
  const size_t paren = entry.find(L'(', blank);
  std::wstring file = entry.substr(blank + 1, paren == std::wstring::npos ? std::wstring::npos : paren - blank - 1);
  if (ExeMode) {
    const size_t slash = file.find_last_of(L"\\/");
    if (slash != std::wstring::npos) file.erase(0, slash + 1);
  }
  return file + L": ";
}

// The file name of the included script that holds the scope, with ": ". Errors travel
// up every call level of a deep recursion, so the prepared program's index is used:
// the nearest include header at or before the scope's procedure.
std::wstring IncludedFilePrefix(const TUScript& s, const THensuFmt& scope) {
  const int32_t top = std::min<int32_t>(scope.LineBase, int32_t(s.SourceMap.size()) - 1);
  if (s.IncludedFilesIndexed) {
    const auto& headers = s.IncludedFileHeaders;
    auto after = std::upper_bound(headers.begin(), headers.end(), top,
                                  [](int32_t line, const auto& h) { return line < h.first; });
    return after == headers.begin() ? std::wstring() : std::prev(after)->second;
  }
  for (int32_t i = top; i >= 0; --i) {
    std::wstring prefix = IncludePrefixOf(MaskSourceLine(s.SourceMap[i]));
    if (!prefix.empty()) return prefix;
  }
  return std::wstring();
}

}  // namespace

void IndexIncludedFiles(TUScript& s) {
  s.IncludedFileHeaders.clear();
  for (size_t i = 0; i < s.SourceMap.size(); ++i) {
    std::wstring prefix = IncludePrefixOf(MaskSourceLine(s.SourceMap[i]));
    if (!prefix.empty()) s.IncludedFileHeaders.emplace_back(int32_t(i), std::move(prefix));
  }
  s.IncludedFilesIndexed = true;
}

std::wstring ErrorLocation(TUScript& s, const THensuFmt& scope) {
  if (scope.Lines == nullptr) return s.CurrentLoadLine;
  const int32_t line = scope.LineBase + scope.ProgramCounter;
  if (line < 0 || line >= static_cast<int32_t>(s.SourceMap.size())) return s.CurrentLoadLine;
  std::wstring entry = MaskSourceLine(s.SourceMap[line]);
  ReplaceAllInPlace(entry, L"<#_DBL>", L"<#DBL>");
  ReplaceAllInPlace(entry, L"<#_CR>", L"<#CR>");
  ReplaceAllInPlace(entry, L"<#_TAB>", L"<#TAB>");
  const size_t cut = entry.find_first_of(L", ");
  const std::wstring number = entry.substr(0, cut);
  const std::wstring source = cut == std::wstring::npos ? std::wstring() : entry.substr(cut + 1);
  const std::wstring prefix = IncludedFilePrefix(s, scope);
  if (InterpJapanese()) return prefix + number + L"行目: " + source;
  return prefix + L"at line " + number + L": " + source;
}

namespace {

// The box text: "SyntaxError" shown without the number the log keeps.
std::wstring DisplayForm(const std::wstring& report) {
  std::wstring display = report;
  std::wstring upper = display;
  for (wchar_t& c : upper) c = (c >= L'a' && c <= L'z') ? wchar_t(c - 32) : c;
  const size_t tag = upper.find(L"SYNTAXERROR-");
  if (tag == std::wstring::npos) return display;
  size_t p = tag + 11;
  display[p++] = L' ';
  for (int digits = 0; digits < 3 && p < display.size() && display[p] >= L'0' && display[p] <= L'9'; ++digits)
    display[p++] = L' ';
  return std::wstring(Trimmed(display));
}

// Shows the report in the script message box: on the GUI thread directly, from any
// other thread through the hand-over to the GUI thread (a thread whose slot is gone
// shows its real error all the same).
void ShowReport(TUScript& s, THensuFmt& scope, const std::wstring& display) {
  if (!OnGuiThread(s)) {
    try {
      if (s.Hooks.ErrorBoxOnGui) s.Hooks.ErrorBoxOnGui(s, scope, display);
    } catch (const std::exception&) {
      // No GUI thread to show it: the log has it.
    }
    return;
  }
  if (s.Services.ShowMsgBox) s.Services.ShowMsgBox(s, display, 0, -1, -1, 0, false);
}

}  // namespace

bool TakenByTry(TUScript& s, THensuFmt& scope) {
  if (s.Hooks.ErrorToExcept && s.Hooks.ErrorToExcept(s, scope)) return true;
  if (scope.CatchDepth < 1) return false;
  scope.TryRaised = 1;
  if (s.Hooks.FinallyOnLeave) s.Hooks.FinallyOnLeave(s, scope);
  scope.ScopeExited = 1;
  return true;
}

void ReleaseInputLockForReport(TUScript& s, THensuFmt& scope) {
  if (!s.Services.SetInputLock) return;
  if (OnGuiThread(s)) {
    s.Services.SetInputLock(s, false);
    return;
  }
  try {
    if (s.Hooks.InputLockOffOnGui) s.Hooks.InputLockOffOnGui(s, scope);
  } catch (const std::exception&) {
  }
}

void ScriptError(TUScript& s, std::wstring_view message, THensuFmt& scope, bool force,
                 bool catchable) {
  if (StopRequested(s, scope)) return;
  if (s.AbortFlag && !force) return;
  std::wstring text(Trimmed(message));
  scope.TryErrMsg = text;
  scope.TryErrLine = ErrorLocation(s, scope);
  if (catchable && TakenByTry(s, scope)) return;
  // One report per run: of threads failing together only the first is shown; the
  // others stop as the run ends.
  if (!force) {
    uint8_t none = 0;
    if (!s.AbortFlag.compare_exchange_strong(none, kAbortReporting)) return;
  }
  {
    CsGuard lock(s.LastErrorLock);
    s.LastErrorMessage = text;
  }
  ++s.ErrorCount;
  if (text.size() > 255) text = text.substr(0, 255) + L" ...\r";
  const std::wstring report = text + L"\r" + scope.TryErrLine;
  if (s.Hooks.LogSink) {
    std::wstring logLine = report;
    ReplaceAllInPlace(logLine, L"\r", L"  ");
    s.Hooks.LogSink(s, logLine);
  }
  ReleaseInputLockForReport(s, scope);
  if (s.Services.ShowMsgBox || !OnGuiThread(s)) {
    Sleep(20);
    if (s.Hooks.MessagePump) s.Hooks.MessagePump(s, 20);
  }
  ShowReport(s, scope, DisplayForm(report));
  if (ShellOf(s).FromBrowserRecorder() && !s.CheckMode) ShellOf(s).SetExitCode(9);
  s.AbortFlag = 1;
}

void ScriptErrorRaised(TUScript& s, const wchar_t* prefix, const std::exception& e, THensuFmt& scope,
                       bool catchable) {
  ScriptError(s, prefix + RaisedMessage(e), scope, false, catchable);
}

}  // namespace trova
