// The options dialog TFSetset: recording method, recorder options and the play, stop,
// record and tray hotkeys; and LoadOptionsAndHotKeys, which start-up also uses to
// register the hotkeys without showing the dialog.
#pragma once

#include <string>

#include "trova/shell/shell_options.h"

namespace trova {

class TUMain_trova;

// Reads the options (`file` empty: the program's settings file); the stop hotkey becomes
// the main window's stop key, and the play, record and tray hotkeys are registered on it
// (replacing earlier registrations).
TShellOptions LoadOptionsAndHotKeys(TUMain_trova& main, const std::wstring& file = {});

// Shows the dialog modally; the main window's OptionsDialog names it while it is open.
void ShowOptionsDialog(TUMain_trova& main);

}  // namespace trova
