// The voice double: Speak takes a fixed time per character on a worker thread of its
// own, queues asynchronous texts, drops queued and cuts current speech on a purge, and
// writes each text it finished or cut, with its times, to the file TROVA_TEST_VOICE_LOG
// names ("done|text|start ms|end ms" or "cut|...").
#include "fake_voice.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "fake_dispatch.h"

namespace speechdouble {
namespace {

constexpr int32_t kAsync = 1;
constexpr int32_t kPurge = 2;
const wchar_t* const kVoiceMembers[] = {L"Speak", L"WaitUntilDone"};
enum : DISPID { kSpeak = 1, kWaitUntilDone = 2 };

int64_t NowMs() {
  static const ULONGLONG origin = GetTickCount64();
  return static_cast<int64_t>(GetTickCount64() - origin);
}

std::chrono::milliseconds PerCharacter() {
  const std::wstring text = EnvironmentText(L"TROVA_TEST_VOICE_MS");
  return std::chrono::milliseconds(text.empty() ? 20 : _wtoi(text.c_str()));
}

class FakeVoice final : public FakeDispatch {
 public:
  FakeVoice() : FakeDispatch(kVoiceMembers, 2), perCharacter_(PerCharacter()), worker_([this] { Work(); }) {}
  ~FakeVoice() override {
    {
      std::lock_guard<std::mutex> guard(lock_);
      quit_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }

 protected:
  HRESULT Call(DISPID id, WORD, DISPPARAMS* params, VARIANT* result) override {
    if (id == kSpeak) return Speak(ArgText(params, 0), ArgInt(params, 1, 0), result);
    const int32_t ms = ArgInt(params, 0, -1);
    std::unique_lock<std::mutex> guard(lock_);
    const auto idle = [this] { return pending_.empty() && !speaking_; };
    const bool done = ms < 0 ? (changed_.wait(guard, idle), true)
                             : changed_.wait_for(guard, std::chrono::milliseconds(ms), idle);
    if (result) {
      VariantInit(result);
      result->vt = VT_BOOL;
      result->boolVal = done ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return S_OK;
  }

 private:
  HRESULT Speak(std::wstring text, int32_t flags, VARIANT* result) {
    std::unique_lock<std::mutex> guard(lock_);
    if (flags & kPurge) {
      pending_.clear();
      if (speaking_) cut_ = true;
    }
    pending_.push_back(std::move(text));
    changed_.notify_all();
    if (!(flags & kAsync)) changed_.wait(guard, [this] { return pending_.empty() && !speaking_; });
    if (result) {
      VariantInit(result);
      result->vt = VT_I4;
      result->lVal = 1;
    }
    return S_OK;
  }

  void Work() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
      changed_.wait(guard, [this] { return quit_ || !pending_.empty(); });
      if (quit_) return;
      const std::wstring text = std::move(pending_.front());
      pending_.pop_front();
      speaking_ = true;
      cut_ = false;
      const int64_t start = NowMs();
      changed_.wait_for(guard, perCharacter_ * text.size(), [this] { return cut_ || quit_; });
      const std::wstring line = std::wstring(cut_ || quit_ ? L"cut|" : L"done|") + text + L"|" +
                                std::to_wstring(start) + L"|" + std::to_wstring(NowMs());
      // Idle only once the line is written: a caller that waited may read it at once.
      guard.unlock();
      AppendLine(L"TROVA_TEST_VOICE_LOG", line);
      guard.lock();
      speaking_ = false;
      changed_.notify_all();
    }
  }

  const std::chrono::milliseconds perCharacter_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::wstring> pending_;
  bool speaking_ = false;
  bool cut_ = false;
  bool quit_ = false;
  std::thread worker_;
};

}  // namespace

IDispatch* NewFakeVoice() { return new FakeVoice(); }

}  // namespace speechdouble
