// Calls of user FUNCTIONs and PROCEDUREs: the new scope, the parameter binding (by
// value, VAR, defaults, arrays and hash tables), the body, RESULT and the copy-back of
// VAR parameters; and the procedures run for COM events and hotkeys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trova/common/value.h"

namespace trova {

class TUScript;
struct THensuFmt;
struct TMainTrd;

// Runs the procedure whose header is the global line `header`. callFlag: a called script
// file (the arguments become PARAM_STR); threadFlag: start it as a script thread (the
// result is the slot). kind: the procedure's kind bits (1 FUNCTION).
void CallUserProc(TUScript& s, const std::wstring& module, int32_t header, Value& result,
                  bool threadFlag, THensuFmt& caller, std::vector<std::wstring>& argTexts,
                  std::vector<Value>& argValues, bool callFlag, int32_t kind);

// CallUserProc of a plain call (no module, no script file, no thread) on the calling
// thread's record.
void CallResolvedUserProc(TUScript& s, TMainTrd& record, int32_t header, int32_t kind, THensuFmt& caller,
                          std::vector<std::wstring>& argTexts, std::vector<Value>& argValues, Value& result);

// CallResolvedUserProc with the argument values on the caller's stack, when the frame
// of the call's depth was kept by the last call of the same procedure (FUNCTION or
// PROCEDURE as kind says) and so needs no binding by name; false, with nothing done,
// for any other call.
bool CallKeptUserProc(TUScript& s, TMainTrd& record, int32_t header, int32_t kind, THensuFmt& caller,
                      Value* argValues, size_t given, Value& result);

// Runs the body lines 1 .. LineCount-1 of a call scope until the scope is left, the run
// is aborted or stopped (FINALLY parts still run under OPTION OPTFINALLY).
void RunBody(TUScript& s, THensuFmt& callee);

// The procedure bound to a COM event: EVENT_ID and EVENT_PRM hold the event; the
// arguments receive EVENT_PRM's values afterwards (by-reference answers).
void CallOleEventHandler(TUScript& s, const std::wstring& module, int32_t header,
                         std::vector<Value>& arguments, int32_t eventId);

// The procedure bound to a hotkey, with HOTKEY_VK and HOTKEY_MOD.
void CallHotkeyHandler(TUScript& s, const std::wstring& module, int32_t header,
                       int32_t modifiers, int32_t virtualKey);

// True when the ANSI text holds a zero byte (double-byte characters skipped whole).
bool HasNulByte(const std::string& bytes);

// Two beeps of 800 Hz, 200 ms each.
void DoubleBeep();

}  // namespace trova
