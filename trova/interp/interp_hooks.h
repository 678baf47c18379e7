// Seams between the parts of the interpreter that are built one after another: the
// call machinery, TRY handling, the log and the syntax checker fill these. An empty
// entry means that part does not exist yet (see each entry for what happens then).
// The interpreter installs its own parts (DefaultInterpHooks); the shell adds the rest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trova/common/value.h"

namespace trova {

class TUScript;
struct THensuFmt;

struct TInterpHooks {
  // Runs a user FUNCTION or PROCEDURE (empty: the call is refused with a script error).
  void (*CallUserProc)(TUScript& s, const std::wstring& module, int32_t headerLine,
                       Value& result, bool threadFlag, THensuFmt& caller,
                       std::vector<std::wstring>& argTexts, std::vector<Value>& argValues,
                       bool callFlag, int32_t kind) = nullptr;

  // TRY at run time: true when an EXCEPT of the scope took the error (empty: none does).
  bool (*DispatchErrorToExcept)(TUScript& s, THensuFmt& scope) = nullptr;
  // Runs the FINALLY parts still pending in the scope (empty: nothing to run).
  void (*RunPendingFinally)(TUScript& s, THensuFmt& scope) = nullptr;

  // Appends a line to the log (empty: not logged).
  void (*AddLogLine)(TUScript& s, const std::wstring& line) = nullptr;
  // Serves pending window messages n times (empty: nothing).
  void (*PumpScriptMessages)(TUScript& s, int32_t n) = nullptr;

  // --- script threads (empty: no script thread ever runs)
  // Starts the prepared call scope as a script thread running body lines 1..bodyLength-1;
  // the slot taken, or -1 after a reported error (empty: THREAD reports that it is not
  // available).
  int32_t (*StartScriptThread)(TUScript& s, THensuFmt& callee, int32_t bodyLength,
                               THensuFmt& caller) = nullptr;
  // 0 running, 1 paused (CTRLTRD), 2 stop requested, for the thread in the slot.
  int32_t (*ScriptThreadState)(TUScript& s, int32_t slot) = nullptr;
  void (*SetScriptThreadState)(TUScript& s, int32_t slot, int32_t state) = nullptr;
  // PRINT and the error box of a script thread, carried out on the GUI thread.
  void (*SyncPrint)(TUScript& s, THensuFmt& scope, const std::wstring& text) = nullptr;
  int32_t (*SyncMsgBox)(TUScript& s, THensuFmt& scope, const std::wstring& text) = nullptr;
  // End of a run (StopCount raised): waits for every thread, serving messages, ends by
  // force one that does not end in time, and frees them all.
  void (*EndScriptThreads)(TUScript& s) = nullptr;

  // Syntax checker, called by the evaluator in CheckMode instead of computing
  // (empty: the reference is accepted).
  void (*CheckVarRef)(TUScript& s, const std::wstring& name, THensuFmt& scope) = nullptr;
  void (*CheckComRef)(TUScript& s, const std::wstring& text, THensuFmt& scope) = nullptr;
  void (*ChkKB_Call)(TUScript& s, const std::wstring& text, THensuFmt& scope,
                     bool threadFlag, bool callFlag) = nullptr;
};

// The entries the interpreter itself provides (calls, TRY handling, the message pump).
TInterpHooks DefaultInterpHooks();

}  // namespace trova
