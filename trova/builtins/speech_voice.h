// The speech thread of SPEAK: it owns the voice object (created, called and released on
// this thread only, so that the pointer never crosses apartments) and the queue of texts
// spoken asynchronously.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "trova/common/win_handle.h"

namespace trova {

class TUScript;

// Speak flags of the voice.
constexpr int32_t kSpeakAsync = 1;
constexpr int32_t kSpeakPurge = 2;

class TTuSpeak {
 public:
  // One synchronous Speak handed to the thread: spoken, then waited for until the voice
  // is done or the caller gives up.
  struct TSyncJob {
    std::wstring Text;
    int32_t Flags = 0;
    std::atomic<bool> Done{false};
    std::atomic<bool> Cancelled{false};
  };

  // Starts the thread, which creates the voice ("Speech.SpVoice" unless onlySapi, then
  // "SAPI.SpVoice"); waits for that while serving the caller's messages. nullptr when no
  // voice could be made.
  static std::unique_ptr<TTuSpeak> Create(TUScript& s, bool onlySapi);
  ~TTuSpeak();  // ends the thread, which releases the voice
  TTuSpeak(const TTuSpeak&) = delete;
  TTuSpeak& operator=(const TTuSpeak&) = delete;

  // Queues a text; a purge flag empties the queue first.
  void Add(std::wstring text, int32_t flags);
  // Something queued, or an item being spoken.
  bool IsBusy();
  void Clear();
  // Hands a synchronous Speak to the thread; its Done flag tells when it has finished.
  std::shared_ptr<TSyncJob> SpeakSync(std::wstring text, int32_t flags);
  // False once the thread has ended (after a script error ended the run).
  bool Alive() const { return alive_; }

 private:
  struct TItem {
    int32_t Flags = 0;
    std::wstring Text;
  };
  enum class TStart { Pending, Ready, Failed };

  TTuSpeak(TUScript& s, bool onlySapi);
  void Execute();
  bool TakeItem(TItem& item);
  std::shared_ptr<TSyncJob> TakeSyncJob();
  void RunSync(IDispatch* voice, TSyncJob& job);

  TUScript& s_;
  const bool onlySapi_;
  std::mutex lock_;  // queue_, syncJobs_, busy_
  std::deque<TItem> queue_;
  std::deque<std::shared_ptr<TSyncJob>> syncJobs_;
  bool busy_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<bool> alive_{true};
  std::atomic<TStart> start_{TStart::Pending};
  UniqueHandle wake_;
  std::thread thread_;
};

}  // namespace trova
