// The builtins that wait, give the time, show or hide the print and stop windows, draw
// random numbers, evaluate script text built at run time and set the floating-point
// control word: SLEEP, GETTIME, LOGPRINT, STOPFORM, RANDOM, EVAL and SET8087CW. The wait
// itself (SleepBuiltin) lives in the interpreter, where the window builtins reach it too.
#pragma once

namespace trova {

class TBuiltinFiller;

// Fills the rows of this family.
void RegisterWaitTimeBuiltins(TBuiltinFiller& fill);

}  // namespace trova
