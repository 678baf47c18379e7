#include "trova/rectqv/rec_queue.h"

namespace rectqv {

void TEventQueue::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  lines_.clear();
}

void TEventQueue::Push(std::wstring line) {
  std::lock_guard<std::mutex> guard(lock_);
  lines_.push_back(std::move(line));
}

const wchar_t* TEventQueue::Pop() {
  std::lock_guard<std::mutex> guard(lock_);
  if (lines_.empty()) return nullptr;
  current_ = std::move(lines_.front());
  lines_.pop_front();
  return current_.c_str();
}

uint32_t TDelayClock::Stamp(uint32_t tick) {
  const uint32_t delay = started_ ? tick - last_ : 0;
  started_ = true;
  last_ = tick;
  // A stamp older than the previous one (events of two sources) counts as no wait.
  return delay > 0x7FFFFFFFu ? 0 : delay;
}

TEventQueue& Queue() {
  static TEventQueue queue;
  return queue;
}

}  // namespace rectqv
