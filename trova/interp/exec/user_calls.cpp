#include "trova/interp/exec/user_calls.h"

#include <windows.h>

#include <memory>

#include "trova/common/namemaps.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/nesting_limits.h"
#include "trova/interp/base/stack_room.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/scope_lock.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/variables.h"
#include "trova/interp/exec/executor.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

const std::wstring kResultName = L"RESULT";
const std::wstring kNoModule;

// Argument binding codes of one call.
constexpr int32_t kBindValue = 0;
constexpr int32_t kBindArray = 1;
constexpr int32_t kBindGlobalHash = 10000;
constexpr int32_t kBindCallerHash = 20000;
constexpr int32_t kBindSplitResult = 50000;

// Drops the variables of the frame's scope from position keep on; the element lists go
// to Spare for the next declarations. The kept ones are emptied back to scalars.
void DropVariables(TCallFrame& frame, int32_t keep) {
  constexpr size_t kKeptLists = 64;
  constexpr size_t kKeptElements = 16;
  THensuFmt& scope = frame.Scope;
  const size_t kept = std::min(size_t(std::max(keep, 0)), scope.VarValues.size());
  for (size_t vi = 0; vi < kept; ++vi) {
    std::vector<Value>& elements = scope.VarValues[vi];
    if (elements.size() != 1) elements.resize(1);
    elements[0] = Value();
    if (!scope.VarBounds[vi].empty()) scope.VarBounds[vi].clear();
  }
  for (size_t vi = kept; vi < scope.VarValues.size(); ++vi) {
    std::vector<Value>& elements = scope.VarValues[vi];
    if (frame.Spare.size() >= kKeptLists || elements.capacity() > kKeptElements) continue;
    elements.clear();
    frame.Spare.push_back(std::move(elements));
  }
  // The slots found point at kept variables only when the call declared no others.
  frame.SlotsKept = kept > 0 && scope.VarValues.size() == kept;
  if (frame.SlotsKept) return;
  scope.VarValues.resize(kept);
  scope.VarBounds.resize(kept);
  if (scope.VarNames && scope.VarNames->Count() > int32_t(kept)) scope.VarNames->Truncate(int32_t(kept));
  if (kept == 0) frame.KeptHeader = -1;
}

// The variables of a frame that declared nothing but the ones it keeps, all scalars,
// emptied (what DropVariables does with them); false, when it must go the long way.
bool EmptyKeptScalars(TCallFrame& frame) {
  THensuFmt& scope = frame.Scope;
  if (frame.KeptHeader < 0 || frame.KeptCount < 0 || scope.VarValues.size() != size_t(frame.KeptCount)) return false;
  for (size_t vi = 0; vi < scope.VarValues.size(); ++vi) {
    std::vector<Value>& elements = scope.VarValues[vi];
    if (elements.size() != 1 || !scope.VarBounds[vi].empty()) return false;
    elements[0] = Value();
  }
  frame.SlotsKept = true;
  return true;
}

// A call scope taken from the calling thread's frames for the duration of one call and
// emptied when given back, so that a call allocates next to nothing.
class TFrameLease {
 public:
  explicit TFrameLease(TMainTrd& record) : record_(record) {
    if (size_t(record.FrameDepth) == record.Frames.size()) record.Frames.push_back(std::make_unique<TCallFrame>());
    frame_ = record.Frames[size_t(record.FrameDepth++)].get();
  }
  ~TFrameLease() {
    Recycle(*frame_);
    --record_.FrameDepth;
  }
  TFrameLease(const TFrameLease&) = delete;
  TFrameLease& operator=(const TFrameLease&) = delete;
  TCallFrame& Frame() { return *frame_; }

 private:
  [[gnu::noinline]] static void Recycle(TCallFrame& frame) {
    THensuFmt& scope = frame.Scope;
    if (!EmptyKeptScalars(frame)) DropVariables(frame, frame.KeptHeader >= 0 ? frame.KeptCount : 0);
    scope.SlotOwner = -1;
    if (scope.HashNames) FreeScopeHashTables(scope);
    scope.WithStack.clear();
    scope.LoopStack.clear();
    scope.TryStack.clear();
    scope.TryErrMsg.clear();
    scope.TryErrLine.clear();
    scope.ResultArrayName.clear();
    scope.WithTarget = Value();
  }

