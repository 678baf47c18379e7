// TRY ... FINALLY/EXCEPT ... ENDTRY at run time. A TRY is an entry on the scope's
// TryStack; a catchable error is taken by running the pending EXCEPT part right inside
// the report (DispatchErrorToExcept), after which the statements in between see
// ProgramCounter outside their blocks and unwind.
#pragma once

namespace trova {

class TUScript;
struct THensuFmt;

// The TRY, FINALLY or EXCEPT line at ProgramCounter reached by normal execution.
void ExecTryLine(TUScript& s, THensuFmt& scope);

// A BREAK or CONTINUE is about to leave the innermost TRY: its FINALLY part runs now.
void LeaveTryByJump(TUScript& s, THensuFmt& scope);

// The scope is being left (EXIT, EXITEXIT, a stop, an error travelling to the caller):
// every pending FINALLY part runs, innermost first, and TryStack ends empty.
void RunPendingFinally(TUScript& s, THensuFmt& scope);

// A catchable error: the FINALLY parts up to the nearest EXCEPT of the scope run, then
// that EXCEPT part. True when the error was handled.
bool DispatchErrorToExcept(TUScript& s, THensuFmt& scope);

}  // namespace trova
