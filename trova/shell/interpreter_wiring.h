// Connects the interpreter object to the program around it: the builtin subsystems' rows
// of the catalogue, the shell services, the log hook, the preparation pass's services and
// the script message box.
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

// The script message box until the dialog builtins bring their own: a system box with
// the DLGTITLE option or the application title, OK only (buttons 0 or less) or the
// given MB_ button flags.
int32_t ShowPlainScriptMessageBox(TUScript& s, const std::wstring& text, int32_t buttons,
                                  int32_t x, int32_t y);

}  // namespace trova
