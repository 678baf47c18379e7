/*
 * Plays a speech recognizer that "hears" what a test writes to a file. The client sets an audio
 * input on the recognizer, creates a context from it, a grammar from the context, and then loads
 * and activates dictation or a word list. A timer polls the phrase file and offers each phrase to
 * the live contexts; one whose grammar allows it calls its event sinks with a result object that
 * leads to the text. The grammar writes its settings into state kept by the context, which is
 * where they are checked.
 */
#include "fake_recognizer.h"

#include <ocidl.h>
#include <olectl.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fake_dispatch.h"
#include "fake_grammar_file.h"
#include "trova/builtins/speech_events.h"

namespace speechdouble {
namespace {

// What the context's one grammar allows; shared by the context and its grammar.
struct GrammarState {
  bool dictationLoaded = false;
  bool dictationActive = false;
  bool rulesActive = false;
  std::vector<std::wstring> words;

  // Active dictation accepts any phrase. Otherwise the rules must be active and the whole phrase
  // must equal a word, ignoring case: with the word "Open", "open" is heard and "open file" is
  // not.
  bool Allows(const std::wstring& phrase) const {
    if (dictationActive) return true;
    if (!rulesActive) return false;
    return std::any_of(words.begin(), words.end(),
                       [&](const std::wstring& word) { return _wcsicmp(word.c_str(), phrase.c_str()) == 0; });
  }
};

// The new string belongs to the caller, who frees it by clearing the variant.
void ReturnText(VARIANT* result, const std::wstring& text) {
  if (!result) return;
  VariantInit(result);
  result->vt = VT_BSTR;
  result->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// --- the result of one recognition and its phrase

const wchar_t* const kPhraseMembers[] = {L"GetText"};

class FakePhraseInfo final : public FakeDispatch {
 public:
  explicit FakePhraseInfo(std::wstring text) : FakeDispatch(kPhraseMembers, 1), text_(std::move(text)) {}

 protected:
  // The id needs no check: Invoke has refused anything but 1, the one name in the list.
  HRESULT Call(DISPID, WORD, DISPPARAMS*, VARIANT* result) override {
    ReturnText(result, text_);
    return S_OK;
  }

 private:
  std::wstring text_;
};

const wchar_t* const kResultMembers[] = {L"PhraseInfo"};

class FakeResult final : public FakeDispatch {
 public:
  explicit FakeResult(std::wstring text) : FakeDispatch(kResultMembers, 1), text_(std::move(text)) {}

 protected:
  HRESULT Call(DISPID, WORD, DISPPARAMS*, VARIANT* result) override {
    ReturnObject(result, new FakePhraseInfo(text_));
    return S_OK;
  }

 private:
  std::wstring text_;
};

// --- the grammar

const wchar_t* const kGrammarMembers[] = {L"DictationLoad", L"DictationSetState", L"CmdLoadFromFile",
                                          L"CmdSetRuleIdState"};
// These follow the order of kGrammarMembers, since an id is the index plus 1: CmdLoadFromFile,
// third in the list, is 3. A name added in the middle shifts both, and the count given to
// FakeDispatch must grow with it.
enum : DISPID { kDictationLoad = 1, kDictationSetState, kCmdLoadFromFile, kCmdSetRuleIdState };

// Keeps no settings of its own. Every grammar made from one context writes to the same state, so a
// second grammar changes what the first one set.
class FakeGrammar final : public FakeDispatch {
 public:
  FakeGrammar(IUnknown* owner, GrammarState& state) : FakeDispatch(kGrammarMembers, 4), owner_(owner), state_(state) {
    // state_ lies inside the context, so the context must not go away before the grammar.
    owner_->AddRef();
  }
  ~FakeGrammar() override { owner_->Release(); }

 protected:
  HRESULT Call(DISPID id, WORD, DISPPARAMS* params, VARIANT*) override {
    switch (id) {
      case kDictationLoad:
        state_.dictationLoaded = true;
        return S_OK;
      case kDictationSetState:
        // Dictation has to be loaded before it is switched on or off.
        if (!state_.dictationLoaded) return E_UNEXPECTED;
        state_.dictationActive = ArgInt(params, 0, 0) != 0;
        return S_OK;
      case kCmdLoadFromFile: {
        // Read into a local list, so a file that is refused leaves the earlier words and their
        // activation as they were.
        std::vector<std::wstring> words;
        if (!ReadWordGrammar(ArgText(params, 0), words)) return E_INVALIDARG;
        state_.words = std::move(words);
        // A new word list starts inactive; the client must activate the rules after loading, not
        // before.
        state_.rulesActive = false;
        return S_OK;
      }
      default:  // kCmdSetRuleIdState: rule 0 stands for every top-level rule
        // Argument 0, the rule id, is not read; argument 1 is the new state, and a missing one
        // counts as off.
        state_.rulesActive = ArgInt(params, 1, 0) != 0;
        return S_OK;
    }
  }

 private:
  IUnknown* owner_;  // the context, kept alive while its grammar is
  GrammarState& state_;
};

// --- the recognition context, the source of the events

const wchar_t* const kContextMembers[] = {L"CreateGrammar"};

// One object serves as context, connection point container and connection point. Each base brings
// its own IUnknown, so the three methods are forwarded to FakeDispatch and share a single
// reference count.
class FakeContext final : public FakeDispatch, public IConnectionPointContainer, public IConnectionPoint {
 public:
  FakeContext() : FakeDispatch(kContextMembers, 1) {
    Live().push_back(this);
    // Without a window the timer calls Tick from the message loop of the thread that set it, so
    // that thread must dispatch messages for a phrase to be heard.
    if (Live().size() == 1) timer_ = SetTimer(nullptr, 0, 50, &Tick);
  }
  ~FakeContext() override {
    std::erase(Live(), this);
    if (Live().empty() && timer_) KillTimer(nullptr, timer_);
    // Releases the sinks that were not unadvised.
    for (IDispatch* sink : sinks_) {
      if (sink) sink->Release();
    }
  }

  STDMETHODIMP QueryInterface(REFIID riid, void** object) override { return FakeDispatch::QueryInterface(riid, object); }
  STDMETHODIMP_(ULONG) AddRef() override { return FakeDispatch::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return FakeDispatch::Release(); }

  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  // The object is its own connection point, for the recognition events alone; the caller gets a
  // reference to it.
  STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
    if (!point) return E_POINTER;
    *point = nullptr;
    if (riid != trova::kRecoContextEventsIid) return CONNECT_E_NOCONNECTION;
    *point = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }

  STDMETHODIMP GetConnectionInterface(IID* iid) override {
    if (!iid) return E_POINTER;
    *iid = trova::kRecoContextEventsIid;
    return S_OK;
  }
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override {
    if (!container) return E_POINTER;
    *container = this;
    AddRef();
    return S_OK;
  }
  // The reference obtained from QueryInterface is kept until Unadvise or destruction. The cookie
  // is the slot number plus 1, so the first sink gets 1 and 0 is never a valid cookie.
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
    if (!sink || !cookie) return E_POINTER;
    IDispatch* events = nullptr;
    if (FAILED(sink->QueryInterface(trova::kRecoContextEventsIid, reinterpret_cast<void**>(&events)))) {
      return CONNECT_E_CANNOTCONNECT;
    }
    sinks_.push_back(events);
    *cookie = static_cast<DWORD>(sinks_.size());
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD cookie) override {
    if (cookie == 0 || cookie > sinks_.size() || !sinks_[cookie - 1]) return CONNECT_E_NOCONNECTION;
    // The slot is emptied rather than erased, so the cookies of later sinks stay right. It is
    // emptied before the release, so code run by the release already finds it gone.
    std::exchange(sinks_[cookie - 1], nullptr)->Release();
    return S_OK;
  }
  STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

