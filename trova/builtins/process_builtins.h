// The builtins that start programs and shell commands: EXEC, DOSCMD and POWERSHELL.
#pragma once

namespace trova {

class TBuiltinFiller;

// Fills the rows of this family.
void RegisterProcessBuiltins(TBuiltinFiller& fill);

}  // namespace trova
