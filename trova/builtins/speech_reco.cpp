/*
 * Drives the platform's speech recognizer through automation calls and keeps the last phrase
 * heard. SetRecoState switches off what was active, builds the recognizer on demand and activates
 * dictation or a word grammar; from then on TRecoSink receives the events and stores each phrase.
 * The COM objects stay on the GUI thread. The phrase has its own mutex and the active flag is
 * atomic, so script threads can poll both without touching the recognizer.
 */
#include "trova/builtins/speech_reco.h"

#include <ocidl.h>

#include <atomic>
#include <mutex>

#include "olesite/dispatch_by_id.h"
#include "trova/builtins/dispatch_call.h"
#include "trova/builtins/speech_events.h"
#include "trova/builtins/speech_grammar.h"
#include "trova/common/paths.h"

namespace trova {
namespace {

// The first two are states for CmdSetRuleIdState and DictationSetState, the last two the load
// options of DictationLoad and CmdLoadFromFile.
constexpr int32_t kStateInactive = 0;
constexpr int32_t kStateActive = 1;
constexpr int32_t kLoadStatic = 0;
constexpr int32_t kLoadDynamic = 1;

std::mutex& TextLock() {
  static std::mutex lock;
  return lock;
}
std::wstring& RecognizedText() {
  static std::wstring text;
  return text;
}
// Written by SetRecoState and ReleaseRecognizer, polled by DICTATE from script threads.
std::atomic<bool> g_active{false};

// The phrase of a recognition result: all its elements, with replacements.
std::wstring PhraseText(IDispatch* result) {
  TVariant info;
  // A failed call gives empty text, which DICTATE's loop takes as nothing heard yet.
  if (FAILED(CallMember(result, L"PhraseInfo", DISPATCH_PROPERTYGET, nullptr, 0, info.Out()))) return {};
  ComPtr<IDispatch> phrase = info.Object();
  TVariant text;
  if (!phrase || FAILED(CallMethod(phrase.Get(), L"GetText", text.Out(), TVariant(0), TVariant(-1),
                                   TVariant::Bool(true)))) {
    return {};
  }
  return text.Text();
}

// Receives the recognition context's events on the GUI thread.
class TRecoSink final : public olesite::DispatchById {
 public:
  TRecoSink() : DispatchById(kRecoContextEventsIid) {}
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    // Other events of the interface are acknowledged and ignored. The count check keeps the read
    // of rgvarg[0] within the array.
    if (id != kRecognitionDispId || !params || params->cArgs < 4) return S_OK;
    // The result is the last argument, which automation passes first.
    TVariant result;
    // The arguments belong to the caller, so the copy takes a reference of its own.
    VariantCopy(result.Out(), &params->rgvarg[0]);
    if (ComPtr<IDispatch> object = result.Object()) RecoRecognition(PhraseText(object.Get()));
    return S_OK;
  }
};

// The recognizer with its one context and grammar; GUI thread only.
struct TRecognizer {
  ComPtr<IDispatch> Engine;
  ComPtr<IDispatch> RecoContext;
  ComPtr<IDispatch> RecoGrammar;
  ComPtr<IConnectionPoint> Events;
  DWORD Cookie = 0;
  // Lets DictationLoad run once per recognizer; it is reset when the recognizer goes.
  bool DictationLoaded = false;

  void Release() {
    // Unadvise needs the connection point, so it comes before the resets. The tests make Release
    // valid on a half-built recognizer and when called twice.
    if (Events && Cookie) Events->Unadvise(Cookie);
    Cookie = 0;
    Events.Reset();
    RecoGrammar.Reset();
    RecoContext.Reset();
    Engine.Reset();
    DictationLoaded = false;
  }
};

TRecognizer& Reco() {
  static TRecognizer reco;
  return reco;
}

// The in-process recognizer on the first audio input, its context with our event sink,
// and grammar 0.
bool CreateRecognizer(TRecognizer& r) {
  // Members are filled in as they are made, so after a false return the caller has to call
  // Release.
  if (FAILED(CreateAutomationObject(L"SAPI.SpInprocRecognizer", r.Engine))) return false;
  TVariant inputs;
  TVariant input;
  if (FAILED(CallMethod(r.Engine.Get(), L"GetAudioInputs", inputs.Out()))) return false;
  ComPtr<IDispatch> list = inputs.Object();
  // A machine without an audio input ends here and is reported as having no recognizer.
  if (!list || FAILED(CallMethod(list.Get(), L"Item", input.Out(), TVariant(0)))) return false;
  // AudioInput takes an object, hence the put by reference.
  if (FAILED(CallMember(r.Engine.Get(), L"AudioInput", DISPATCH_PROPERTYPUTREF, &input.get(), 1, nullptr))) {
    return false;
  }
  TVariant context;
  if (FAILED(CallMethod(r.Engine.Get(), L"CreateRecoContext", context.Out()))) return false;
  r.RecoContext = context.Object();
  if (!r.RecoContext) return false;
  ComPtr<IConnectionPointContainer> points;
  if (FAILED(r.RecoContext->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(points.ReleaseAndGetAddressOf()))) ||
      FAILED(points->FindConnectionPoint(kRecoContextEventsIid, r.Events.ReleaseAndGetAddressOf()))) {
    return false;
  }
  ComPtr<IDispatch> sink;
  // Attach takes over the new object's first reference without adding one; Advise holds its own,
  // which keeps the sink alive after this function.
  sink.Attach(new TRecoSink());
  if (FAILED(r.Events->Advise(sink.Get(), &r.Cookie))) return false;
  TVariant grammar;
  if (FAILED(CallMethod(r.RecoContext.Get(), L"CreateGrammar", grammar.Out(), TVariant(0)))) return false;
  // Made last, so a non-null RecoGrammar tells SetRecoState that the whole recognizer is in place.
  r.RecoGrammar = grammar.Object();
  return static_cast<bool>(r.RecoGrammar);
}

