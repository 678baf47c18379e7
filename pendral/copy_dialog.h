// The version window `copy`, shown modally from the help menu.
#pragma once

#include <windows.h>

#include "pendral/twips.h"

namespace pendral {

void ShowCopyDialog(HINSTANCE instance, HWND owner, const Twips& twips);

}  // namespace pendral
