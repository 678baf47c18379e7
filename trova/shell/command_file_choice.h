// The file chooser of the launch entry editor and the schedule table: the open dialog
// with its run count, placed at the dialog's corner.
#pragma once

#include <windows.h>

#include <string>

namespace trova {

class TUMain_trova;

// The chosen file, followed by " -R" and the run count when it is above 1; empty when
// cancelled or when the file does not exist ("FILE Not Found :" is shown then).
std::wstring ChooseCommandFile(TUMain_trova& main, HWND dialog);

}  // namespace trova
