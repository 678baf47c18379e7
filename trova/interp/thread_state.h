// Which per-thread record (TMainTrd) the calling thread uses, and the COM error
// flags kept there.
#pragma once

#include <cstdint>

namespace trova {

class TUScript;
struct THensuFmt;

// The scope's ThreadSlot when it lies in 0..63 and that slot holds a thread, else -1.
// GUI-thread scopes also carry slot 0: callers test for the GUI thread first.
int32_t ScopeThreadSlot(const TUScript& s, const THensuFmt& scope);

// 0 on the GUI thread, else ScopeThreadSlot + 1 (0 when the slot holds no thread).
int32_t ThreadStateIndex(const TUScript& s, const THensuFmt& scope);

// True when the calling thread is the GUI thread.
bool OnGuiThread(const TUScript& s);

// COM_ERR_IGN in force on the calling thread, and the COM error seen flag (COM_ERR_FLG).
void SetComErrIgn(TUScript& s, const THensuFmt& scope, uint8_t flag);
uint8_t GetComErrIgn(const TUScript& s, const THensuFmt& scope);
void SetComErrSeen(TUScript& s, const THensuFmt& scope, uint8_t value);
uint8_t GetComErrSeen(const TUScript& s, const THensuFmt& scope);

}  // namespace trova