TRecoResult Failed(HRESULT hr) { return {TRecoOutcome::GrammarFailed, ComFailureText(hr)}; }

TRecoResult ActivateDictation(TRecognizer& r) {
  if (!r.DictationLoaded) {
    if (HRESULT hr = CallMethod(r.RecoGrammar.Get(), L"DictationLoad", nullptr, TVariant(std::wstring()),
                                TVariant(kLoadStatic));
        FAILED(hr)) {
      return Failed(hr);
    }
    // Set only after success, so a failed load is tried again at the next call.
    r.DictationLoaded = true;
  }
  if (HRESULT hr = CallMethod(r.RecoGrammar.Get(), L"DictationSetState", nullptr, TVariant(kStateActive)); FAILED(hr)) {
    return Failed(hr);
  }
  return {};
}

TRecoResult ActivateWords(TRecognizer& r, const std::vector<std::wstring>& words) {
  TGrammarFile file = WriteGrammarFile(GetTempDirStr(), BuildWordGrammar(words));
  if (file.Path().empty()) return {TRecoOutcome::GrammarFailed, L"The grammar file cannot be written"};
  const HRESULT loaded =
      CallMethod(r.RecoGrammar.Get(), L"CmdLoadFromFile", nullptr, TVariant(file.Path()), TVariant(kLoadDynamic));
  // Deleted as soon as the load has returned, whether or not it succeeded.
  file.Release();
  if (FAILED(loaded)) return Failed(loaded);
  // The rule is written with a name and no id; id 0 addresses the top-level rules together.
  if (HRESULT hr = CallMethod(r.RecoGrammar.Get(), L"CmdSetRuleIdState", nullptr, TVariant(0), TVariant(kStateActive));
      FAILED(hr)) {
    return Failed(hr);
  }
  return {};
}

}  // namespace

TRecoResult SetRecoState(bool on, bool dictation, const std::vector<std::wstring>& words) {
  TRecognizer& r = Reco();
  if (r.RecoGrammar) {
    // Cleared before the calls below, so pollers see recognition as off while the state changes.
    // Their results are ignored, since either kind may never have been loaded.
    g_active = false;
    CallMethod(r.RecoGrammar.Get(), L"CmdSetRuleIdState", nullptr, TVariant(0), TVariant(kStateInactive));
    CallMethod(r.RecoGrammar.Get(), L"DictationSetState", nullptr, TVariant(kStateInactive));
  }
  // Switching off keeps the recognizer, and the next activation reuses it.
  if (!on) return {};
  if (!r.RecoGrammar && !CreateRecognizer(r)) {
    // Drops the half-built objects, so the next call starts from nothing.
    r.Release();
    return {TRecoOutcome::NoRecognizer, {}};
  }
  // Emptied before activation, so that a phrase of the previous grammar is not taken for a new
  // one.
  ClearRecognizedText();
  TRecoResult result = dictation ? ActivateDictation(r) : ActivateWords(r, words);
  g_active = result.Outcome == TRecoOutcome::Done;
  return result;
}

void ReleaseRecognizer() {
  g_active = false;
  Reco().Release();
  // Comes after the release, so a phrase stored up to then is dropped as well.
  ClearRecognizedText();
}

bool RecognitionActive() { return g_active; }

std::wstring PeekRecognizedText() {
  std::lock_guard<std::mutex> guard(TextLock());
  return RecognizedText();
}

std::wstring TakeRecognizedText() {
  std::lock_guard<std::mutex> guard(TextLock());
  // Read and emptied under one lock: a phrase arriving between two separate steps would be lost.
  return std::exchange(RecognizedText(), std::wstring());
}

void ClearRecognizedText() {
  std::lock_guard<std::mutex> guard(TextLock());
  RecognizedText().clear();
}

void RecoRecognition(const std::wstring& phrase) {
  std::lock_guard<std::mutex> guard(TextLock());
  // Replaces the previous phrase, so one that was not fetched in time is gone.
  RecognizedText() = phrase;
}

}  // namespace trova
