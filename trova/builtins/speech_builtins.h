// SPEAK, RECOSTATE and DICTATE: speech through the platform's voice (on the speech
// thread that owns it) and recognition through its in-process recognizer (on the GUI
// thread).
#pragma once

namespace trova {

class TBuiltinFiller;
class TUScript;

// End of a run: the speech queue emptied and its thread ended (the voice released
// there), the recognizer released (GUI thread).
void StopSpeech(TUScript& s);

void RegisterSpeechBuiltins(TBuiltinFiller& fill);

}  // namespace trova
