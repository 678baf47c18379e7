// Script error reporting: records the error in the scope (TRY_ERRMSG, TRY_ERRLINE),
// lets an enclosing TRY take it, otherwise logs and shows it and ends the run. The
// report reaches TRY handling, the log and the GUI thread through the interpreter's
// hooks (a script thread's box and input lock are the GUI thread's).
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "trova/interp/base/script_raise.h"

namespace trova {

class TUScript;
struct THensuFmt;

// Reports a runtime error. force: report even while AbortFlag is set. catchable: a
// TRY-EXCEPT may take the error.
void ScriptError(TUScript& s, std::wstring_view message, THensuFmt& scope, bool force,
                 bool catchable);

// ScriptError of prefix + the raised exception's message. Out of line: the block and
// call executors that catch keep its temporaries off their own frames, which deep
// scripts nest.
[[gnu::cold]] void ScriptErrorRaised(TUScript& s, const wchar_t* prefix, const std::exception& e,
                                     THensuFmt& scope, bool catchable);

// With TRY_ERRMSG and TRY_ERRLINE set: the scope's EXCEPT or the caller's takes the
// error (true), as for a catchable report.
bool TakenByTry(TUScript& s, THensuFmt& scope);

// Before a report is shown: the input lock, held by the GUI thread, is released there.
void ReleaseInputLockForReport(TUScript& s, THensuFmt& scope);

// Indexes the include headers of the prepared program for ErrorLocation; called by the
// preparation pass once the program is complete.
void IndexIncludedFiles(TUScript& s);

// The location text of the scope's current line ("at line N: source").
std::wstring ErrorLocation(TUScript& s, const THensuFmt& scope);

}  // namespace trova
