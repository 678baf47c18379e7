#include "trova/interp/exec/user_calls.h"

#include <windows.h>

#include <memory>

#include "trova/common/namemaps.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/nesting_limits.h"
#include "trova/interp/base/stack_room.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/variables.h"
#include "trova/interp/exec/array_arguments.h"
#include "trova/interp/exec/call_frames.h"
#include "trova/interp/exec/executor.h"
#include "trova/interp/exec/lean_calls.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

const std::wstring kResultName = L"RESULT";
const std::wstring kNoModule;

// The header of a procedure parsed now, for a program that was not prepared (as in tests).
[[gnu::noinline]] const TProcHeader& ParsedHeaderAt(TUScript& s, int32_t header,
                                                    std::unique_ptr<TProcHeader>& holder) {
  std::vector<PreparedLineInfo> info;
  std::vector<std::wstring> lines;
  const std::vector<int32_t>& kinds = s.ThreadRecords[0].LineKinds;
  int32_t end = header + 1;
  while (size_t(end) < s.PreparedLines.size() &&
         !(size_t(end) < kinds.size() && kinds[size_t(end)] == kKindFend))
    ++end;
  for (int32_t q = header; q <= end && size_t(q) < s.PreparedLines.size(); ++q) {
    lines.push_back(s.PreparedLines[size_t(q)]);
    info.emplace_back();
    info.back().Kind = q == end ? kKindFend : kKindPlain;
  }
  BuildRunForms(info, lines);
  holder = info.empty() || !info[0].Header ? std::make_unique<TProcHeader>() : std::move(info[0].Header);
  if (info.empty()) holder->BodyLength = 0;
  return *holder;
}

// The header of a procedure as preparation left it.
const TProcHeader& HeaderAt(TUScript& s, int32_t header, std::unique_ptr<TProcHeader>& holder) {
  if (size_t(header) < s.PreparedInfo.size() && s.PreparedInfo[size_t(header)].Header) [[likely]]
    return *s.PreparedInfo[size_t(header)].Header;
  return ParsedHeaderAt(s, header, holder);
}

// The procedure's name as its header line writes it (a called script file: its path).
std::wstring ProcedureName(const std::wstring& header) {
  const size_t blank = header.find(L' ');
  const size_t open = header.find(L'(');
  if (blank == std::wstring::npos) return header;
  const size_t length = open == std::wstring::npos || open < blank ? std::wstring::npos : open - blank - 1;
  return std::wstring(Trimmed(std::wstring_view(header).substr(blank + 1, length)));
}

[[gnu::noinline, gnu::cold]] void ReportTooDeepRecursion(TUScript& s, int32_t levels, const std::wstring& module,
                                                        int32_t header, THensuFmt& caller) {
  const std::wstring name = ProcedureName(s.PreparedLines[size_t(header)]);
  ScriptError(s, TooDeepRecursionText(levels, module.empty() ? name : module + L"." + name), caller, false, true);
}

// Call entry: a call past the depth limit, or on a stack without room, is not made; the
// caller gets a catchable error naming the procedure. The levels in progress on the
// thread: its call frames, and a script thread's own procedure.
inline bool CallLevelRefused(TUScript& s, const TMainTrd& record, const std::wstring& module, int32_t header,
                             THensuFmt& caller) {
  const int32_t levels = record.FrameDepth + (&record == &s.ThreadRecords[0] ? 0 : 1);
  if (levels < kMaxCallDepth && StackHasRoom(caller.StackFloor + kCallRoomSlack)) [[likely]] return false;
  ReportTooDeepRecursion(s, levels, module, header, caller);
  return true;
}