  TMainTrd& record_;
  TCallFrame* frame_ = nullptr;
};

// A fresh call scope: its own name map, the procedure's lines seen in place, its names'
// slots unresolved (slots only for a procedure the preparation numbered). The variables
// the frame kept stay when the same procedure is called the same way (keptFor), else go.
void OpenScope(TUScript& s, TCallFrame& frame, const std::wstring& module, int32_t header,
               const TProcHeader& proc, int32_t keptFor) {
  THensuFmt& callee = frame.Scope;
  if (!callee.VarNames) callee.VarNames = std::make_unique<TUHashedStrList>(true);
  const bool keep = frame.KeptHeader == header && frame.KeptKind == keptFor && callee.VarNames->Count() == frame.KeptCount;
  if (!keep) {
    DropVariables(frame, 0);
    frame.DeclaredOrder.clear();
  }
  frame.Reusing = keep;
  frame.NextDeclared = 0;
  frame.KeptHeader = -1;
  InitScope(callee);
  callee.VarCount = callee.VarNames->Count();
  if (callee.ModuleName != module) callee.ModuleName = module;
  callee.LineBase = header;
  callee.Lines = &s.PreparedLines[size_t(header)];
  callee.LineCount = proc.BodyLength;
  if (size_t(header) < s.PreparedInfo.size() && s.PreparedInfo[size_t(header)].Header.get() == &proc) {
    callee.SlotOwner = header;
    if (!keep || !frame.SlotsKept) callee.Slots.assign(size_t(proc.SlotCount), -1);
  }
}

// Declares a plain variable (kept when it exists) and returns its index.
int32_t DeclareLocal(TCallFrame& frame, const std::wstring& name) {
  if (frame.Reusing && frame.NextDeclared < frame.DeclaredOrder.size())
    return frame.DeclaredOrder[frame.NextDeclared++];
  THensuFmt& scope = frame.Scope;
  int32_t vi = scope.VarNames->IndexOf(name);
  if (!frame.Reusing) frame.DeclaredOrder.push_back(vi >= 0 ? vi : scope.VarNames->Count());
  if (vi >= 0) return vi;
  vi = scope.VarNames->Add(name);
  if (frame.Spare.empty()) {
    scope.VarValues.emplace_back(1);
  } else {
    scope.VarValues.push_back(std::move(frame.Spare.back()));
    frame.Spare.pop_back();
    scope.VarValues.back().resize(1);
  }
  scope.VarBounds.emplace_back();
  ++scope.VarCount;
  return vi;
}

// A variable declared by the call is known by its slot from the start.
void BindSlot(THensuFmt& scope, int32_t slot, int32_t vi) {
  if (scope.SlotOwner >= 0 && slot >= 0 && size_t(slot) < scope.Slots.size()) scope.Slots[size_t(slot)] = vi;
}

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

bool BeginsSplitOrSlice(const std::wstring& text) {
  return text.compare(0, 6, L"SPLIT(") == 0 || text.compare(0, 6, L"SLICE(") == 0;
}