 protected:
  HRESULT Call(DISPID, WORD, DISPPARAMS*, VARIANT* result) override {
    // The cast picks one of the three IUnknown bases; without it the conversion is ambiguous.
    ReturnObject(result, new FakeGrammar(static_cast<IDispatch*>(this), state_));
    return S_OK;
  }
  void* OtherInterface(REFIID riid) override {
    // The casts matter: each base sits at its own offset, and the pointer travels on as void*,
    // where no later conversion could correct it.
    if (riid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
    if (riid == IID_IConnectionPoint) return static_cast<IConnectionPoint*>(this);
    return nullptr;
  }

 private:
  // The contexts that exist now. Constructors and destructors keep the list; Tick reads it.
  static std::vector<FakeContext*>& Live() {
    static std::vector<FakeContext*> contexts;
    return contexts;
  }

  // Takes the phrase file if there is one. The phrase is used up even when no grammar allows it,
  // so a test must activate its grammar before writing the file.
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    std::wstring phrase;
    if (!TakePhraseFile(EnvironmentText(L"TROVA_TEST_RECO_PHRASE"), phrase)) return;
    // A context that a sink creates meanwhile joins the list but not this copy, so it does not
    // hear the current phrase.
    const std::vector<FakeContext*> contexts = Live();
    for (FakeContext* context : contexts) context->Hear(phrase);
  }

