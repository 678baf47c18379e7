// The script dialogs: MSGBOX, INPUT, SLCTBOX, POPUPMENU and FUKIDASI/BALLOON.
#pragma once

namespace trova {

class TBuiltinFiller;
struct TScriptServices;

// Fills the rows of this family.
void RegisterDialogBuiltins(TBuiltinFiller& fill);

// The message box for the interpreter's reports, and what the end of a run frees.
void WireDialogServices(TScriptServices& services);

}  // namespace trova
