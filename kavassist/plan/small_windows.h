// The small windows of the application shell: the second-start notice, the version window and
// the manual chooser (dialogs of the executable's resources).
#pragma once

#include <windows.h>

namespace kav::plan {

// Shows the notice modally; it closes by itself after 6000 ms or on OK.
void ShowOverLapping();
// Shows the version window, not modal (one at a time).
void ShowAbout(HWND owner);
// Loads the manual chooser: with no manual it shows nothing, with one it opens it, with more
// it lets the user choose.
void LoadDocumentChooser(HWND owner);

}  // namespace kav::plan
