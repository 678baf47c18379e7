// A recursive Win32 critical section with a scoped guard: cheap when uncontended,
// and safe to take again on the same thread (the interpreter re-enters on callbacks).
#pragma once

#include <windows.h>

namespace trova {

class CriticalSection {
 public:
  CriticalSection() { InitializeCriticalSection(&cs_); }
  ~CriticalSection() { DeleteCriticalSection(&cs_); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void lock() { EnterCriticalSection(&cs_); }
  void unlock() { LeaveCriticalSection(&cs_); }
  bool try_lock() { return TryEnterCriticalSection(&cs_) != FALSE; }

  // True while the calling thread holds the section. Only the owner ever writes its own
  // id there, so the answer is exact for the calling thread.
  bool HeldByCallingThread() const noexcept {
    const volatile CRITICAL_SECTION& cs = cs_;
    return reinterpret_cast<ULONG_PTR>(cs.OwningThread) == GetCurrentThreadId();
  }

  // After the thread `threadId` was ended by force while it held the section: a fresh
  // section in its place. No other thread may use it meanwhile.
  void ResetIfOwnedBy(DWORD threadId) noexcept {
    if (reinterpret_cast<ULONG_PTR>(cs_.OwningThread) != threadId) return;
    DeleteCriticalSection(&cs_);
    InitializeCriticalSection(&cs_);
  }

 private:
  CRITICAL_SECTION cs_;
};

class CsGuard {
 public:
  explicit CsGuard(CriticalSection& cs) : cs_(cs) { cs_.lock(); }
  ~CsGuard() { cs_.unlock(); }
  CsGuard(const CsGuard&) = delete;
  CsGuard& operator=(const CsGuard&) = delete;

 private:
  CriticalSection& cs_;
};

}  // namespace trova
