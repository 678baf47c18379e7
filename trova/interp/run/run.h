// The interpreter's side of a run, which the play runner brackets: the run entry, the
// global-scope snapshot for repeated runs, and the end of a run.
#pragma once

#include <string>
#include <vector>

namespace trova {

class TUScript;

// Runs the MODULE and CLASS constructors, then the named procedure with the parameters
// as its PARAM_STR; returns when the procedure has ended. Script errors set AbortFlag.
void UScrCall(TUScript& s, const std::wstring& procedureName,
              const std::vector<std::wstring>& parameters);

// The exit code back to 0 and the per-thread builtin state to its start values.
void ResetThreadRecords(TUScript& s);

// save true: keep a copy of the prepared global scope; false: restore it (hash tables
// start empty). Called only when a play repeats.
void SaveRestoreGlobals(TUScript& s, bool save);

// Stops the run's threads and gives back everything the run acquired; flushes the log.
// Called once per play, also when preparation or checking failed.
void EndRun(TUScript& s);

}  // namespace trova