// Binds the parameter list; false when the call must end without running its body.
// The argument values are taken, not copied: nothing reads them after the binding.
bool BindParameters(TUScript& s, int32_t header, const TProcHeader& proc, TCallFrame& frame,
                    THensuFmt& caller, std::vector<int32_t>& kinds, const std::vector<std::wstring>& argTexts,
                    std::vector<Value>& argValues, int32_t* codes) {
  THensuFmt& callee = frame.Scope;
  const bool cached = size_t(header) < kinds.size() && kinds[size_t(header)] >= 1;
  const size_t given = argValues.size();
  for (size_t i = 0; i < proc.Params.size(); ++i) {
    const TProcParam& param = proc.Params[i];
    if (!cached && param.IsVar && i < argTexts.size() &&
        (s.ConstNames->IndexOf(argTexts[i]) >= 0 || s.TextBlockNames->IndexOf(argTexts[i]) >= 0)) {
      ScriptError(s, Msg(L"Variable can not be assigned a value", L"変数には値を代入できません"), caller, false, false);
      return false;
    }
    Value value;
    if (i < given) {
      value = std::move(argValues[i]);
    } else if (param.Default) {
      bool failed = false;
      EvalParsedExpr(s, *param.Default, callee, value, false, failed);
    } else {
      ScriptError(s, L"SyntaxError:" + s.PreparedLines[size_t(header)], caller, false, true);
      return false;
    }
    codes[i] = kBindValue;
    if (!param.IsArray) {
      const int32_t vi = DeclareLocal(frame, param.Name);
      callee.VarValues[size_t(vi)][0] = std::move(value);
      BindSlot(callee, param.Slot, vi);
      continue;
    }
    codes[i] = BindArrayParameter(s, param, ToText(value), frame, caller);
  }
  if (size_t(header) < kinds.size()) kinds[size_t(header)] = kKindHeaderCached;
  return true;
}

}  // namespace

void RunBody(TUScript& s, THensuFmt& callee) {
  if (CurrentThreadIdFast() == s.GuiThreadId) s.LastBuiltinTick = static_cast<int64_t>(GetTickCount64());
  callee.ProgramCounter = 1;
  while (callee.ProgramCounter < callee.LineCount) {
    // The stop count is read here first: a call per statement to learn that no stop is asked.
    if (s.StopCount > 0 && StopRequested(s, callee) && !(s.OptionFlags.OptFinally && !callee.TryStack.empty()))
      break;
    ExecLine(s, callee);
    if (callee.ScopeExited || s.AbortFlag) break;
    // A BREAK or CONTINUE with no loop left to take it ends the body.
    if (callee.BreakCount > 0 || callee.ContinueCount > 0) break;
  }
}

namespace {

// A procedure bound to a COM event or a hotkey, run in a scope of its own on the GUI
// thread's record: `declare` gives it its variables, `after` reads them afterwards.
template <class Declare, class After>
void RunHandlerProcedure(TUScript& s, const std::wstring& module, int32_t header, Declare declare,
                         After after) {
  if (header < 0 || size_t(header) >= s.PreparedLines.size()) return;
  std::unique_ptr<TProcHeader> holder;
  const TProcHeader& proc = HeaderAt(s, header, holder);
  TFrameLease lease(s.ThreadRecords[0]);
  TCallFrame& frame = lease.Frame();
  THensuFmt& callee = frame.Scope;
  OpenScope(s, frame, module, header, proc, -1);
  callee.StackFloor = StackFloorHere();
  ClearAbortForCall(s);
  declare(frame);
  RunBody(s, callee);
  after(callee);
}

}  // namespace

