// Work that must not hold up the window: a worker thread that runs jobs one after another, and
// a mailbox that hands their results back to the UI thread as posted messages.
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kav::session {

// Made on the UI thread; Post may be called from any thread and the work runs on the UI thread
// when it next serves its messages (also inside WaitMs). Work not yet run when the mailbox ends
// is dropped.
class UiMailbox {
 public:
  UiMailbox();
  ~UiMailbox();
  UiMailbox(const UiMailbox&) = delete;
  UiMailbox& operator=(const UiMailbox&) = delete;

  void Post(std::function<void()> work);

 private:
  friend LRESULT CALLBACK MailboxProc(HWND, UINT, WPARAM, LPARAM);
  void RunPending();
  HWND window_ = nullptr;
  std::mutex lock_;
  std::deque<std::function<void()>> pending_;
};

// One worker thread; jobs run in the order given. The destructor lets the running job finish
// (every job bounds its own waits) and drops the rest.
class Worker {
 public:
  Worker() = default;
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void Run(std::function<void()> job);
  // Set once the owner is ending: a long job may stop early.
  const std::atomic<bool>& StopFlag() const { return stopping_; }

 private:
  void Loop();
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace kav::session
