// A loop whose body only computes numbers (PreparedLineInfo::Quick), run on the GUI
// thread from its plan: the scope's scalars it names are doubles in cells while it runs
// (no one else can see a scope's own variables meanwhile) and go back at its end, its
// arrays are read and written in place, the functions it calls run quickly too.
//
// At a statement it cannot run so (a variable holding no number, an operation that
// would fail, a call that cannot run quickly, an index out of bounds) or when the checks
// before a statement meet a stop, a pause or an abort, the cells go back and the
// executor goes on from that statement: each open block's executor takes the block's
// state from the scope's Resume list. A loop whose values made it stop there is run the
// usual way for the rest of the run.
#pragma once

#include "trova/interp/base/prepared_program.h"

namespace trova {

class TUScript;
struct THensuFmt;
struct TMainTrd;

// The loop at the scope's ProgramCounter, whose line is `line`: true when it ran to its
// end (ProgramCounter on its closing line, as the executor leaves it); false when the
// executor must run it, from its start or from halfway as the scope's Resume says.
bool RunQuickLoop(TUScript& s, TMainTrd& record, THensuFmt& scope, const PreparedLineInfo& line);

}  // namespace trova
