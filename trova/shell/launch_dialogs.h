// The launch menu's dialogs: the launch list TFMigiRun (35 entry buttons and the launch
// hotkey) and the entry editor TFRMkaiso (one entry: a script, or a folder of up to 35
// children).
#pragma once

namespace trova {

class TUMain_trova;

// NRncMnuSetClick: the launch list, modal over the main window; its OK saves the hotkey
// and rebuilds both launch menus.
void ShowLaunchList(TUMain_trova& main);

}  // namespace trova
