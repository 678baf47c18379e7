// Seams through which a lower stage of the interpreter reaches a higher one: the error
// report reaches TRY handling, the log and the GUI thread; the evaluator the call
// machinery and the syntax checker; the executor the script threads. An empty entry
// means that part is not installed (see each entry for what happens then). The
// interpreter installs its own parts when it is put together (run/default_hooks.h); the
// shell adds the log and the message pump.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trova/common/value.h"

namespace trova {

class TUScript;
struct THensuFmt;
struct TMainTrd;
struct PreparedLineInfo;

struct TInterpHooks {
  // --- calls: runs a user FUNCTION or PROCEDURE (empty: the call is refused with a
  // script error)
  void (*UserCall)(TUScript& s, const std::wstring& module, int32_t headerLine, Value& result,
                   bool threadFlag, THensuFmt& caller, std::vector<std::wstring>& argTexts,
                   std::vector<Value>& argValues, bool callFlag, int32_t kind) = nullptr;

  // The same for a plain call resolved to a prepared procedure outside any module, made
  // on the calling thread's record (found once for the call) with its arguments
  // evaluated (empty: UserCall makes it).
  void (*ResolvedUserCall)(TUScript& s, TMainTrd& record, int32_t headerLine, int32_t kind, THensuFmt& caller,
                           std::vector<std::wstring>& argTexts, std::vector<Value>& argValues,
                           Value& result) = nullptr;

  // The same with the argument values in a list of the caller's own, taken only when the
  // call finds its frame kept (see CallKeptUserProc); false: not made, ResolvedUserCall
  // makes it (empty: always false).
  bool (*KeptUserCall)(TUScript& s, TMainTrd& record, int32_t headerLine, int32_t kind, THensuFmt& caller,
                       Value* argValues, size_t given, Value& result) = nullptr;

  // The same for a FUNCTION that only computes numbers (TProcHeader::Lean), with
  // arguments that are whole numbers, run without a call frame when it can be (see
  // exec/lean_calls.h); false: not made, the other ways make it (empty: always false).
  bool (*NumberCall)(TUScript& s, TMainTrd& record, int32_t headerLine, int32_t kind, THensuFmt& caller,
                     const double* args, size_t given, Value& result) = nullptr;

  // A loop whose body only computes numbers (PreparedLineInfo::Quick), run from its plan
  // when it can be (see exec/quick_loops.h): false when the executor runs it (empty:
  // always false).
  bool (*QuickLoop)(TUScript& s, TMainTrd& record, THensuFmt& scope, const PreparedLineInfo& line) = nullptr;

  // An assignment text (target "=" expression) executed in the scope, as EVAL runs its
  // ":=" form (empty: EVAL reports that it is not available).
  void (*AssignText)(TUScript& s, const std::wstring& text, THensuFmt& scope) = nullptr;

  // --- TRY at run time: true when an EXCEPT of the scope took the error (empty: none does)
  bool (*ErrorToExcept)(TUScript& s, THensuFmt& scope) = nullptr;
  // The FINALLY parts still pending in a scope being left run (empty: nothing to run).
  void (*FinallyOnLeave)(TUScript& s, THensuFmt& scope) = nullptr;

  // --- what a run shows: a line for the log (empty: not logged)
  void (*LogSink)(TUScript& s, const std::wstring& line) = nullptr;
  // Serves pending window messages n times (empty: nothing).
  void (*MessagePump)(TUScript& s, int32_t n) = nullptr;

  // --- script threads (empty: no script thread ever runs)
  // Starts the prepared call scope as a script thread running body lines 1..bodyLength-1;
  // the slot taken, or -1 after a reported error (empty: THREAD reports that it is not
  // available).
  int32_t (*ThreadStart)(TUScript& s, THensuFmt& callee, int32_t bodyLength,
                         THensuFmt& caller) = nullptr;
  // 0 running, 1 paused (CTRLTRD), 2 stop requested, for the thread in the slot.
  int32_t (*ThreadStateOf)(TUScript& s, int32_t slot) = nullptr;
  void (*ThreadStateSet)(TUScript& s, int32_t slot, int32_t state) = nullptr;
  // A script thread's PRINT, error box and release of the input lock, carried out on
  // the GUI thread (which owns the print window, the boxes and the lock).
  void (*PrintOnGui)(TUScript& s, THensuFmt& scope, const std::wstring& text) = nullptr;
  int32_t (*ErrorBoxOnGui)(TUScript& s, THensuFmt& scope, const std::wstring& text) = nullptr;
  void (*InputLockOffOnGui)(TUScript& s, THensuFmt& scope) = nullptr;
  // End of a run (StopCount raised): waits for every thread, serving messages, ends by
  // force one that does not end in time, and frees them all.
  void (*ThreadsEnd)(TUScript& s) = nullptr;

  // --- syntax checker, called by the evaluator in CheckMode instead of computing
  // (empty: the reference is accepted): a name, a dotted COM path, a call's text.
  void (*CheckNameRef)(TUScript& s, const std::wstring& name, THensuFmt& scope) = nullptr;
  // A name written with indexes whose index expressions the evaluator has checked
  // already: the name as written, its base and the number of its indexes.
  void (*CheckIndexedNameRef)(TUScript& s, const std::wstring& written, const std::wstring& base,
                              int32_t indexCount, THensuFmt& scope) = nullptr;
  void (*CheckComPath)(TUScript& s, const std::wstring& text, THensuFmt& scope) = nullptr;
  void (*CheckCall)(TUScript& s, const std::wstring& text, THensuFmt& scope, bool threadFlag,
                    bool callFlag) = nullptr;
};

}  // namespace trova
