/*
 * Moves jobs from script threads to the one thread that owns a message-only window. A job enters a
 * locked queue, a wake-up is posted to that window, and its window procedure drains the queue. A
 * waiting caller sleeps on an event that the serving thread sets once the job has run, and finds
 * an exception of the job in its waiter record. closing_ and waiters_ tie these callers to the
 * destructor, which cancels what is queued and stays until the count is zero. The free functions
 * at the end decide where work may run and look after the interpreter locks.
 */
#include "trova/interp/host/gui_handover.h"

#include <algorithm>

#include "trova/common/app_messages.h"
#include "trova/common/win_handle.h"
#include "trova/interp/host/error_report.h"
#include "trova/interp/host/message_service.h"

namespace trova {
namespace {

constexpr wchar_t kWindowClass[] = L"TrovaGuiHandOver";
constexpr UINT kWakeMessage = WM_APP + 0x100;
// Bounds one sleep in RunAndWait, so that closing_ is looked at again even when neither the event
// nor a message arrives.
constexpr DWORD kWaitStepMs = 100;

// The lock is a pointer to member, so one constant table serves any TUScript, both for the lookup
// and for the reset.
struct TLockName {
  CriticalSection TUScript::*lock;
  const wchar_t* name;
};

// Every lock of the interpreter object.
constexpr TLockName kInterpreterLocks[] = {
    {&TUScript::GlobalsLock, L"GlobalsLock"},       {&TUScript::ThreadSlotLock, L"ThreadSlotLock"},
    {&TUScript::WinIdLock, L"WinIdLock"},           {&TUScript::WindowListLock, L"WindowListLock"},
    {&TUScript::FileSlotsLock, L"FileSlotsLock"},   {&TUScript::MouseKeyLock, L"MouseKeyLock"},
    {&TUScript::ScKeyPopupLock, L"ScKeyPopupLock"}, {&TUScript::ChkImgLock, L"ChkImgLock"},
    {&TUScript::SpeechRecoLock, L"SpeechRecoLock"}, {&TUScript::LogLock, L"LogLock"},
    {&TUScript::LastErrorLock, L"LastErrorLock"},
};

bool AnyFlagSet(const TUScript& s) { return s.MainInComCall || s.MainInIeCall; }

}  // namespace

TGuiHandOver::TGuiHandOver(TUScript& s) : s_(s) { AttachToCallingThread(); }

TGuiHandOver::~TGuiHandOver() {
  closing_ = true;
  // Every waiter leaves before the queue goes (one that queues late finds closing_).
  for (;;) {
    std::deque<TEntry> dropped;
    {
      CsGuard lock(queueLock_);
      dropped.swap(queue_);
    }
    for (TEntry& entry : dropped) {
      // Posted work has no waiter; its job is freed unrun together with the deque.
      if (!entry.waiter) continue;
      // Set before the event: the record lives on the waiting thread's stack and may be gone once
      // that thread wakes.
      entry.waiter->cancelled = true;
      SetEvent(entry.waiter->done);
    }
    // RunAndWait raises the count before it looks at closing_, so a caller that got past that look
    // is counted here.
    if (waiters_ == 0) break;
    Sleep(1);
  }
  DestroyWindowSafely();
}

void TGuiHandOver::DestroyWindowSafely() {
  if (!hwnd_) return;
  // Cuts the window off from this object first; WindowProc also needs the empty pointer to act on
  // the WM_CLOSE below. Windows lets only the creating thread destroy a window, hence the two
  // ways.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  if (GetWindowThreadProcessId(hwnd_, nullptr) == GetCurrentThreadId()) DestroyWindow(hwnd_);
  else PostMessageW(hwnd_, WM_CLOSE, 0, 0);  // its own thread destroys it
  hwnd_ = nullptr;
}

void TGuiHandOver::AttachToCallingThread() {
  const DWORD self = GetCurrentThreadId();
  if (hwnd_ && servingThread_ == self) return;
  static const ATOM registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    return RegisterClassExW(&wc);
  }();
  if (!registered) return;
  HWND window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (!window) return;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The old window is given up only when the new one exists, so a failed creation leaves the
  // former serving thread in place.
  DestroyWindowSafely();
  hwnd_ = window;
  servingThread_ = self;
  // Work queued for the thread that served before goes to this one.
  wakePending_ = false;
  // A wake-up sent to the old window no longer reaches the queue, so the flag was lowered and a
  // new message is posted for waiting jobs.
  if (QueuedCount() > 0 && !wakePending_.exchange(true)) PostMessageW(hwnd_, kWakeMessage, 0, 0);
}

LRESULT CALLBACK TGuiHandOver::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TGuiHandOver*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == kWakeMessage && self) {
    self->ServeQueued();
    return 0;
  }
  if (msg == WM_CLOSE && !self) {
    DestroyWindow(hwnd);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void TGuiHandOver::Enqueue(TEntry entry) {
  entry.owner = GetCurrentThreadId();
  {
    CsGuard lock(queueLock_);
    queue_.push_back(std::move(entry));
  }
  // exchange returns the old value, so three jobs queued before the GUI thread wakes post one
  // message; ServeQueued drains them all.
  if (!wakePending_.exchange(true)) PostMessageW(hwnd_, kWakeMessage, 0, 0);
  // Seen by the GUI thread before its next statement: it then serves its queue at once.
  s_.GuiWorkPosted.fetch_add(1, std::memory_order_release);
}

// Settles the race between leaving and being served. False means the entry was already taken out,
// so its taker may still use the waiter and the caller must go on waiting for the event.
bool TGuiHandOver::Unqueue(const TWaiter* waiter) {
  CsGuard lock(queueLock_);
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (it->waiter != waiter) continue;
    queue_.erase(it);
    return true;
  }
  return false;
}

