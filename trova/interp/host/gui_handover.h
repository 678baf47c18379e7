// Work that a script thread hands to the GUI thread. Windows, dialogs, the print window
// and the media player belong to the GUI thread: a script thread queues the work and
// waits until the GUI thread has run it between two of its messages (a modal loop on the
// GUI thread serves it as well). The waiting thread may hold no interpreter lock, since
// the GUI thread may need that lock before it gets to the work.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "trova/common/critical_section.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_route.h"
#include "trova/interp/core/thread_state.h"

namespace trova {

// One piece of work for the GUI thread.
class TGuiJob {
 public:
  virtual ~TGuiJob() = default;
  virtual void Run() = 0;
};

class TGuiHandOver {
 public:
  // The calling thread serves the work until AttachToCallingThread moves it.
  explicit TGuiHandOver(TUScript& s);
  ~TGuiHandOver();  // work still queued is dropped, its waiters raise an error
  TGuiHandOver(const TGuiHandOver&) = delete;
  TGuiHandOver& operator=(const TGuiHandOver&) = delete;

  // The calling thread becomes the one that serves the work (its window moves there).
  void AttachToCallingThread();
  DWORD ServingThreadId() const { return servingThread_; }

  // Runs the job on the serving thread and waits for it; an exception of the job is
  // raised again here. `done` is an auto-reset event of the caller, or nullptr for one
  // made for this call. On the serving thread itself the job runs at once.
  void RunAndWait(TGuiJob& job, HANDLE done);
  // Queues the job without waiting; the serving thread runs and frees it.
  void Post(std::unique_ptr<TGuiJob> job);
  // Serving thread: runs every queued job (the window does this when woken).
  void ServeQueued();
  // Jobs queued and not yet started.
  size_t QueuedCount();
  // The thread was ended by force: what it queued is dropped unrun.
  void DropWorkOf(DWORD threadId);

 private:
  struct TWaiter {
    HANDLE done = nullptr;
    std::exception_ptr error;
    bool cancelled = false;
  };
  struct TEntry {
    TGuiJob* job = nullptr;
    std::unique_ptr<TGuiJob> owned;  // posted work, freed after it ran
    TWaiter* waiter = nullptr;
    DWORD owner = 0;  // the thread that queued it
  };
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Enqueue(TEntry entry);
  bool Unqueue(const TWaiter* waiter);  // true when the entry was still waiting
  void DestroyWindowSafely();

  TUScript& s_;
  HWND hwnd_ = nullptr;
  DWORD servingThread_ = 0;
  CriticalSection queueLock_;  // held only to add or take an entry
  std::deque<TEntry> queue_;
  std::atomic<bool> wakePending_{false};
  std::atomic<bool> closing_{false};
  std::atomic<int32_t> waiters_{0};  // threads inside RunAndWait
};

// True for the work that runs on the script thread itself when MainThreadBusy says the
// GUI thread is stuck; the HTML forms, file drops and the speech recognizer always wait
// for the GUI thread.
bool RunsHereWhenGuiBusy(TGuiWork work);

// Whether the GUI thread is held in a COM or page call: false at once when neither flag
// is set; otherwise it looks again after 250 ms and after another 250 ms (pumping the
// calling thread's messages meanwhile) and answers true when a flag is still set.
bool MainThreadBusy(TUScript& s);

// The name of an interpreter lock the calling thread holds, or nullptr.
const wchar_t* HeldInterpreterLock(TUScript& s);
// Every interpreter lock that the given (ended) thread still held becomes usable again.
void ResetLocksOwnedBy(TUScript& s, DWORD threadId);

namespace detail {

template <class F, class R>
class TGuiCall final : public TGuiJob {
 public:
  explicit TGuiCall(F& f) : f_(f) {}
  void Run() override { result.emplace(f_()); }
  std::optional<R> result;

 private:
  F& f_;
};

template <class F>
class TGuiCall<F, void> final : public TGuiJob {
 public:
  explicit TGuiCall(F& f) : f_(f) {}
  void Run() override { f_(); }

 private:
  F& f_;
};

template <class F>
class TGuiPost final : public TGuiJob {
 public:
  explicit TGuiPost(F f) : f_(std::move(f)) {}
  void Run() override { f_(); }

 private:
  F f_;
};

}  // namespace detail

// Runs f on the GUI thread and waits; its result (or exception) comes back here.
template <class F>
auto RunOnGuiThread(TUScript& s, F&& f, HANDLE done = nullptr) -> std::invoke_result_t<F&> {
  using R = std::invoke_result_t<F&>;
  detail::TGuiCall<std::remove_reference_t<F>, R> job(f);
  s.HandOver->RunAndWait(job, done);
  if constexpr (!std::is_void_v<R>) return std::move(*job.result);
}

// Queues f (a copy of it) for the GUI thread without waiting.
template <class F>
void PostToGuiThread(TUScript& s, F f) {
  s.HandOver->Post(std::make_unique<detail::TGuiPost<F>>(std::move(f)));
}

// Runs GUI work for the calling thread: directly on the GUI thread; from a script thread
// on the GUI thread (or, for the work that may, on the script thread itself while the
// GUI thread is stuck in a COM or page call).
template <class F>
auto HandOverGuiWork(TUScript& s, TGuiWork work, F&& f, HANDLE done = nullptr)
    -> std::invoke_result_t<F&> {
  if (OnGuiThread(s)) return f();
  if (RunsHereWhenGuiBusy(work) && MainThreadBusy(s)) return f();
  return RunOnGuiThread(s, f, done);
}

}  // namespace trova
