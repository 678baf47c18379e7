// Values of the names a script uses without declaring them: the predefined constants
// and live system numbers (G_MOUSE_X ...); the GET_ folder and window names come from
// core/folder_names.h.
#pragma once

#include <string>

#include "trova/interp/core/folder_names.h"

namespace trova {

class TUScript;

// Result of PredefinedNumber for a name that is none.
constexpr double kNotPredefined = -888888;

// name: upper case. The constant's value or the system number; kNotPredefined else.
double PredefinedNumber(const TUScript& s, const std::wstring& name);

}  // namespace trova
