// The checker's driver: one check scope reused for every procedure; the procedure's
// lines are collected (load-time errors and a missing FEND reported), its header's
// parameters declared, and its body checked line by line.
#include "trova/interp/check/checker.h"

#include <exception>

#include "trova/common/namemaps.h"
#include "trova/common/tokens.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/check/checker_parts.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/host/error_report.h"

namespace trova {

void CheckReport(TUScript& s, const std::wstring& message, THensuFmt& scope) {
  ScriptError(s, message, scope, false, false);
}

std::wstring CutTopLevelPiece(std::wstring& text, wchar_t ch) {
  const wchar_t delims[2] = {ch, 0};
  return std::wstring(Trimmed(CutToken(text, delims, false, true, true, true)));
}

bool HasTopLevel(std::wstring_view text, wchar_t ch) {
  const wchar_t delims[2] = {ch, 0};
  return FindTopLevel(text, delims, true, true, true) != kNotFound;
}

std::wstring WithTargetText(const THensuFmt& scope) {
  return scope.WithTarget.isEmpty() ? std::wstring() : ToText(scope.WithTarget);
}

void CheckFailure(const std::wstring& text) { throw ScriptRaise(text); }

namespace {

// A member expression met inside an expression: a failure of its check is the
// expression's own error.
void CheckComRefHook(TUScript& s, const std::wstring& text, THensuFmt& scope) {
  try {
    CheckComRef(s, text, scope);
  } catch (const std::exception&) {
    ScriptError(s, Msg(L"expression is wrong. or a type isn't correct.", L"式がおかしい or 型が合っていない"),
                scope, false, true);
  }
}

// Each procedure starts in a fresh scope; only its name list object is kept.
void ResetCheckScope(TUScript& s, THensuFmt& scope) {
  s.CheckVarFlags.clear();
  InitScope(scope);
  FreeScopeHashTables(scope);
  scope.WithStack.clear();
  scope.ModuleName.clear();
  scope.VarNames->Clear();
  scope.VarValues.clear();
  scope.VarBounds.clear();
  scope.Lines = nullptr;
  scope.LineCount = 0;
}

// Points the scope at the procedure's lines from its header to its FEND. False when a
// load-time error line or the end of the program (without FEND) was reported.
bool CollectLines(TUScript& s, THensuFmt& scope, const std::wstring& name) {
  const int32_t header = scope.LineBase;
  const int32_t last = static_cast<int32_t>(s.PreparedLines.size()) - 1;
  const std::vector<int32_t>& kinds = s.ThreadRecords[0].LineKinds;
  scope.Lines = s.PreparedLines.data() + header;
  for (int32_t i = header; i <= last; ++i) {
    scope.ProgramCounter = i - header;
    scope.LineCount = scope.ProgramCounter + 1;
    const std::wstring& line = s.PreparedLines[i];
    if (IsLoadErrorLine(line)) {
      CheckReport(s, line.substr(ScriptErrorMarker.size()), scope);
      return false;
    }
    // A header never is a FEND; the entry that stands for a module's faulty line points
    // at the line before it, which may be the FEND of the previous procedure.
    if (i > header && i < static_cast<int32_t>(kinds.size()) && kinds[i] == kKindFend) return true;
    if (i == last) {
      CheckReport(s, InterpJapanese() ? L"関数: " + name + L" の FEND 文がありません"
                                      : L"FEND There is no sentence: " + name,
                  scope);
      return false;
    }
  }
  return false;
}

// Declares the header's parameters in the scope (reports located at the header line).
void CheckHeaderParameters(TUScript& s, THensuFmt& scope) {
  scope.ProgramCounter = 0;
  std::wstring params = scope.Lines[0];
  CutAtChar(params, L'(', false);
  if (!params.empty()) {
    if (params.back() != L')') {
      CheckReport(s, L"SyntaxError-125", scope);
      return;
    }
    params.pop_back();
  }
  while (!s.AbortFlag) {
    wchar_t delim = 0;
    std::wstring piece(Trimmed(CutTokenDelim(params, L"(,)", delim, false, false, false, true)));
    if (piece.empty()) {
      if (delim != 0) CheckReport(s, L"SyntaxError-126", scope);
      return;
    }
    if (delim == L',' && Trimmed(params).empty()) {
      CheckReport(s, L"SyntaxError-126", scope);
      return;
    }
    if (piece.size() > 4 && piece.compare(0, 4, L"VAR ") == 0)
      piece.assign(Trimmed(std::wstring_view(piece).substr(4, 99)));
    const size_t eq = piece.find(L'=');
    if (eq != std::wstring::npos && eq >= 1) piece.assign(Trimmed(std::wstring_view(piece).substr(0, eq)));
    for (size_t p = piece.find(L"[]"); p != std::wstring::npos; p = piece.find(L"[]", p + 3))
      piece.replace(p, 2, L"[1]");
    CheckDeclare(s, scope, piece, false);
  }
}

bool IsLoopOpener(int32_t kind) {
  return kind == kKindForTo || kind == kKindForIn || kind == kKindWhile || kind == kKindRepeat;
}

bool IsLoopCloser(int32_t kind) {
  return kind == kKindNext || kind == kKindWend || kind == kKindUntil;
}

bool IsUncheckedKind(int32_t kind) {
  switch (kind) {
    case kKindEndIf: case kKindElse: case kKindNext: case kKindWend: case kKindRepeat:
    case kKindSelEnd: case kKindDefault: case kKindTry: case kKindFinally: case kKindExcept:
    case kKindEndTry: case kKindNop:
      return true;
    default:
      return false;
  }
}

// Checks the procedure's lines after its header.
void ChkKB_Koubun(TUScript& s, THensuFmt& scope) {
  scope.CheckLoopDepth = 0;
  const std::vector<int32_t>& kinds = s.ThreadRecords[0].LineKinds;
  try {
    for (scope.ProgramCounter = 1; scope.ProgramCounter < scope.LineCount && !s.AbortFlag;
         ++scope.ProgramCounter) {
      const size_t line = static_cast<size_t>(scope.LineBase + scope.ProgramCounter);
      const int32_t kind = line < kinds.size() ? kinds[line] : kKindPlain;
      if (IsLoopOpener(kind)) ++scope.CheckLoopDepth;
      else if (IsLoopCloser(kind)) --scope.CheckLoopDepth;
      switch (kind) {
        case kKindForTo: CheckForTo(s, scope); break;
        case kKindForIn: CheckForIn(s, scope); break;
        case kKindIfb: case kKindSelect: case kKindCase: case kKindWhile: case kKindUntil:
          CheckCondList(s, scope);
          break;
        default:
          if (!IsUncheckedKind(kind)) CheckStatement(s, scope);
          break;
      }
    }
  } catch (const std::exception& e) {
    CheckReport(s, L"ChkKB_Koubun:" + RaisedMessage(e), scope);
  }
}

}  // namespace

void InstallCheckerHooks(TInterpHooks& hooks) {
  hooks.CheckNameRef = &CheckVarRef;
  hooks.CheckIndexedNameRef = &CheckIndexedVarRef;
  hooks.CheckComPath = &CheckComRefHook;
  hooks.CheckCall = &ChkKB_Call;
}

void CheckProcedures(TUScript& s) {
  InstallCheckerHooks(s.Hooks);
  s.CheckMode = 1;
  THensuFmt scope;
  scope.VarNames = std::make_unique<TUHashedStrList>(true);
  const int32_t count = s.ProcNames->Count();
  for (int32_t k = 0; k < count && !s.AbortFlag; ++k) {
    ResetCheckScope(s, scope);
    CheckDeclare(s, scope, L"PARAM_STR[0]", false);
    CheckDeclare(s, scope, L"RESULT", false);
    const std::wstring name = s.ProcNames->Names(k);
    std::wstring module;
    int32_t kind = 0;
    const int32_t header =
        FindProcedure(s, name, kProcFunction | kProcProcedure, kind, scope, module, false);
    if (header < 0 || header >= static_cast<int32_t>(s.PreparedLines.size())) continue;
    scope.LineBase = header;
    scope.ModuleName = module;
    if (!CollectLines(s, scope, name)) break;
    CheckHeaderParameters(s, scope);
    if (s.AbortFlag) break;
    ChkKB_Koubun(s, scope);
  }
  FreeScopeHashTables(scope);
}

}  // namespace trova