  void Hear(const std::wstring& phrase) {
    if (!state_.Allows(phrase)) return;
    AddRef();  // a sink may release the context while it is told
    // Counted by index because a sink may call Advise during its event, and the growing vector
    // would invalidate iterators.
    for (size_t i = 0; i < sinks_.size(); ++i) {
      if (IDispatch* sink = sinks_[i]) Raise(sink, phrase);
    }
    Release();
  }

  static void Raise(IDispatch* sink, const std::wstring& phrase) {
    // Recognition(StreamNumber, StreamPosition, RecognitionType, Result), last first.
    VARIANT args[4];
    for (VARIANT& v : args) VariantInit(&v);
    args[0].vt = VT_DISPATCH;
    // The result starts with the one reference that this argument holds.
    args[0].pdispVal = new FakeResult(phrase);
    args[1].vt = VT_I4;
    args[2].vt = VT_I4;
    args[3].vt = VT_I4;
    args[3].lVal = 1;
    DISPPARAMS params{args, nullptr, 4, 0};
    sink->Invoke(trova::kRecognitionDispId, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                 nullptr);
    // Drops that reference; a sink that wants the result later must have added its own.
    VariantClear(&args[0]);
  }

  GrammarState state_;
  // Slots are not reused, so the list grows with each Advise.
  std::vector<IDispatch*> sinks_;  // by cookie - 1; nullptr once unadvised
  UINT_PTR timer_ = 0;
};

// --- the recognizer with its one audio input

const wchar_t* const kTokenMembers[] = {L"Id"};

class FakeToken final : public FakeDispatch {
 public:
  FakeToken() : FakeDispatch(kTokenMembers, 1) {}

 protected:
  HRESULT Call(DISPID, WORD, DISPPARAMS*, VARIANT* result) override {
    ReturnText(result, L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech\\AudioInput\\TokenEnums\\Double");
    return S_OK;
  }
};

const wchar_t* const kTokensMembers[] = {L"Item", L"Count"};

class FakeTokens final : public FakeDispatch {
 public:
  FakeTokens() : FakeDispatch(kTokensMembers, 2) {}

 protected:
  HRESULT Call(DISPID id, WORD, DISPPARAMS* params, VARIANT* result) override {
    // Id 2 is Count, always 1; what remains is Item.
    if (id == 2) {
      if (result) {
        VariantInit(result);
        result->vt = VT_I4;
        result->lVal = 1;
      }
      return S_OK;
    }
    // Index 0 is the one token. A missing index falls back to -1 and is refused as well.
    if (ArgInt(params, 0, -1) != 0) return E_INVALIDARG;
    ReturnObject(result, new FakeToken());
    return S_OK;
  }
};

const wchar_t* const kRecognizerMembers[] = {L"GetAudioInputs", L"AudioInput", L"CreateRecoContext"};
// In the order of kRecognizerMembers, as with the grammar's ids.
enum : DISPID { kGetAudioInputs = 1, kAudioInput, kCreateRecoContext };

class FakeRecognizer final : public FakeDispatch {
 public:
  FakeRecognizer() : FakeDispatch(kRecognizerMembers, 3) {}

 protected:
  HRESULT Call(DISPID id, WORD kind, DISPPARAMS* params, VARIANT* result) override {
    switch (id) {
      case kGetAudioInputs:
        ReturnObject(result, new FakeTokens());
        return S_OK;
      case kAudioInput:
        if (kind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
          // A property put carries the new value as its one argument, hence rgvarg[0].
          const VARIANT* input = params && params->cArgs > 0 ? &params->rgvarg[0] : nullptr;
          // The object itself is not kept, just the fact that one was given. Putting null or a
          // non-object fails and also withdraws an earlier choice.
          hasInput_ = input && input->vt == VT_DISPATCH && input->pdispVal;
          return hasInput_ ? S_OK : E_INVALIDARG;
        }
        return E_NOTIMPL;
      default:  // kCreateRecoContext: only once an audio input is chosen
        if (!hasInput_) return E_UNEXPECTED;
        ReturnObject(result, static_cast<IDispatch*>(new FakeContext()));
        return S_OK;
    }
  }

 private:
  bool hasInput_ = false;
};

}  // namespace

// The caller receives the first reference and must release it.
IDispatch* NewFakeRecognizer() { return new FakeRecognizer(); }

}  // namespace speechdouble