namespace {

[[gnu::noinline, gnu::cold]] void ReportNoThreads(TUScript& s, THensuFmt& caller) {
  ScriptError(s, NotAvailableText(L"THREAD"), caller, false, true);
}

// Everything before the body: the scope, RESULT and the parameters. Out of line, like
// LeaveCall, so that a call level keeps only little on the stack while its body runs.
[[gnu::noinline]] bool EnterCall(TUScript& s, TMainTrd& record, const std::wstring& module, int32_t header,
                                 const TProcHeader& proc, TCallFrame& frame, THensuFmt& caller,
                                 std::vector<std::wstring>& argTexts, std::vector<Value>& argValues,
                                 bool callFlag, bool threadFlag, int32_t kind, int32_t& resultVar) {
  THensuFmt& callee = frame.Scope;
  // A plain call of a procedure without array parameters declares the same variables
  // every time: the frame may keep them for its next call (kind tells FUNCTION apart).
  // Not when a default is evaluated: it runs in the callee and must not see the later
  // parameters declared yet.
  const bool keepable = !callFlag && !threadFlag && !proc.HasArrayParams && argValues.size() >= proc.Params.size();
  OpenScope(s, frame, module, header, proc, keepable ? kind : -1);
  callee.ThreadSlot = caller.ThreadSlot;
  callee.CatchDepth = caller.CatchDepth;
  callee.StackFloor = caller.StackFloor;
  ClearAbortForCall(s);
  resultVar = (kind & kProcFunction) != 0 && !threadFlag ? DeclareLocal(frame, kResultName) : -1;
  if (resultVar >= 0) BindSlot(callee, proc.ResultSlot, resultVar);
  if (callFlag) {
    DeclareParamStr(s, callee, argValues);
    return true;
  }
  frame.BindingCodes.resize(proc.Params.size());
  const std::vector<int32_t>& lineKinds = record.LineKinds;
  if (keepable && frame.Reusing && frame.NextDeclared + proc.Params.size() <= frame.DeclaredOrder.size() &&
      size_t(header) < lineKinds.size() && lineKinds[size_t(header)] >= 1) [[likely]] {
    BindKeptParameters(proc, frame, argValues.data(), frame.BindingCodes.data());
  } else if (!BindParameters(s, header, proc, frame, caller, record.LineKinds, argTexts, argValues,
                      frame.BindingCodes.data()))
    return false;
  if (keepable) {
    frame.KeptHeader = header;
    frame.KeptKind = kind;
    frame.KeptCount = callee.VarCount;
  }
  return true;
}

// What LeaveCall does after a body that left no error for the caller's TRY and no VAR
// parameter to write back: a FUNCTION's scalar RESULT taken, nothing for a PROCEDURE.
// False: nothing done, LeaveCall does it.
inline bool LeaveQuickly(const TUScript& s, const TProcHeader& proc, THensuFmt& callee, int32_t kind,
                         int32_t resultVar, Value& result) {
  if (proc.HasVarParams || callee.TryRaised) return false;
  if ((kind & kProcFunction) == 0) return true;
  Value* const held = s.AbortFlag ? nullptr : ScalarCell(callee, resultVar);
  if (!held) return false;
  result = std::move(*held);
  return true;
}

// After the body: RESULT, the VAR parameters back, an error for the caller's TRY.
[[gnu::noinline]] void LeaveCall(TUScript& s, const TProcHeader& proc, TCallFrame& frame, THensuFmt& caller,
                                 const std::vector<std::wstring>& argTexts, Value& result, bool callFlag,
                                 int32_t kind, int32_t resultVar) {
  THensuFmt& callee = frame.Scope;
  if ((kind & kProcFunction) != 0) {
    // RESULT as GetValue reads it: a scalar directly, anything else the long way.
    // Taken rather than copied (the frame empties it next) unless a VAR parameter of the
    // same name is still to be written back.
    if (Value* const held = s.AbortFlag ? nullptr : ScalarCell(callee, resultVar)) {
      if (proc.HasVarParams) result = *held;
      else result = std::move(*held);
    } else {
      static const TIndexValues kNoIndexes;
      GetValueSplit(s, kResultName, kResultName, kNoIndexes, callee, result, false);
    }
  }
  if (!callFlag && proc.HasVarParams) CopyBack(s, proc, callee, caller, argTexts, frame.BindingCodes.data());
  if (callee.TryRaised && caller.CatchDepth > 0 && !s.AbortFlag)
    ScriptError(s, callee.TryErrMsg, caller, false, true);
}

}  // namespace

namespace {

// A call on the calling thread's record, from the depth check on (inlined into both
// entries: a call level keeps one frame fewer on the stack).
[[gnu::always_inline]] inline void MakeCall(TUScript& s, TMainTrd& record, const std::wstring& module,
                                            int32_t header, Value& result, bool threadFlag, THensuFmt& caller,
                                            std::vector<std::wstring>& argTexts, std::vector<Value>& argValues,
                                            bool callFlag, int32_t kind) {
  if (CallLevelRefused(s, record, module, header, caller)) return;
  std::unique_ptr<TProcHeader> holder;
  const TProcHeader& proc = HeaderAt(s, header, holder);
  TFrameLease lease(record);
  TCallFrame& frame = lease.Frame();
  int32_t resultVar = -1;
  if (!callFlag && !threadFlag &&
      FrameKeptFor(s, record, module, header, proc, frame, argValues.size(), kind)) {
    resultVar = EnterKeptFrame(s, header, proc, frame, caller, argValues.data(), kind);
  } else if (!EnterCall(s, record, module, header, proc, frame, caller, argTexts, argValues, callFlag, threadFlag,
                        kind, resultVar)) {
    return;
  }
  if (threadFlag) {
    result = Value::Int32(s.Hooks.ThreadStart(s, frame.Scope, proc.BodyLength, caller));
    return;
  }
  RunBody(s, frame.Scope);
  if (LeaveQuickly(s, proc, frame.Scope, kind, resultVar, result)) return;
  LeaveCall(s, proc, frame, caller, argTexts, result, callFlag, kind, resultVar);
}

}  // namespace

