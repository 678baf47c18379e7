// The syntax checker: walks the prepared program procedure by procedure before a run
// and reports the first error it finds, without executing anything (no assignment,
// builtin, COM member or DLL function is called). It evaluates expressions through
// the normal evaluator in CheckMode, which hands names, members and calls back here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "trova/common/value.h"

namespace trova {

class TUScript;
struct THensuFmt;
struct TInterpHooks;

// Checks every procedure of ProcNames; an error leaves AbortFlag set. Sets CheckMode
// (the run entry and the next preparation clear it). Run on the GUI thread after
// FReLoad, only while AbortFlag is clear.
void CheckProcedures(TUScript& s);

// Points the evaluator's CheckMode hooks at the checker.
void InstallCheckerHooks(TInterpHooks& hooks);

// The text evaluated in the scope (in CheckMode: checked); a Boolean result becomes a
// 32-bit integer of the same value.
void CheckExpr(TUScript& s, std::wstring_view text, THensuFmt& scope, Value& result);

// Splits a name followed by bracketed indexes ([i][j] or [i, j]): each index is passed
// through CheckExpr (really evaluated outside CheckMode, the values dropped); text keeps
// the bare name. Returns the number of indexes, 0 when the text does not end with "]".
int32_t ChkKB_hjgnbukai(TUScript& s, std::wstring& text, THensuFmt& scope);

}  // namespace trova
