// The call scopes of a thread, one per call depth, kept from call to call: leasing one
// for a call, declaring its variables, keeping those the next call of the same procedure
// finds again, and emptying it afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trova/common/namemaps.h"
#include "trova/common/value.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/core/scope.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/eval/global_lookup.h"

namespace trova {

// Argument binding codes of one call.
constexpr int32_t kBindValue = 0;
constexpr int32_t kBindArray = 1;
constexpr int32_t kBindGlobalHash = 10000;
constexpr int32_t kBindCallerHash = 20000;
constexpr int32_t kBindSplitResult = 50000;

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
  [[gnu::noinline]] static void Recycle(TCallFrame& frame);

  TMainTrd& record_;
  TCallFrame* frame_ = nullptr;
};

// A fresh call scope: its own name map, the procedure's lines seen in place, its names'
// slots unresolved (slots only for a procedure the preparation numbered). The variables
// the frame kept stay when the same procedure is called the same way (keptFor), else go.
void OpenScope(TUScript& s, TCallFrame& frame, const std::wstring& module, int32_t header,
               const TProcHeader& proc, int32_t keptFor);

// Declares a plain variable (kept when it exists) and returns its index.
int32_t DeclareLocal(TCallFrame& frame, const std::wstring& name);

// A variable declared by the call is known by its slot from the start.
inline void BindSlot(THensuFmt& scope, int32_t slot, int32_t vi) {
  if (scope.SlotOwner >= 0 && slot >= 0 && size_t(slot) < scope.Slots.size()) scope.Slots[size_t(slot)] = vi;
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

}  // namespace trova
