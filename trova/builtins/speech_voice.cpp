/*
 * Runs a thread that owns one voice object and serves two kinds of work: queued texts, and
 * synchronous jobs whose callers poll a Done flag. Create starts the thread and waits until it
 * reports whether a voice was made. Execute then takes synchronous jobs ahead of queued texts
 * until the object is destroyed or the script aborts. One mutex guards both queues and the busy
 * flag, atomics carry the other state between threads, and an event cuts the idle wait short.
 */
#include "trova/builtins/speech_voice.h"

#include <objbase.h>

#include <utility>

#include "trova/builtins/dispatch_call.h"
#include "trova/interp/core/script.h"
#include "trova/interp/host/message_service.h"

namespace trova {
namespace {

// The voice of the platform: the newer class first unless OPTION ONLYSAPI asks for the
// older one alone.
ComPtr<IDispatch> CreateVoice(bool onlySapi) {
  // With both classes failing, the pauses add up to 30 + 60 = 90 ms before the null result.
  ComPtr<IDispatch> voice;
  if (!onlySapi) {
    for (int attempt = 0; attempt < 2 && !voice; ++attempt) {
      if (attempt > 0) Sleep(30);
      CreateAutomationObject(L"Speech.SpVoice", voice);
    }
  }
  for (int attempt = 0; attempt < 3 && !voice; ++attempt) {
    if (attempt > 0) Sleep(30);
    CreateAutomationObject(L"SAPI.SpVoice", voice);
  }
  return voice;
}

HRESULT Speak(IDispatch* voice, const std::wstring& text, int32_t flags) {
  return CallMethod(voice, L"Speak", nullptr, TVariant(text), TVariant(flags));
}

// A single-threaded apartment receives COM calls as window messages, so its thread has to keep
// dispatching them.
void ServeThreadMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// An apartment for the speech thread: single-threaded, multithreaded where refused.
class TComApartment {
 public:
  TComApartment() {
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (hr == E_INVALIDARG) hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // S_FALSE, for an apartment already joined, counts as success and needs its CoUninitialize
    // too.
    joined_ = SUCCEEDED(hr);
  }
  ~TComApartment() {
    if (joined_) CoUninitialize();
  }
  TComApartment(const TComApartment&) = delete;
  TComApartment& operator=(const TComApartment&) = delete;

 private:
  bool joined_ = false;
};

}  // namespace

TTuSpeak::TTuSpeak(TUScript& s, bool onlySapi)
    : s_(s), onlySapi_(onlySapi), wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

std::unique_ptr<TTuSpeak> TTuSpeak::Create(TUScript& s, bool onlySapi) {
  std::unique_ptr<TTuSpeak> speech(new TTuSpeak(s, onlySapi));
  // Started after construction, so Execute finds its members initialised. The raw pointer stays
  // valid because the destructor joins the thread.
  speech->thread_ = std::thread([raw = speech.get()] { raw->Execute(); });
  while (speech->start_ == TStart::Pending) {
    Sleep(10);
    PumpScriptMessages(s, 1);
  }
  if (speech->start_ == TStart::Failed) return nullptr;  // the thread has ended: joined here
  return speech;
}

TTuSpeak::~TTuSpeak() {
  // Set before the event, so the woken thread sees it at its next check.
  stop_ = true;
  SetEvent(wake_.get());
  if (thread_.joinable()) thread_.join();
}

// The event is not signalled here: an idle thread finds the text when its wait of at most 200 ms
// ends.
void TTuSpeak::Add(std::wstring text, int32_t flags) {
  std::lock_guard<std::mutex> guard(lock_);
  if (flags & kSpeakPurge) queue_.clear();
  queue_.push_back({flags, std::move(text)});
}

bool TTuSpeak::IsBusy() {
  std::lock_guard<std::mutex> guard(lock_);
  return busy_ || !queue_.empty();
}

// Synchronous jobs stay, since their callers wait for Done.
void TTuSpeak::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  queue_.clear();
}

std::shared_ptr<TTuSpeak::TSyncJob> TTuSpeak::SpeakSync(std::wstring text, int32_t flags) {
  // Shared by caller and thread, so either may let go first.
  auto job = std::make_shared<TSyncJob>();
  job->Text = std::move(text);
  job->Flags = flags;
  {
    std::lock_guard<std::mutex> guard(lock_);
    syncJobs_.push_back(job);
  }
  SetEvent(wake_.get());
  return job;
}

bool TTuSpeak::TakeItem(TItem& item) {
  std::lock_guard<std::mutex> guard(lock_);
  if (queue_.empty()) return false;
  item = std::move(queue_.front());
  queue_.pop_front();
  // Set under the same lock as the removal, so IsBusy cannot miss an item between queue and voice.
  busy_ = true;
  return true;
}

std::shared_ptr<TTuSpeak::TSyncJob> TTuSpeak::TakeSyncJob() {
  std::lock_guard<std::mutex> guard(lock_);
  if (syncJobs_.empty()) return nullptr;
  std::shared_ptr<TSyncJob> job = std::move(syncJobs_.front());
  syncJobs_.pop_front();
  return job;
}

void TTuSpeak::RunSync(IDispatch* voice, TSyncJob& job) {
  // A voice that fails (the platform's may not speak at all) ends the wait: its errors
  // are not the script's.
  if (SUCCEEDED(Speak(voice, job.Text, job.Flags))) {
    while (!job.Cancelled && !stop_) {
      TVariant done;
      // Waits in slices of 100 ms, so that a cancelled job or the end of the thread is noticed
      // between them.
      if (FAILED(CallMethod(voice, L"WaitUntilDone", done.Out(), TVariant(100))) || done.Truth()) break;
      ServeThreadMessages();
    }
  }
  // Reached after speaking, failure, cancelling and stopping alike, so the caller's wait ends in
  // each case.
  job.Done = true;
}

void TTuSpeak::Execute() {
  {
    // Declared before the voice, so the voice is released first and the apartment left afterwards.
    TComApartment apartment;
    ComPtr<IDispatch> voice = CreateVoice(onlySapi_);
    if (!voice) {
      alive_ = false;
      start_ = TStart::Failed;
      return;
    }
    start_ = TStart::Ready;
    while (!stop_ && !s_.AbortFlag) {
      ServeThreadMessages();
      if (std::shared_ptr<TSyncJob> job = TakeSyncJob()) {
        RunSync(voice.Get(), *job);
        // Pending synchronous jobs are all served before the next queued text.
        continue;
      }
      TItem item;
      if (TakeItem(item)) {
        // Without the asynchronous flag this call lasts as long as the speech, and busy_ stays set
        // throughout.
        Speak(voice.Get(), item.Text, item.Flags);
        std::lock_guard<std::mutex> guard(lock_);
        busy_ = false;
      }
      HANDLE wake = wake_.get();
      // Ends on the event, a message or after 200 ms; the limit also bounds how late an idle
      // thread notices AbortFlag.
      MsgWaitForMultipleObjects(1, &wake, FALSE, 200, QS_ALLINPUT);
    }
    // Callers still waiting for a synchronous Speak are let go.
    while (std::shared_ptr<TSyncJob> job = TakeSyncJob()) job->Done = true;
    std::lock_guard<std::mutex> guard(lock_);
    // A SPEAK waiting for the queue tests only IsBusy, so leftovers would keep it waiting on an
    // ended thread.
    queue_.clear();
    busy_ = false;
  }
  alive_ = false;
}

}  // namespace trova
