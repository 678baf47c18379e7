/*
 * Connects the script words for speaking and for recognising speech to the speech thread and the
 * recognizer. A SPEAK call finds or starts the one process-wide speech thread, then either queues
 * its text there or hands it over and waits. RECOSTATE runs its change of state on the GUI thread,
 * and DICTATE polls the phrase that recognition leaves behind. The waiting loops pump script
 * messages and check for a stop request, so a script can still be ended. StopSpeech takes down the
 * voice first and then the recognizer.
 */
#include "trova/builtins/speech_builtins.h"

#include <windows.h>

#include <cwchar>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "trova/builtins/speech_grammar.h"
#include "trova/builtins/speech_reco.h"
#include "trova/builtins/speech_voice.h"
#include "trova/common/ini.h"
#include "trova/common/paths.h"
#include "trova/common/strconv.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/script_raise.h"
#include "trova/interp/core/builtin_args_record.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/eval/array_access.h"
#include "trova/interp/host/error_report.h"
#include "trova/interp/host/message_service.h"
#include "trova/interp/threads/thread_sync.h"

namespace trova {
namespace {

// Lock guards only the pointer. Callers copy the shared_ptr and use it unlocked, so a speech
// thread that is replaced or stopped meanwhile lives until its last user lets go.
struct TSpeechQueue {
  std::mutex Lock;
  std::shared_ptr<TTuSpeak> Thread;
};

TSpeechQueue& SpeechQueue() {
  static TSpeechQueue queue;
  return queue;
}

// The flags every SPEAK starts from: the settings' "VoiceMode", asynchronous when empty.
int32_t BaseSpeakFlags() {
  // Read once, at the first SPEAK of the process; a later change of the setting has no effect
  // until a restart.
  static const int32_t flags = [] {
    const std::wstring value = ReadIniString(L"SET", L"VoiceMode", GetIniPath(L""));
    const std::wstring_view text = TrimView(value);
    // Text that does not begin with a number parses as 0, which leaves the asynchronous flag
    // unset.
    return text.empty() ? kSpeakAsync : static_cast<int32_t>(std::wcstol(std::wstring(text).c_str(), nullptr, 10));
  }();
  return flags;
}

// The speech thread with its voice, started when missing or ended; nullptr without a voice.
std::shared_ptr<TTuSpeak> SpeechThread(TUScript& s) {
  TSpeechQueue& queue = SpeechQueue();
  std::lock_guard<std::mutex> guard(queue.Lock);
  // Created under the lock, so two callers cannot each start a thread. One that ended with an
  // aborted script is replaced here.
  if (!queue.Thread || !queue.Thread->Alive()) queue.Thread = TTuSpeak::Create(s, s.OptionFlags.OnlySapi != 0);
  return queue.Thread;
}

void SpeakBuiltin(TUScript& s, int32_t count, bool async, int32_t flags, const std::wstring& text, THensuFmt& scope) {
  const std::shared_ptr<TTuSpeak> speech = SpeechThread(s);
  if (!speech) {
    ScriptError(s, Msg(L"It doesn't have SAPI", L"SAPIが存在しません"), scope, false, true);
    return;
  }
  // SPEAK without arguments drops the texts still queued; what the voice has already been given
  // goes on.
  if (count == 0) {
    speech->Clear();
    return;
  }
  if (async) {
    speech->Add(text, flags);
    return;
  }
  // Earlier queued texts are handed to the voice before this one, because the thread prefers
  // synchronous jobs to queued ones.
  while (speech->IsBusy()) {
    if (StopRequested(s, scope)) return;
    Sleep(40);
    PumpScriptMessages(s, 10);
  }
  const std::shared_ptr<TTuSpeak::TSyncJob> job = speech->SpeakSync(text, flags);
  // Alive is tested too: a job handed over after the thread's final sweep would never be marked
  // done.
  while (!job->Done && speech->Alive()) {
    if (StopRequested(s, scope)) {
      job->Cancelled = true;
      return;
    }
    Sleep(10);
    PumpScriptMessages(s, 10);
  }
}

void SpeakHandler(TUScript& s, const TBuiltinArgs& args, Value&, THensuFmt& scope) {
  // The third argument only adds the purge bit: with "VoiceMode" empty, a non-zero value gives 1 |
  // 2 = 3.
  const int32_t flags = BaseSpeakFlags() | (args.Int(2) != 0 ? kSpeakPurge : 0);
  SpeakBuiltin(s, args.Count, args.Int(1) != 0, flags, args.Text(0), scope);
}

const wchar_t* NoRecognizerMessage() { return Msg(L"It doesn't have SAPI", L"SAPIが存在しないか or 初期化エラー"); }

void RecoStateHandler(TUScript& s, const TBuiltinArgs& args, Value&, THensuFmt& scope) {
  const bool on = args.Int(0) != 0;
  const bool dictation = args.Count <= 1;
  std::vector<std::wstring> words;
  if (on && !dictation) {
    ExpandArgsToList(s, words, args, 1, args.Count, false, scope);
    // An error while expanding the words leaves the recognizer's state as it was.
    if (s.AbortFlag) return;
    words = CleanGrammarWords(words);
  }
  // The lock is taken on the GUI thread, inside the handed-over work.
  const TRecoResult outcome = SyncGuiCall(s, scope, TGuiWork::SpeechReco, [&] {
    CsGuard lock(s.SpeechRecoLock);
    return SetRecoState(on, dictation, words);
  });
  if (outcome.Outcome == TRecoOutcome::NoRecognizer) {
    ScriptError(s, NoRecognizerMessage(), scope, false, true);
  } else if (outcome.Outcome == TRecoOutcome::GrammarFailed) {
    throw ScriptRaise(outcome.Failure);
  }
}

void DictateHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope) {
  const bool wait = args.Count == 0 || args.Int(0) != 0;
  if (!wait) {
    Sleep(10);
    PumpScriptMessages(s, 10);
    // Taking empties the text, so a phrase is returned once; with nothing heard the result is an
    // empty string.
    result = Value::Str(TakeRecognizedText());
    return;
  }
  // Without an active grammar nothing can ever be recognised: say so instead of waiting.
  if (!RecognitionActive()) {
    ScriptError(s, NoRecognizerMessage(), scope, false, true);
    return;
  }
  // A phrase heard before this call must not end the wait.
  ClearRecognizedText();
  for (;;) {
    if (StopRequested(s, scope)) return;
    Sleep(10);
    PumpScriptMessages(s, 10);
    std::wstring text = PeekRecognizedText();
    if (!text.empty()) {
      result = Value::Str(std::move(text));
      return;
    }
    // Recognition can be switched off during the wait, which would otherwise go on until a stop
    // request.
    if (!RecognitionActive()) {
      ScriptError(s, NoRecognizerMessage(), scope, false, true);
      return;
    }
  }
}

}  // namespace

void StopSpeech(TUScript& s) {
  std::shared_ptr<TTuSpeak> thread;
  {
    TSpeechQueue& queue = SpeechQueue();
    std::lock_guard<std::mutex> guard(queue.Lock);
    // Moved out under the lock but destroyed after it, so joining the thread does not block other
    // users of the queue.
    thread = std::move(queue.Thread);
  }
  if (thread) thread->Clear();
  thread.reset();  // the thread ends and releases the voice
  CsGuard lock(s.SpeechRecoLock);
  ReleaseRecognizer();
}

void RegisterSpeechBuiltins(TBuiltinFiller& fill) {
  fill.Fill(L"SPEAK", &SpeakHandler);
  fill.Fill(L"RECOSTATE", &RecoStateHandler);
  fill.Fill(L"DICTATE", &DictateHandler);
}

}  // namespace trova
