// The event queue between the hook thread (or the replay reader) and Read_Rec: lines in
// arrival order under a lock; the caller of Read_Rec keeps the text of the last line.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace rectqv {

class TEventQueue {
 public:
  void Clear();
  void Push(std::wstring line);
  // The next line, or nullptr when none; the text stays valid until the next call.
  const wchar_t* Pop();

 private:
  std::mutex lock_;
  std::deque<std::wstring> lines_;
  std::wstring current_;
};

// Milliseconds since the previous stamped event (0 for the first and for a clock that
// went back); 32-bit tick arithmetic wraps correctly.
class TDelayClock {
 public:
  void Reset() { started_ = false; }
  uint32_t Stamp(uint32_t tick);

 private:
  bool started_ = false;
  uint32_t last_ = 0;
};

TEventQueue& Queue();

}  // namespace rectqv