void TGuiHandOver::DropWorkOf(DWORD threadId) {
  // A thread ended inside the queue lock would leave it held, and the guard below would block.
  queueLock_.ResetIfOwnedBy(threadId);
  CsGuard lock(queueLock_);
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [threadId](const TEntry& e) { return e.owner == threadId; }),
               queue_.end());
}

size_t TGuiHandOver::QueuedCount() {
  CsGuard lock(queueLock_);
  return queue_.size();
}

void TGuiHandOver::ServeQueued() {
  // Cleared first: work queued from now on posts a new wake-up.
  wakePending_ = false;
  for (;;) {
    // One entry is taken at a time and run outside the lock, so a job may queue more work or serve
    // the rest from a modal loop.
    TEntry entry;
    {
      CsGuard lock(queueLock_);
      if (queue_.empty()) return;
      entry = std::move(queue_.front());
      queue_.pop_front();
    }
    TGuiJob& job = entry.owned ? *entry.owned : *entry.job;
    try {
      job.Run();
    } catch (...) {
      // An exception of posted work has no receiver and ends here.
      if (entry.waiter) entry.waiter->error = std::current_exception();
    }
    // The waiter may be gone the moment its event is set.
    if (entry.waiter) SetEvent(entry.waiter->done);
  }
}

void TGuiHandOver::RunAndWait(TGuiJob& job, HANDLE done) {
  // Waiting here would be waiting for itself.
  if (GetCurrentThreadId() == servingThread_) {
    job.Run();
    return;
  }
  if (const wchar_t* held = HeldInterpreterLock(s_))
    throw ScriptRaise(std::wstring(L"GUI work handed over while holding ") + held);
  ++waiters_;
  struct TLeave {
    std::atomic<int32_t>& count;
    ~TLeave() { --count; }
  } leave{waiters_};
  if (closing_ || !hwnd_) throw ScriptRaise(L"No GUI thread serves the work of script threads");
  UniqueHandle own;
  if (!done) {
    own.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    done = own.get();
    if (!done) throw ScriptRaise(L"GUI work: no event (error " + std::to_wstring(GetLastError()) + L")");
  }
  // Job, waiter and event stay in use until the entry is served or removed, so the loop below has
  // no other way out.
  TWaiter waiter;
  waiter.done = done;
  TEntry entry;
  entry.job = &job;
  entry.waiter = &waiter;
  Enqueue(std::move(entry));
  for (;;) {
    // Waking for input as well lets this thread answer messages the GUI thread sends to its
    // windows; otherwise both could wait for each other.
    const DWORD r = MsgWaitForMultipleObjects(1, &done, FALSE, kWaitStepMs, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) break;
    if (r == WAIT_OBJECT_0 + 1) ServePendingMessages();
    if (closing_ && Unqueue(&waiter)) {
      waiter.cancelled = true;
      break;
    }
  }
  if (waiter.cancelled) throw ScriptRaise(L"The GUI thread no longer serves script threads");
  if (waiter.error) std::rethrow_exception(waiter.error);
}

void TGuiHandOver::Post(std::unique_ptr<TGuiJob> job) {
  if (GetCurrentThreadId() == servingThread_) {
    job->Run();
    return;
  }
  // The job is freed unrun, with no caller waiting to be told.
  if (closing_ || !hwnd_) return;
  TEntry entry;
  entry.owned = std::move(job);
  Enqueue(std::move(entry));
}

bool RunsHereWhenGuiBusy(TGuiWork work) {
  switch (work) {
    case TGuiWork::CreateForm:
    case TGuiWork::GetFormData:
    case TGuiWork::SetFormData:
    case TGuiWork::DropFile:
    case TGuiWork::SpeechReco:
      return false;
    // A new kind of work lands here unless it is listed above.
    default:
      return true;
  }
}

// The flags are sampled, so separate short calls under way at all three looks also count as busy.
bool MainThreadBusy(TUScript& s) {
  if (!AnyFlagSet(s)) return false;
  for (int look = 0; look < 2; ++look) {
    PumpMessages(25);
    Sleep(250);
    if (!AnyFlagSet(s)) return false;
  }
  return true;
}

const wchar_t* HeldInterpreterLock(TUScript& s) {
  for (const TLockName& entry : kInterpreterLocks)
    if ((s.*entry.lock).HeldByCallingThread()) return entry.name;
  return nullptr;
}

// The hand-over's own queue lock is not in the table; DropWorkOf resets that one.
void ResetLocksOwnedBy(TUScript& s, DWORD threadId) {
  for (const TLockName& entry : kInterpreterLocks) (s.*entry.lock).ResetIfOwnedBy(threadId);
}

}  // namespace trova
