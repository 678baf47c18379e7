// GlobalsLock taken only when the scope is the shared GlobalScope: locals of a call
// scope belong to one thread and take no lock.
#pragma once

#include "trova/interp/core/script.h"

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

}  // namespace trova
