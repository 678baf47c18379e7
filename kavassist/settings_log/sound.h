// Notice sounds from the "sound" sub-folder, through multimedia command strings.
#pragma once

#include <string>

namespace kav::settings {

// Stops the sound played last; then, for a non-empty name, plays that file in the background.
// Every error is ignored. Returns 0.
int PlaySoundFile(const std::wstring& fileName);

}  // namespace kav::settings
