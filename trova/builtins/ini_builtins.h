// READINI, WRITEINI and DELETEINI: the script's INI files, kept by the program's own INI
// reader and writer. Without a file name a script uses the INI file named like itself in
// the current folder (in exe mode: the program's own settings file).
#pragma once

#include <string>

namespace trova {

class TBuiltinFiller;
class TUScript;

// The file the INI builtins use for a script's file argument: empty gives the main
// window's caption with ".INI" (or, in exe mode, stays empty); a name without any "."
// gets ".INI".
std::wstring ScriptIniFile(const TUScript& s, const std::wstring& file);

// Fills the rows of READINI, WRITEINI and DELETEINI.
void RegisterIniBuiltins(TBuiltinFiller& fill);

}  // namespace trova
