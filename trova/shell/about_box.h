// The About box TFVer: version and build date, the maker's home page, and the check
// for a newer version on the maker's web server.
#pragma once

#include <string>

namespace trova {

class TUMain_trova;

// Shows the box modally; the main window's AboutDialog names it while it is open.
void ShowAboutBox(TUMain_trova& main);

// "Trova Pro 5.1.1.0": the product caption and the program's version.
std::wstring AboutCaption();

}  // namespace trova
