// The abort question: an error after which the user may go on.
#pragma once

#include <string_view>

namespace trova {

class TUScript;
struct THensuFmt;

// Reports an error after which the user may go on: a TRY takes it as ScriptError would;
// otherwise a box (on the GUI thread, also for a script thread) asks whether to abort
// (inside TRY-FINALLY it only shows the message and ends the run).
void AskAbort(TUScript& s, std::wstring_view message, THensuFmt& scope);

}  // namespace trova
