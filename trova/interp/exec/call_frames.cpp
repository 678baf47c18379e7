#include "trova/interp/exec/call_frames.h"

#include <algorithm>

#include "trova/common/namemaps.h"

namespace trova {
namespace {

// The variables of the scope: the names counted, the lists past them are dormant.
size_t LiveVariables(const THensuFmt& scope) {
  return std::min(scope.VarNames ? size_t(scope.VarNames->Count()) : 0, scope.VarValues.size());
}

// Drops the variables of the frame's scope from position keep on. Their lists stay where
// they are, emptied, for the next declarations (AppendVariable): a few, none of them large.
// The kept ones are emptied back to scalars.
void DropVariables(TCallFrame& frame, int32_t keep) {
  constexpr size_t kDormantLists = 64;
  constexpr size_t kKeptElements = 16;
  THensuFmt& scope = frame.Scope;
  const size_t live = LiveVariables(scope);
  const size_t kept = std::min(size_t(std::max(keep, 0)), live);
  for (size_t vi = 0; vi < kept; ++vi) {
    std::vector<Value>& elements = scope.VarValues[vi];
    if (elements.size() != 1) elements.resize(1);
    elements[0] = Value();
    if (!scope.VarBounds[vi].empty()) scope.VarBounds[vi].clear();
  }
  for (size_t vi = kept; vi < live; ++vi) {
    std::vector<Value>& elements = scope.VarValues[vi];
    if (elements.capacity() > kKeptElements) std::vector<Value>().swap(elements);
    else elements.clear();
    scope.VarBounds[vi].clear();
  }
  if (scope.VarValues.size() > kept + kDormantLists) {
    scope.VarValues.resize(kept + kDormantLists);
    scope.VarBounds.resize(kept + kDormantLists);
  }
  if (live > kept) {
    scope.VarNames->Truncate(int32_t(kept));
    scope.VarCount = int32_t(kept);
    // The locals the body declared are gone, and so is what was missed among them: those
    // slots are found again by the next call, which keeps the others' (a procedure with
    // locals of its own stays kept).
    for (int32_t& vi : scope.Slots)
      if (vi >= int32_t(kept) || vi < -1) vi = -1;
  }
  frame.SlotsKept = frame.KeptHeader >= 0;
}

// The variables of a frame that declared nothing but the ones it keeps, all scalars,
// emptied (what DropVariables does with them); false, when it must go the long way.
bool EmptyKeptScalars(TCallFrame& frame) {
  THensuFmt& scope = frame.Scope;
  if (frame.KeptHeader < 0 || frame.KeptCount < 0 || LiveVariables(scope) != size_t(frame.KeptCount)) return false;
  for (size_t vi = 0; vi < size_t(frame.KeptCount); ++vi) {
    std::vector<Value>& elements = scope.VarValues[vi];
    if (elements.size() != 1 || !scope.VarBounds[vi].empty()) return false;
    elements[0] = Value();
  }
  frame.SlotsKept = true;
  return true;
}

}  // namespace

void TFrameLease::Recycle(TCallFrame& frame) {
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
    frame.SlotsKept = false;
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
  AppendScalarVariable(scope, vi);
  return vi;
}

}  // namespace trova
