// The speech recognizer of RECOSTATE and DICTATE. It lives on the GUI thread, whose
// message loop delivers its recognition events; script threads reach it through the
// GUI hand-over, and read the recognised text under its own lock.
#pragma once

#include <string>
#include <vector>

namespace trova {

enum class TRecoOutcome { Done, NoRecognizer, GrammarFailed };

struct TRecoResult {
  TRecoOutcome Outcome = TRecoOutcome::Done;
  std::wstring Failure;  // what failed, for GrammarFailed
};

// GUI thread, under SpeechRecoLock: rules and dictation made inactive; with `on` the
// recognizer made when missing, the recognised text emptied and then free dictation
// (dictation) or the grammar of the words made active.
TRecoResult SetRecoState(bool on, bool dictation, const std::vector<std::wstring>& words);

// GUI thread: the recognizer, its context and grammar released.
void ReleaseRecognizer();

// Whether a grammar or dictation is active (any thread).
bool RecognitionActive();

// The last recognised phrase (any thread); Take empties it.
std::wstring PeekRecognizedText();
std::wstring TakeRecognizedText();
void ClearRecognizedText();

// The recognition event: the phrase's full text becomes the recognised text.
void RecoRecognition(const std::wstring& phrase);

}  // namespace trova