void CallUserProc(TUScript& s, const std::wstring& module, int32_t header, Value& result,
                  bool threadFlag, THensuFmt& caller, std::vector<std::wstring>& argTexts,
                  std::vector<Value>& argValues, bool callFlag, int32_t kind) {
  result = Value::Int32(0);
  if (header < 0 || size_t(header) >= s.PreparedLines.size()) return;
  if (threadFlag && !s.Hooks.ThreadStart) return ReportNoThreads(s, caller);
  MakeCall(s, s.ThreadRecords[size_t(ThreadStateIndex(s, caller))], module, header, result, threadFlag, caller,
           argTexts, argValues, callFlag, kind);
}

void CallResolvedUserProc(TUScript& s, TMainTrd& record, int32_t header, int32_t kind, THensuFmt& caller,
                          std::vector<std::wstring>& argTexts, std::vector<Value>& argValues, Value& result) {
  result = Value::Int32(0);
  if (header < 0 || size_t(header) >= s.PreparedLines.size()) return;
  MakeCall(s, record, kNoModule, header, result, false, caller, argTexts, argValues, false, kind);
}

bool CallKeptUserProc(TUScript& s, TMainTrd& record, int32_t header, int32_t kind, THensuFmt& caller,
                      Value* argValues, size_t given, Value& result) {
  if (size_t(header) >= s.PreparedInfo.size() || !s.PreparedInfo[size_t(header)].Header) return false;
  const TProcHeader& proc = *s.PreparedInfo[size_t(header)].Header;
  if (proc.Lean && TryLeanCall(s, record, header, kind, caller, argValues, given, result)) return true;
  if (size_t(record.FrameDepth) >= record.Frames.size()) return false;
  if (!FrameKeptFor(s, record, kNoModule, header, proc, *record.Frames[size_t(record.FrameDepth)], given, kind))
    return false;
  result = Value::Int32(0);
  if (CallLevelRefused(s, record, kNoModule, header, caller)) return true;
  TFrameLease lease(record);
  TCallFrame& frame = lease.Frame();
  const int32_t resultVar = EnterKeptFrame(s, header, proc, frame, caller, argValues, kind);
  RunBody(s, frame.Scope);
  if (LeaveQuickly(s, proc, frame.Scope, kind, resultVar, result)) return true;
  static const std::vector<std::wstring> kNoTexts;
  LeaveCall(s, proc, frame, caller, kNoTexts, result, false, kind, resultVar);
  return true;
}

void CallOleEventHandler(TUScript& s, const std::wstring& module, int32_t header,
                         std::vector<Value>& arguments, int32_t eventId) {
  auto declare = [&](TCallFrame& frame) {
    THensuFmt& callee = frame.Scope;
    callee.VarValues[size_t(DeclareLocal(frame, L"EVENT_ID"))][0] = Value::Int32(eventId);
    ArrayAppend(s, L"EVENT_PRM", Value::Str(L""), true, callee);
    for (const Value& argument : arguments) ArrayAppend(s, L"EVENT_PRM", argument, false, callee);
  };
  auto after = [&](THensuFmt& callee) {
    for (size_t i = 0; i < arguments.size(); ++i) {
      Value value;
      GetValue(s, L"EVENT_PRM[" + std::to_wstring(i) + L"]", callee, value, false);
      arguments[i] = value;
    }
  };
  RunHandlerProcedure(s, module, header, declare, after);
}

void CallHotkeyHandler(TUScript& s, const std::wstring& module, int32_t header,
                       int32_t modifiers, int32_t virtualKey) {
  auto declare = [&](TCallFrame& frame) {
    frame.Scope.VarValues[size_t(DeclareLocal(frame, L"HOTKEY_VK"))][0] = Value::Int32(virtualKey);
    frame.Scope.VarValues[size_t(DeclareLocal(frame, L"HOTKEY_MOD"))][0] = Value::Int32(modifiers);
  };
  RunHandlerProcedure(s, module, header, declare, [](THensuFmt&) {});
}

bool HasNulByte(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<BYTE>(bytes[i]);
    if (b == 0) return true;
    if (IsDBCSLeadByte(b)) ++i;
  }
  return false;
}

void DoubleBeep() {
  Beep(800, 200);
  Beep(800, 200);
}

}  // namespace trova
