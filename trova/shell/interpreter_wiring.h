// Connects the interpreter object to the program around it: the builtin subsystems' rows
// of the catalogue and services, the shell services, the log hook and the preparation
// pass's services.
#pragma once

#include <cstdint>
#include <string>

namespace trova {

class TBuiltinCatalogue;
class TUMain_trova;
class TUScript;

void WireInterpreter(TUScript& s, TUMain_trova& mainWindow);

// Every builtin subsystem fills its rows of the catalogue (the interpreter's own rows are
// filled when it is made).
void RegisterSubsystemBuiltins(TBuiltinCatalogue& catalogue);

}  // namespace trova
