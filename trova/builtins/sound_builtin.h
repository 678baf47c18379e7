// SOUND: plays a sound file, a named Windows sound event or two beeps through the main
// window's hidden media player (an MCI device owned by the GUI thread).
#pragma once

#include <cstdint>
#include <string>

namespace trova {

class TBuiltinFiller;
class TUScript;

// Fills the table of named sound events once per process, from the current user's
// sound schemes: ".Default" events by their own name, others as "APP\EVENT".
void LoadSoundEvents();

// Turns a sound name into a file: 0 an existing file (as given, with "%SYSTEMROOT%"
// replaced, or in the Windows MEDIA folder), 1 a sound event's file, -1 none (the name
// is then left trimmed and upper-cased).
int32_t ResolveSoundName(std::wstring& name);

// Plays on the GUI thread: "BEEP" beeps twice, "" closes the player, anything else is
// opened and played (on the wave output device when device is above 0); with wait the
// call returns when the sound has ended or a stop is asked. A sound that cannot be
// played gives the default beep.
void SoundBuiltin(TUScript& s, std::wstring name, bool wait, int32_t device);

// True, and the player closed, when the player has stopped (GUI thread).
bool SoundStopped();

void RegisterSoundBuiltin(TBuiltinFiller& fill);

}  // namespace trova
