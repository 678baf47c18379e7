// The one interface through which the interpreter reaches the builtin library, the
// window automation and the COM/DLL automation. The shell wires the entries up as
// those subsystems exist; until then an entry raises a clear script error (the defaults
// of run/default_services.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "trova/common/value.h"

struct IDispatch;

namespace trova {

class TUScript;
struct THensuFmt;

struct TScriptServices {
  // Builtin dispatcher for the ids 12..133 (the math ids never reach it): eval's
  // CallBuiltin. Reports its own errors through ScriptError; an exception of a builtin's
  // code leaves it for KansuCall to report as "KansuCall:" + message.
  void (*CallBuiltin)(TUScript& s, int32_t id, const std::wstring& args, Value& result,
                      THensuFmt& scope);

  // Value of a dotted member expression (obj.a.b[i]); raises ScriptRaise on failure.
  void (*ComGetMember)(TUScript& s, const std::wstring& expr, THensuFmt& scope,
                       Value& result);
  // Calls a COM method named by a dotted path; reports its own errors, never raises.
  void (*ComCall)(TUScript& s, const std::wstring& text, THensuFmt& scope, Value& result);
  // Assigns a COM property; reports its own errors.
  void (*ComPropertyPut)(TUScript& s, const std::wstring& target, const Value& value,
                         THensuFmt& scope);
  // Fills the scope's ResultArrayName array with a collection's items; returns the count.
  int32_t (*ComEnumToArray)(TUScript& s, const std::wstring& expr, THensuFmt& scope);
  // Calls a DEF_DLL function; may raise ScriptRaise, which the caller reports.
  void (*CallDllFunction)(TUScript& s, const std::wstring& name, const std::wstring& decl,
                          Value& result, THensuFmt& scope,
                          std::vector<std::wstring>& argTexts,
                          std::vector<Value>& argValues);
  // Disconnects one COM event connection, or all of them for nullptr.
  void (*DisconnectOleEvents)(TUScript& s, IDispatch* object);

  // The script message box (code of the pressed button): buttons as BTN_ codes (0 for
  // OK), x and y -1 for centred, focus the code of the button to focus (0 for none),
  // links turns web and mail addresses into links. Optional: without it an error report
  // is logged and recorded but not shown.
  int32_t (*ShowMsgBox)(TUScript& s, const std::wstring& text, int32_t buttons,
                        int32_t x, int32_t y, int32_t focus, bool links);
  // Takes the input lock out of force (false) or back into force (true). Optional.
  void (*SetInputLock)(TUScript& s, bool on);
  // Whether the lock in force must be released while a script dialog is shown (a hard
  // lock that is bound to no window). Optional: without it no lock is released.
  bool (*InputLockBlocksDialogs)(TUScript& s);
  // The window of the first HTML form, or nullptr (the dialogs then centre on the main
  // window's monitor). Optional.
  HWND (*FirstFormWindow)(TUScript& s);

  // --- the end of a run gives back what the builtins acquired (each optional: a
  // subsystem that is not built holds nothing). Called in this order by EndRun.
  void (*HideBalloons)(TUScript& s);         // main and thread balloons hidden and freed
  // A script thread ended: the balloon of its slot is hidden (called on that thread).
  void (*HideThreadBalloon)(TUScript& s, int32_t slot);
  void (*ReleaseHeldInput)(TUScript& s);     // HeldButtons: buttons and keys released
  void (*CpuRateClose)(TUScript& s);         // CPUUSERATE query closed
  void (*CloseFileSlots)(TUScript& s);       // FOPEN slots emptied without writing
  void (*FreeImageCache)(TUScript& s);       // CHKIMG bitmaps freed
  void (*StopSpeech)(TUScript& s);           // recognizer released, speech queue ended
  void (*CloseHtmlForms)(TUScript& s);       // CREATEFORM windows closed, temp file deleted
  void (*FreePopupMenu)(TUScript& s);        // POPUPMENU menu freed
  void (*UnregisterScriptHotkeys)(TUScript& s);  // SETHOTKEY bindings unregistered
  void (*FreeDllSlots)(TUScript& s);         // DEF_DLL libraries freed
};

// DEF_DLL parameter type code (0 for an unknown type).
int32_t DllTypeCode(const std::wstring& typeText);

}  // namespace trova
