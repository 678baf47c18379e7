/*
 * Passes work between threads through two mutex-guarded queues. Worker jobs run on a thread of
 * their own; mailbox work is queued first, and then a posted message has the mailbox's thread run
 * it. Both sides release their lock before they call a work item, so that item can queue more
 * work.
 */
#include "kavassist/session/background.h"

namespace kav::session {
namespace {

constexpr UINT kWorkPosted = WM_APP + 0x2A;
constexpr wchar_t kMailboxClass[] = L"KavUiMailbox";

}  // namespace

LRESULT CALLBACK MailboxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kWorkPosted) {
    if (auto* box = reinterpret_cast<UiMailbox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) box->RunPending();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

UiMailbox::UiMailbox() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = MailboxProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kMailboxClass;
  RegisterClassW(&wc);  // fails harmlessly when already registered
  // A message-only window belongs to the thread that creates it, so that thread's message loop
  // runs the work.
  window_ = CreateWindowExW(0, kMailboxClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

UiMailbox::~UiMailbox() {
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void UiMailbox::Post(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    pending_.push_back(std::move(work));
  }
  PostMessageW(window_, kWorkPosted, 0, 0);
}

void UiMailbox::RunPending() {
  // One message may drain several items; the messages left over then find the queue empty.
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (pending_.empty()) return;
      work = std::move(pending_.front());
      pending_.pop_front();
    }
    work();  // may nest (a handler that waits serves this mailbox again)
  }
}

Worker::~Worker() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  // Joined with the lock released, because Loop must take it to see stopping_.
  if (thread_.joinable()) thread_.join();
}

void Worker::Run(std::function<void()> job) {
  std::lock_guard<std::mutex> hold(lock_);
  jobs_.push_back(std::move(job));
  // The first job starts the thread.
  if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  wake_.notify_one();
}

void Worker::Loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait(hold, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace kav::session
