// The builtins that read facts about the system: CPUUSERATE (processor load), KINDOFOS
// (Windows version) and MUSCUR (mouse cursor shape), and the processor-load query the
// main window samples every second.
#pragma once

#include <cstdint>

#include "trova/common/value.h"

namespace trova {

class TBuiltinFiller;
class TUScript;

// Loads "pdh.dll" and its entry points once per process; true when it is loaded.
bool LoadPdh();

// Opens the processor-time query of the run (once); a failure leaves it closed.
void CpuRateOpen(TUScript& s);
// While the query is open: samples it into CpuUseRate (-1 when it cannot be read).
void SampleCpuUseRate(TUScript& s);
// Closes the query (end of a run).
void CpuRateClose(TUScript& s);

// KINDOFOS: 1 64-bit Windows (a Boolean), 2..5 major, minor, build, platform; any other
// kind the OS kind number.
Value KindOfOs(TUScript& s, int64_t kind);

// MUSCUR: the position 1..16 of the cursor shown under the mouse pointer among the
// standard cursors; an unknown cursor gives its handle value (negated when above 0).
int64_t MusCur();

void RegisterSystemQueryBuiltins(TBuiltinFiller& fill);

}  // namespace trova
