// Window geometry in "frmPosition.Ini": one section per form name, values in twips.
#pragma once

#include "kavassist/forms/form.h"

namespace kav::settings {

// Windows open where their design places them: nothing is restored.
inline void LoadFormPosition(forms::Form&) {}
// Height and Width from the file when both are non-zero, else 8677 x 13005 twips.
void LoadFormSize(forms::Form& form);
void SaveFormPosition(forms::Form& form);
void SaveFormSize(forms::Form& form);

// The size LoadFormSize gives for the two stored texts (height, width in twips).
void StoredFormSize(const std::wstring& height, const std::wstring& width, int* outHeight,
                    int* outWidth);

}  // namespace kav::settings
