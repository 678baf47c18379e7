/*
 * Builds a service table that can be called while COM and DLL support are absent. Member reads and
 * DLL calls throw ScriptRaise, while COM calls, property puts and enumerations report through
 * ScriptError. Builtins already go to the real CallBuiltin, and a caller can overwrite single
 * entries in its copy.
 */
#include "trova/interp/run/default_services.h"

#include "trova/interp/base/messages.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/builtin_args.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

void NoComGetMember(TUScript&, const std::wstring& expr, THensuFmt&, Value&) {
  throw ScriptRaise(NotAvailableText(L"COM " + expr));
}

void NoComCall(TUScript& s, const std::wstring& text, THensuFmt& scope, Value& result) {
  // Set ahead of the report, so the caller's result is defined however ScriptError ends.
  result = Value::Int32(kNoValue);
  ScriptError(s, L"COM_Error:" + NotAvailableText(L"COM " + text), scope, false, true);
}

void NoComPropertyPut(TUScript& s, const std::wstring& target, const Value&, THensuFmt& scope) {
  ScriptError(s, L"COM_Error:" + NotAvailableText(L"COM " + target), scope, false, true);
}

int32_t NoComEnum(TUScript& s, const std::wstring& expr, THensuFmt& scope) {
  ScriptError(s, L"COM_Error:" + NotAvailableText(L"COM " + expr), scope, false, true);
  return 0;
}

void NoDllCall(TUScript&, const std::wstring& name, const std::wstring&, Value&, THensuFmt&,
               std::vector<std::wstring>&, std::vector<Value>&) {
  throw ScriptRaise(NotAvailableText(L"DEF_DLL " + name));
}

void NoOleEvents(TUScript&, IDispatch*) {}

}  // namespace

TScriptServices DefaultScriptServices() {
  // The braces make pointers that are not assigned below null instead of indeterminate.
  TScriptServices services{};
  services.CallBuiltin = &CallBuiltin;
  services.ComGetMember = NoComGetMember;
  services.ComCall = NoComCall;
  services.ComPropertyPut = NoComPropertyPut;
  services.ComEnumToArray = NoComEnum;
  services.CallDllFunction = NoDllCall;
  services.DisconnectOleEvents = NoOleEvents;
  // These four may be null, so callers must test them before a call.
  services.ShowMsgBox = nullptr;
  services.SetInputLock = nullptr;
  services.InputLockBlocksDialogs = nullptr;
  services.FirstFormWindow = nullptr;
  return services;
}

}  // namespace trova
