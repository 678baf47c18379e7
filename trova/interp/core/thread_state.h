// Which per-thread record (TMainTrd) the calling thread uses, the COM error flags kept
// there, and the run flags as a thread reads them (stop requests, the abort of a call).
#pragma once

#include <cstdint>

#if !defined(__x86_64__) && !defined(__i386__)
#include <windows.h>
#endif

namespace trova {

class TUScript;
struct THensuFmt;

// The scope's ThreadSlot when it lies in 0..63 and that slot holds a thread, else -1.
// GUI-thread scopes also carry slot 0: callers test for the GUI thread first.
int32_t ScopeThreadSlot(const TUScript& s, const THensuFmt& scope);

// 0 on the GUI thread, else ScopeThreadSlot + 1 (0 when the slot holds no thread).
int32_t ThreadStateIndex(const TUScript& s, const THensuFmt& scope);

// The calling thread's id, read from its thread information block as the system's own
// GetCurrentThreadId does (a statement asks several times).
inline uint32_t CurrentThreadIdFast() {
#if defined(__x86_64__)
  uint32_t id;
  asm("movl %%gs:0x48, %0" : "=r"(id));  // TEB ClientId.UniqueThread
  return id;
#elif defined(__i386__)
  uint32_t id;
  asm("movl %%fs:0x24, %0" : "=r"(id));
  return id;
#else
  return static_cast<uint32_t>(GetCurrentThreadId());
#endif
}

// True when the calling thread is the GUI thread.
bool OnGuiThread(const TUScript& s);

// COM_ERR_IGN in force on the calling thread, and the COM error seen flag (COM_ERR_FLG).
void SetComErrIgn(TUScript& s, const THensuFmt& scope, uint8_t flag);
uint8_t GetComErrIgn(const TUScript& s, const THensuFmt& scope);
void SetComErrSeen(TUScript& s, const THensuFmt& scope, uint8_t value);
uint8_t GetComErrSeen(const TUScript& s, const THensuFmt& scope);

// A stop request that this thread must obey now: StopCount is set and the thread is not
// running FINALLY parts for a stop under OPTION OPTFINALLY.
bool StopRequested(const TUScript& s, const THensuFmt& scope);

// A procedure call clears AbortFlag, unless script threads run: then an error reported
// by one of them must go on ending the run.
void ClearAbortForCall(TUScript& s);

}  // namespace trova
