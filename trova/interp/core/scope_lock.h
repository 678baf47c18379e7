// GlobalsLock taken only where another thread may touch the same variables: for the
// shared GlobalScope (locals of a call scope belong to one thread and take no lock), and
// for the global names only while script threads run.
#pragma once

#include <atomic>

#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_state.h"

namespace trova {

// The lock given, held for the guard's life; none when nullptr.
class OptionalLockGuard {
 public:
  explicit OptionalLockGuard(CriticalSection* cs) : cs_(cs) {
    if (cs_) cs_->lock();
  }
  ~OptionalLockGuard() {
    if (cs_) cs_->unlock();
  }
  OptionalLockGuard(const OptionalLockGuard&) = delete;
  OptionalLockGuard& operator=(const OptionalLockGuard&) = delete;

 private:
  CriticalSection* cs_;
};

// GlobalsLock when the scope is GlobalScope.
class GlobalScopeGuard : public OptionalLockGuard {
 public:
  GlobalScopeGuard(TUScript& s, const THensuFmt& scope)
      : OptionalLockGuard(&scope == &s.GlobalScope ? &s.GlobalsLock : nullptr) {}
};

// Only a running script thread can change the globals while the GUI thread reads them
// (a thread is counted before it starts and after its last touch of the globals): with
// none, the GUI thread needs no lock for them.
inline bool GlobalsShared(const TUScript& s) {
  return CurrentThreadIdFast() != s.GuiThreadId || s.LiveScriptThreads.load(std::memory_order_acquire) != 0;
}

// GlobalsLock while GlobalsShared.
class SharedGlobalsGuard : public OptionalLockGuard {
 public:
  explicit SharedGlobalsGuard(TUScript& s) : OptionalLockGuard(GlobalsShared(s) ? &s.GlobalsLock : nullptr) {}
};

}  // namespace trova
