// GlobalsLock taken only where another thread may touch the same variables: for the
// shared GlobalScope (locals of a call scope belong to one thread and take no lock), and
// for the global names only while script threads run.
#pragma once

#include <atomic>

#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_state.h"

namespace trova {

class GlobalScopeGuard {
 public:
  GlobalScopeGuard(TUScript& s, const THensuFmt& scope)
      : cs_(&scope == &s.GlobalScope ? &s.GlobalsLock : nullptr) {
    if (cs_) cs_->lock();
  }
  ~GlobalScopeGuard() {
    if (cs_) cs_->unlock();
  }
  GlobalScopeGuard(const GlobalScopeGuard&) = delete;
  GlobalScopeGuard& operator=(const GlobalScopeGuard&) = delete;

 private:
  CriticalSection* cs_;
};

// Only a running script thread can change the globals while the GUI thread reads them
// (a thread is counted before it starts and after its last touch of the globals): with
// none, the GUI thread needs no lock for them.
inline bool GlobalsShared(const TUScript& s) {
  return CurrentThreadIdFast() != s.GuiThreadId || s.LiveScriptThreads.load(std::memory_order_acquire) != 0;
}

// GlobalsLock while GlobalsShared.
class SharedGlobalsGuard {
 public:
  explicit SharedGlobalsGuard(TUScript& s) : cs_(GlobalsShared(s) ? &s.GlobalsLock : nullptr) {
    if (cs_) cs_->lock();
  }
  ~SharedGlobalsGuard() {
    if (cs_) cs_->unlock();
  }
  SharedGlobalsGuard(const SharedGlobalsGuard&) = delete;
  SharedGlobalsGuard& operator=(const SharedGlobalsGuard&) = delete;

 private:
  CriticalSection* cs_;
};

}  // namespace trova
