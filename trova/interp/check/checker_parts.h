// The operations of the syntax checker as they call each other: statements, names and
// declarations, calls, COM references. Only the checker's own files include this.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "trova/interp/check/checker.h"

namespace trova {

// --- reports (not forced, not catchable) and text cutting
void CheckReport(TUScript& s, const std::wstring& message, THensuFmt& scope);
// The next piece of text cut at ch outside double quotes, brackets and parentheses,
// trimmed; text loses the piece and the delimiter. Empty pieces are kept.
std::wstring CutTopLevelPiece(std::wstring& text, wchar_t ch);
// True when ch occurs outside double quotes, parentheses and brackets.
bool HasTopLevel(std::wstring_view text, wchar_t ch);
// The text of the scope's WITH target ("" when there is none).
std::wstring WithTargetText(const THensuFmt& scope);
// A failure of a check, reported by the innermost handler with its prefix.
[[noreturn]] void CheckFailure(const std::wstring& text);

// --- statements (check_statements.cpp)
void CheckStatement(TUScript& s, THensuFmt& scope);
void CheckCondList(TUScript& s, THensuFmt& scope);
void CheckForTo(TUScript& s, THensuFmt& scope);
void CheckForIn(TUScript& s, THensuFmt& scope);

// --- names and declarations (check_names.cpp)
void CheckDim(TUScript& s, THensuFmt& scope);
void CheckHashtbl(TUScript& s, THensuFmt& scope);
void CheckDeclaredTwice(TUScript& s, const std::wstring& name, THensuFmt& scope);
void CheckDeclare(TUScript& s, THensuFmt& scope, const std::wstring& declaration, bool keep);
void CheckAssignTarget(TUScript& s, const std::wstring& target, THensuFmt& scope);
void CheckVarRef(TUScript& s, const std::wstring& name, THensuFmt& scope);
// The same for a name whose n indexes were checked already: bare is the name without them.
void CheckIndexedVarRef(TUScript& s, const std::wstring& name, const std::wstring& bare, int32_t n,
                        THensuFmt& scope);

// --- calls (check_calls.cpp)
void ChkKB_Call(TUScript& s, const std::wstring& text, THensuFmt& scope, bool threadFlag,
                bool callFlag);
void ChkKB_Main(TUScript& s, const std::wstring& name, THensuFmt& scope, bool callFlag,
                int32_t lastIndex, int32_t headerLine);

// --- COM references (check_com.cpp)
void CheckComArgs(TUScript& s, const std::wstring& args, THensuFmt& scope);
void CheckComRef(TUScript& s, const std::wstring& text, THensuFmt& scope);
void CheckComPut(TUScript& s, const std::wstring& target, THensuFmt& scope);
void CheckComCall(TUScript& s, const std::wstring& text, THensuFmt& scope);

}  // namespace trova
