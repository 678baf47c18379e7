/*
 * Records a script error in its scope, then settles who deals with it: an error handler in the
 * script, or a report that ends the run. The location comes from SourceMap, whose masked entries
 * hold a line number and source text, and an included script's file name is put in front.
 * ScriptError writes message and location before it offers the error to a TRY, and only an untaken
 * error reaches the counter, the log, the box and AbortFlag.
 */
#include "trova/interp/error_report.h"

#include <windows.h>

#include "trova/common/paths.h"
#include "trova/interp/messages.h"
#include "trova/interp/script.h"
#include "trova/interp/text_scan.h"

namespace trova {
namespace {

constexpr wchar_t kSourceMask = 0x5A3C;

void ReplaceAllInPlace(std::wstring& text, std::wstring_view from, std::wstring_view to) {
  for (size_t p = text.find(from); p != std::wstring::npos; p = text.find(from, p + to.size()))
    text.replace(p, from.size(), to);
}

// The file name of the included script that holds the scope, with ": ".
std::wstring IncludedFilePrefix(const TUScript& s, const THensuFmt& scope) {
  // LineBase is clamped to the last entry; with an empty map the start is -1 and the loop is
  // skipped. The walk goes backwards to the nearest procedure header that names a .TQV file:
  // "12,PROCEDURE lib.TQV(a)" gives "lib.TQV: ".
  const int32_t top = std::min<int32_t>(scope.LineBase, int32_t(s.SourceMap.size()) - 1);
  for (int32_t i = top; i >= 0; --i) {
    const std::wstring entry = MaskSourceLine(s.SourceMap[i]);
    const size_t header = entry.find(L",PROCEDURE ");
    if (header == std::wstring::npos || entry.find(L".TQV") == std::wstring::npos) continue;
    const size_t blank = entry.find(L' ', header);
    const size_t paren = entry.find(L'(', blank);
    std::wstring file = entry.substr(blank + 1, paren == std::wstring::npos ? std::wstring::npos
                                                                            : paren - blank - 1);
    if (ExeMode) {
      const size_t slash = file.find_last_of(L"\\/");
      if (slash != std::wstring::npos) file.erase(0, slash + 1);
    }
    return file + L": ";
  }
  return std::wstring();
}

}  // namespace

std::wstring MaskSourceLine(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& c : out) c = static_cast<wchar_t>(c ^ kSourceMask);
  return out;
}

std::wstring ErrorLocation(TUScript& s, const THensuFmt& scope) {
  if (scope.Lines == nullptr) return s.CurrentLoadLine;
  const int32_t line = scope.LineBase + scope.ProgramCounter;
  if (line < 0 || line >= static_cast<int32_t>(s.SourceMap.size())) return s.CurrentLoadLine;
  std::wstring entry = MaskSourceLine(s.SourceMap[line]);
  ReplaceAllInPlace(entry, L"<#_DBL>", L"<#DBL>");
  ReplaceAllInPlace(entry, L"<#_CR>", L"<#CR>");
  ReplaceAllInPlace(entry, L"<#_TAB>", L"<#TAB>");
  // Entry "12,PRINT x" splits into number "12" and source "PRINT x".
  const size_t cut = entry.find_first_of(L", ");
  const std::wstring number = entry.substr(0, cut);
  const std::wstring source = cut == std::wstring::npos ? std::wstring() : entry.substr(cut + 1);
  const std::wstring prefix = IncludedFilePrefix(s, scope);
  if (InterpJapanese()) return prefix + number + L"行目: " + source;
  return prefix + L"at line " + number + L": " + source;
}

std::wstring RaisedMessage(const std::exception& e) {
  if (const auto* raised = dynamic_cast<const ScriptRaise*>(&e)) return raised->message();
  const char* what = e.what();
  std::wstring text;
  while (what && *what) text.push_back(static_cast<unsigned char>(*what++));
  return text;
}

void ScriptError(TUScript& s, std::wstring_view message, THensuFmt& scope, bool force,
                 bool catchable) {
  // A stop in progress silences even a forced error.
  if (s.StopCount > 0) return;
  if (s.AbortFlag && !force) return;
  std::wstring text(Trimmed(message));
  scope.TryErrMsg = text;
  scope.TryErrLine = ErrorLocation(s, scope);
  // The hook has the first say. Failing that, an enclosing TRY gets the raised mark, the pending
  // FINALLY parts run and the scope is flagged as exited; neither way counts the error or sets
  // AbortFlag.
  if (catchable) {
    if (s.Hooks.DispatchErrorToExcept && s.Hooks.DispatchErrorToExcept(s, scope)) return;
    if (scope.CatchDepth >= 1) {
      scope.TryRaised = 1;
      if (s.Hooks.RunPendingFinally) s.Hooks.RunPendingFinally(s, scope);
      scope.ScopeExited = 1;
      return;
    }
  }
  {
    // Held for the assignment alone, so the hooks and the box below run without this lock.
    CsGuard lock(s.LastErrorLock);
    s.LastErrorMessage = text;
  }
  ++s.ErrorCount;
  // TryErrMsg and LastErrorMessage already hold the full text; only the log and the box get the
  // shortened one.
  if (text.size() > 255) text = text.substr(0, 255) + L" ...\r";
  std::wstring report = text + L"\r" + scope.TryErrLine;
  if (s.Hooks.AddLogLine) {
    std::wstring logLine = report;
    ReplaceAllInPlace(logLine, L"\r", L"  ");
    s.Hooks.AddLogLine(s, logLine);
  }
  // The box shows "SyntaxError" without its number; the log keeps it.
  std::wstring display = report;
  std::wstring upper = display;
  for (wchar_t& c : upper) c = (c >= L'a' && c <= L'z') ? wchar_t(c - 32) : c;
  const size_t tag = upper.find(L"SYNTAXERROR-");
  if (tag != std::wstring::npos) {
    // 11 is the length of SYNTAXERROR, so p starts at the hyphen: in "SyntaxError-20" the hyphen
    // and both digits become blanks.
    size_t p = tag + 11;
    display[p++] = L' ';
    for (int digits = 0; digits < 3 && p < display.size() && display[p] >= L'0' && display[p] <= L'9';
         ++digits)
      display[p++] = L' ';
    display.assign(Trimmed(display));
  }
  if (s.Services.SetInputLock) s.Services.SetInputLock(s, false);
  if (s.Services.ShowMsgBox) {
    Sleep(20);
    if (s.Hooks.PumpScriptMessages) s.Hooks.PumpScriptMessages(s, 20);
    s.Services.ShowMsgBox(s, display, 0, -1, -1);
  }
  s.AbortFlag = 1;
}

}  // namespace trova
