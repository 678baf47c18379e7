// Values of the names a script uses without declaring them: the predefined constants
// and live system numbers (G_MOUSE_X ...), and the GET_ folder and window names.
#pragma once

#include <string>

namespace trova {

class TUScript;

// Result of PredefinedNumber for a name that is none.
constexpr double kNotPredefined = -888888;

// name: upper case. The constant's value or the system number; kNotPredefined else.
double PredefinedNumber(const TUScript& s, const std::wstring& name);

// name: upper case. The GET_ folder or special-window text, "__EMPTYPARAM__" for
// EMPTYPARAM; empty for any other name.
std::wstring GetFolderOrSpecialName(const TUScript& s, const std::wstring& name);

}  // namespace trova