// An array or hash-table parameter; returns its binding code.
int32_t BindArrayParameter(TUScript& s, const TProcParam& param, const std::wstring& text,
                           TCallFrame& frame, THensuFmt& caller) {
  THensuFmt& callee = frame.Scope;
  if (FindTopLevel(text, L"[", true, true, false) == kNotFound && BeginsSplitOrSlice(text)) {
    const int32_t vi = DeclareLocal(frame, param.PlainName);
    Value value;
    EvalExpr(s, text, caller, value);
    callee.VarValues[size_t(vi)][0] = std::move(value);
    return kBindSplitResult;
  }
  const int32_t own = caller.HashNames ? caller.HashNames->IndexOf(text) : -1;
  if (own >= 0) {
    const int32_t made = DeclareHashTables(s, param.ArrayBase, callee);
    if (made >= 0) callee.HashTables[size_t(made)]->Assign(*caller.HashTables[size_t(own)]);
    return kBindCallerHash + own;
  }
  bool isGlobalHash = false;
  {
    CsGuard lock(s.GlobalsLock);
    isGlobalHash = FindGlobalIndex(s, text, caller, kGlobalHashTable) >= 0;
  }
  if (isGlobalHash) {
    const int32_t made = DeclareHashTables(s, param.ArrayBase, callee);
    // Looked up again with the copy: other threads may change the tables meanwhile.
    CsGuard lock(s.GlobalsLock);
    const int32_t global = FindGlobalIndex(s, text, caller, kGlobalHashTable);
    if (made >= 0 && global >= 0) callee.HashTables[size_t(made)]->Assign(*s.GlobalScope.HashTables[size_t(global)]);
    return kBindGlobalHash + std::max(global, 0);
  }
  DeclareLocal(frame, param.ArrayBase);
  CopyArrayArgument(s, text, callee, nullptr, caller);
  return kBindArray;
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

// A kept frame declares its parameters in the same order as the call that kept it: each
// takes its argument without the checks of the first binding (all plain values, every
// argument given, the header already cached on this thread).
[[gnu::always_inline]] inline void BindKeptParameters(const TProcHeader& proc, TCallFrame& frame, Value* argValues,
                                                      int32_t* codes) {
  THensuFmt& callee = frame.Scope;
  const size_t count = proc.Params.size();
  const int32_t* order = frame.DeclaredOrder.data() + frame.NextDeclared;
  for (size_t i = 0; i < count; ++i) {
    const int32_t vi = order[i];
    callee.VarValues[size_t(vi)][0] = std::move(argValues[i]);
    BindSlot(callee, proc.Params[i].Slot, vi);
    codes[i] = kBindValue;
  }
  frame.NextDeclared += count;
}

void CopyHashTableBack(TUScript& s, THensuFmt& callee, const TProcParam& param, TUZHash& target) {
  const int32_t own = callee.HashNames ? callee.HashNames->IndexOf(param.ArrayBase) : -1;
  if (own >= 0) target.Assign(*callee.HashTables[size_t(own)]);
  (void)s;
}

void CopyBack(TUScript& s, const TProcHeader& proc, THensuFmt& callee, THensuFmt& caller,
              const std::vector<std::wstring>& argTexts, const int32_t* codes) {
  const size_t n = std::min(argTexts.size(), proc.Params.size());
  for (size_t i = 0; i < n; ++i) {
    const TProcParam& param = proc.Params[i];
    if (!param.IsVar) continue;
    const int32_t code = codes[i];
    if (code >= kBindSplitResult) continue;
    if (code >= kBindCallerHash) {
      CopyHashTableBack(s, callee, param, *caller.HashTables[size_t(code - kBindCallerHash)]);
    } else if (code >= kBindGlobalHash) {
      CsGuard lock(s.GlobalsLock);
      CopyHashTableBack(s, callee, param, *s.GlobalScope.HashTables[size_t(code - kBindGlobalHash)]);
    } else if (code == kBindArray) {
      CopyArrayArgument(s, argTexts[i], callee, &param.Name, caller);
    } else {
      static const TIndexValues kNoIndexes;
      Value value;
      GetValueSplit(s, param.Name, param.Name, kNoIndexes, callee, value, false);
      PutValue(s, argTexts[i], value, false, false, caller);
    }
  }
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

void DeclareParamStr(TUScript& s, THensuFmt& callee, const std::vector<Value>& values) {
  DeclareArray(s, callee, L"PARAM_STR[" + std::to_wstring(static_cast<int64_t>(values.size()) - 1) + L"]");
  const int32_t vi = callee.VarNames->IndexOf(L"PARAM_STR");
  if (vi < 0) return;
  std::vector<Value>& elements = callee.VarValues[size_t(vi)];
  for (size_t i = 0; i < values.size() && i < elements.size(); ++i) elements[i] = values[i];
}

bool HasArray(TUScript& s, const std::wstring& base, THensuFmt& caller) {
  if (caller.VarNames && caller.VarNames->IndexOf(base) >= 0) return true;
  CsGuard lock(s.GlobalsLock);
  return FindGlobalIndex(s, base, caller, kGlobalVariable) >= 0;
}

// Copies the owner's array (or the slice the indexes name) into the callee's array, or
// back with calleeName; the error text when it cannot.
std::wstring CopyArrayElements(const std::wstring& base, std::vector<Value>& storage,
                               std::vector<int32_t>& bounds, int32_t given, const std::vector<int32_t>& ints,
                               THensuFmt& callee, const std::wstring* calleeName) {
  const int32_t dims = static_cast<int32_t>(bounds.size());
  int64_t offset = 0, count = 1;
  for (int32_t j = 0; j < dims; ++j) {
    int64_t stride = 1;
    for (int32_t m = j + 1; m < dims; ++m) stride *= int64_t(bounds[size_t(m)]) + 1;
    if (j < given) offset += int64_t(ints[size_t(j)]) * stride;
    else count *= int64_t(bounds[size_t(j)]) + 1;
  }
  const std::wstring& calleeBase = calleeName ? *calleeName : base;
  const std::wstring calleeVar(Trimmed(std::wstring_view(calleeBase).substr(0, calleeBase.find(L'['))));
  const int32_t ci = calleeName ? callee.VarNames->IndexOf(calleeVar)
                                : (callee.VarCount > 0 ? callee.VarCount - 1 : -1);
  if (given > dims || offset < 0 || count < 0 || ci < 0 || int64_t(storage.size()) < offset + count)
    return InterpJapanese() ? L"変数: " + base + L" 配列をオーバーしてます" : L"It exceeded array: " + base;
  if (!calleeName) {
    callee.VarValues[size_t(ci)].assign(storage.begin() + offset, storage.begin() + offset + count);
    callee.VarBounds[size_t(ci)].assign(bounds.begin() + given, bounds.end());
    return std::wstring();
  }
  const std::vector<Value>& back = callee.VarValues[size_t(ci)];
  const int64_t e = static_cast<int64_t>(back.size());
  if (e != count && given > 0)
    return Msg(L"Size cannot change by argument of multidimensional array",
               L"多次元配列の引数をサイズ変更して返す事はできません");
  if (e != count) {
    storage.resize(size_t(e));
    bounds = callee.VarBounds[size_t(ci)];
  }
  std::copy(back.begin(), back.end(), storage.begin() + offset);
  return std::wstring();
}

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

// The frame was kept by the last call of the same procedure made the same way, with
// nothing but its own variables declared: a plain call giving every argument finds the
// variables and their slots standing.
inline bool FrameKeptFor(const TUScript& s, const TMainTrd& record, const std::wstring& module, int32_t header,
                         const TProcHeader& proc, const TCallFrame& frame, size_t given, int32_t kind) {
  const THensuFmt& callee = frame.Scope;
  const size_t count = proc.Params.size();
  const bool function = (kind & kProcFunction) != 0;
  return frame.KeptHeader == header && frame.KeptKind == kind && frame.SlotsKept && !proc.HasArrayParams &&
         given >= count && frame.DeclaredOrder.size() >= count + (function ? 1 : 0) &&
         callee.ModuleName == module && callee.VarNames && callee.VarNames->Count() == frame.KeptCount &&
         size_t(header) < record.LineKinds.size() && record.LineKinds[size_t(header)] >= 1 &&
         size_t(header) < s.PreparedInfo.size() && s.PreparedInfo[size_t(header)].Header.get() == &proc;
}

// Enters a frame FrameKeptFor accepted: what OpenScope and EnterCall do in that case, in
// one place. The index of RESULT, or -1 for a PROCEDURE.
inline int32_t EnterKeptFrame(TUScript& s, int32_t header, const TProcHeader& proc, TCallFrame& frame,
                              const THensuFmt& caller, Value* argValues, int32_t kind) {
  THensuFmt& callee = frame.Scope;
  frame.Reusing = true;
  frame.NextDeclared = 0;
  InitScope(callee);
  callee.VarCount = frame.KeptCount;
  callee.LineBase = header;
  callee.Lines = &s.PreparedLines[size_t(header)];
  callee.LineCount = proc.BodyLength;
  callee.SlotOwner = header;
  callee.ThreadSlot = caller.ThreadSlot;
  callee.CatchDepth = caller.CatchDepth;
  callee.StackFloor = caller.StackFloor;
  ClearAbortForCall(s);
  int32_t resultVar = -1;
  if ((kind & kProcFunction) != 0) {
    resultVar = frame.DeclaredOrder[frame.NextDeclared++];
    BindSlot(callee, proc.ResultSlot, resultVar);
  }
  frame.BindingCodes.resize(proc.Params.size());
  BindKeptParameters(proc, frame, argValues, frame.BindingCodes.data());
  return resultVar;
}

// What LeaveCall does after a body that left no error for the caller's TRY and no VAR
// parameter to write back: a FUNCTION's scalar RESULT taken, nothing for a PROCEDURE.
// False: nothing done, LeaveCall does it.
inline bool LeaveQuickly(const TUScript& s, const TProcHeader& proc, THensuFmt& callee, int32_t kind,
                         int32_t resultVar, Value& result) {
  if (proc.HasVarParams || callee.TryRaised) return false;
  if ((kind & kProcFunction) == 0) return true;
  if (resultVar < 0 || s.AbortFlag || !callee.VarBounds[size_t(resultVar)].empty() ||
      callee.VarValues[size_t(resultVar)].empty())
    return false;
  result = std::move(callee.VarValues[size_t(resultVar)][0]);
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
    if (resultVar >= 0 && !s.AbortFlag && callee.VarBounds[size_t(resultVar)].empty() &&
        !callee.VarValues[size_t(resultVar)].empty()) {
      Value& held = callee.VarValues[size_t(resultVar)][0];
      if (proc.HasVarParams) result = held;
      else result = std::move(held);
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
  if (size_t(header) >= s.PreparedInfo.size() || !s.PreparedInfo[size_t(header)].Header ||
      size_t(record.FrameDepth) >= record.Frames.size())
    return false;
  const TProcHeader& proc = *s.PreparedInfo[size_t(header)].Header;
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

void CopyArrayArgument(TUScript& s, const std::wstring& source, THensuFmt& callee,
                       const std::wstring* calleeName, THensuFmt& caller) {
  const std::wstring base(Trimmed(std::wstring_view(source).substr(0, source.find(L'['))));
  if (!HasArray(s, base, caller))
    throw ScriptRaise(InterpJapanese() ? L"変数: " + base + L" が定義されていません" : L"It isn't defined: " + base);
  // The indexes may call anything: evaluated before any lock is taken.
  std::wstring name = source;
  std::vector<std::wstring> indexTexts;
  const int32_t given = hjgnbukai(s, name, indexTexts, caller);
  std::vector<int32_t> ints;
  IndexStrsToInts(given, indexTexts, ints);
  std::wstring error;
  const int32_t local = caller.VarNames ? caller.VarNames->IndexOf(base) : -1;
  if (local >= 0) {
    GlobalScopeGuard guard(s, caller);
    error = CopyArrayElements(base, caller.VarValues[size_t(local)], caller.VarBounds[size_t(local)], given, ints,
                              callee, calleeName);
  } else {
    // A global array is found and copied under one hold of the lock.
    CsGuard lock(s.GlobalsLock);
    const int32_t gi = FindGlobalIndex(s, base, caller, kGlobalVariable);
    if (gi >= 0)
      error = CopyArrayElements(base, s.GlobalScope.VarValues[size_t(gi)], s.GlobalScope.VarBounds[size_t(gi)],
                                given, ints, callee, calleeName);
  }
  if (!error.empty()) ScriptError(s, error, caller, false, false);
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
