// The statement executor: runs one prepared line of a scope. Block statements run
// their bodies by calling ExecLine again, so nesting of blocks is nesting of calls.
#pragma once

#include <cstdint>
#include <string>

#include "trova/common/value.h"

namespace trova {

class TUScript;
struct THensuFmt;
struct PreparedLineInfo;

// Executes the line at the scope's ProgramCounter and moves ProgramCounter on by one
// (also when the statement failed). Does nothing, and returns false, when the scope may
// not run now: it was left, a BREAK or CONTINUE is pending, the run was aborted or
// stopped. Errors are reported through ScriptError, never raised.
bool ExecLine(TUScript& s, THensuFmt& scope);

// Before a loop's next pass: what ExecLine does before a statement (the message service,
// the pauses, the stop requests), so that a loop with an empty body stays responsive and
// stoppable. False when the loop must leave (the scope was left, the run aborted).
bool NextLoopPass(TUScript& s, THensuFmt& scope);

// WITH and ENDWITH at ProgramCounter (ProgramCounter does not move).
void ExecWith(TUScript& s, THensuFmt& scope);

// An assignment text (target "=" expression) in the scope, as EVAL runs it.
void ExecAssignmentText(TUScript& s, const std::wstring& text, THensuFmt& scope);

// The condition test of IFB, ELSEIF, WHILE and UNTIL: the value compared with the
// integer 0; raises ConversionError for a value that cannot be compared.
bool ConditionIsTrue(const Value& value);

// The parsed form of the line at the scope's ProgramCounter.
const PreparedLineInfo& CurrentLineInfo(const TUScript& s, const THensuFmt& scope);

// The statement kind of a global line as the calling thread's record knows it.
int32_t LineKindOf(const TUScript& s, const THensuFmt& scope, int32_t globalLine);

}  // namespace trova
