// One variable scope and call frame of a script (THensuFmt), and the per-thread
// record (TMainTrd). Field names follow the interpreter's data model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trova/common/value.h"
#include "trova/interp/core/builtin_args_record.h"

namespace trova {

class TUHashedStrList;
class TUZHash;

// "No value" number of the interpreter (unset image position, preset COM result).
constexpr int32_t kNoValue = -999999;

// One TRY entered and not yet left: the TRY line's position in the scope and the three
// numbers of its BlockLine. Its FINALLY/EXCEPT line is at Position + PartOffset, the
// part runs up to the ENDTRY line at Position + PartOffset + EndOffset.
struct TTryEntry {
  int32_t Position = 0;
  int32_t Type = 0;        // 0 FINALLY, 1 EXCEPT
  int32_t PartOffset = 0;
  int32_t EndOffset = 0;
};

// A block the executor goes on running from halfway, as a quick loop run left it
// (exec/quick_loops.h): the block's line, the line to run next in it, and for a FOR-TO
// its last value, step, the pass's current value and its variable; for an IFB the part.
struct TBlockResume {
  int32_t Line = 0;
  int32_t Pc = 0;
  double Last = 0;
  double Step = 0;
  double Current = 0;
  int32_t Variable = -1;
  bool Holds = false;
};

struct THensuFmt {
  THensuFmt();
  ~THensuFmt();
  THensuFmt(THensuFmt&&) noexcept;
  THensuFmt& operator=(THensuFmt&&) noexcept;
  THensuFmt(const THensuFmt&) = delete;             // copies go through CopyScope:
  THensuFmt& operator=(const THensuFmt&) = delete;  // they must deep-copy maps and tables

  uint8_t ScopeExited = 0;     // left by EXIT, stop, a propagating error or end of body
  int32_t BreakCount = 0;      // pending BREAK levels
  int32_t ContinueCount = 0;   // pending CONTINUE levels
  uint8_t EvalMark = 0;        // byte-string flag: cleared per evaluation, set by CHRB/COPYB
  uint8_t ValueMissing = 0;    // the last read found no value
  int32_t CheckLoopDepth = 0;  // loop nesting seen by the syntax checker
  int32_t ThreadSlot = 0;      // script-thread slot 0..63 (0 on the GUI thread too)
  int32_t ProgramCounter = 0;  // index of the executing line within Lines
  int32_t LineBase = 0;        // global line number of Lines[0]
  int32_t VarCount = 0;
  int32_t G_IMG_X = kNoValue;
  int32_t G_IMG_Y = kNoValue;
  double TimeStamp = 0;        // OLE date of the last GETTIME
  int32_t CatchDepth = 0;      // enclosing TRY-EXCEPT blocks, inherited by callees
  uint8_t CollectingForIn = 0;
  std::wstring ResultArrayName;
  uint8_t TryRaised = 0;
  std::wstring TryErrMsg;
  std::wstring TryErrLine;
  std::wstring ModuleName;
  Value WithTarget;
  std::vector<Value> WithStack;
  std::vector<int32_t> LoopStack;
  std::vector<TTryEntry> TryStack;
  // The blocks to go on from halfway, the outermost last: each block's executor takes
  // its own when it starts at its line.
  std::vector<TBlockResume> Resume;
  std::unique_ptr<TUHashedStrList> HashNames;  // nil until the first HASHTBL
  std::vector<std::unique_ptr<TUZHash>> HashTables;
  std::unique_ptr<TUHashedStrList> VarNames;
  // Per variable (by its index in VarNames) its elements, row-major, and its upper
  // bounds (empty: a scalar). Past the last variable a call scope keeps the emptied
  // lists of the variables its last call dropped, for its next declarations in place: a
  // procedure that declares its locals (scalars and small arrays) again at every call
  // allocates and moves nothing for them.
  std::vector<std::vector<Value>> VarValues;
  std::vector<std::vector<int32_t>> VarBounds;
  // Hash tables the scope dropped, emptied, for its next HASHTBL.
  std::vector<std::unique_ptr<TUZHash>> SpareHashTables;

  // The procedure's lines: a view of the prepared program (read-only during a run),
  // from the header line (index 0) to its FEND.
  const std::wstring* Lines = nullptr;
  int32_t LineCount = 0;

  // Variables found by position: the names of the procedure's lines are numbered once
  // (their slots); Slots[slot] is the variable index found for that name in this scope,
  // -1 until it is found. In force while SlotOwner is the header line of the procedure
  // the scope runs (-1: every name is looked up by name). Variables never leave a scope
  // while it runs, so a found index stays right until InitScope.
  // A slot below -1 records that its name was no variable of the scope while the scope
  // held SlotMissedAt's count of them: a look-up after a declaration looks again.
  int32_t SlotOwner = -1;
  std::vector<int32_t> Slots;

  // The lowest stack address the scope's thread may reach before deep recursion or
  // nesting is refused (base/stack_room.h); 0 when unchecked. Callees inherit it.
  uintptr_t StackFloor = 0;
};

// The slot value that records a name missed while the scope held count variables.
constexpr int32_t SlotMissedAt(int32_t count) { return -2 - count; }

// A call scope kept for reuse by the calls of one thread: its containers keep their
// room from call to call, and the element lists of its last variables wait past its
// variable count.
// The variables a call declares itself (RESULT and plain parameters) stay named in the
// frame after the call, their values emptied, while KeptHeader names the procedure:
// the next call of the same procedure in this frame finds them declared.
struct TCallFrame {
  THensuFmt Scope;
  int32_t KeptHeader = -1;
  int32_t KeptKind = 0;
  int32_t KeptCount = 0;
  // The variables the call declared, in the order it declared them: a call that finds
  // them kept (Reusing) takes them in the same order without looking their names up.
  std::vector<int32_t> DeclaredOrder;
  size_t NextDeclared = 0;
  bool Reusing = false;
  bool SlotsKept = false;  // Scope.Slots still right for the kept procedure (its body's own locals unresolved)
  std::vector<int32_t> BindingCodes;  // per argument, for the copy back after the body
};

// The argument texts and values of one call being dispatched, reused likewise.
struct TCallArguments {
  std::vector<std::wstring> Texts;
  std::vector<Value> Values;
};

// Per-thread record: index 0 the GUI thread, slot + 1 a script thread.
struct TMainTrd {
  std::vector<int32_t> LineKinds;  // statement kind per prepared line as this thread knows it
  uint8_t ComErrIgnore = 0;        // COM_ERR_IGN in force on this thread
  uint8_t ComErrSeen = 0;          // value of COM_ERR_FLG
  // FINALLY parts run for a stop request under OPTION OPTFINALLY: while above 0 this
  // thread runs its statements although StopCount is set (other threads keep stopping).
  int32_t FinallyOverride = 0;
  // Message service between statements: the processor time stamp from which the queue
  // is served again, the last one served, and the count of work requests seen.
  uint64_t NextServeStamp = 0;
  uint64_t LastServeStamp = 0;
  uint32_t SeenGuiWork = 0;
  // The clock is read before a statement only when StatementsToClock has counted down:
  // ClockBudget statements pass between two reads while they run quickly (see executor).
  uint64_t ClockReadStamp = 0;
  uint32_t StatementsToClock = 0;
  uint32_t ClockBudget = 0;
  // Call scopes and argument lists by call depth (a call takes the next one and gives it
  // back when it returns).
  std::vector<std::unique_ptr<TCallFrame>> Frames;
  int32_t FrameDepth = 0;
  std::vector<std::unique_ptr<TCallArguments>> ArgumentLists;
  int32_t ArgumentDepth = 0;
  // The argument records of the builtin calls being dispatched, by call depth, likewise.
  std::vector<std::unique_ptr<TBuiltinArgs>> BuiltinArgRecords;
  int32_t BuiltinArgDepth = 0;
  // Per header line: a quick run of that FUNCTION gave up on its values in this run, so
  // its calls go the usual way (exec/lean_calls.h; the GUI thread's record only).
  std::vector<uint8_t> LeanGaveUp;
  // Per header line: whether no public has the name of one of that FUNCTION's locals (1),
  // one has (2), or it was not looked at yet (0).
  std::vector<uint8_t> LeanLocalsFree;
  // The cells of the quick runs' call levels, each level's above its caller's from
  // LeanTop on (made at the first quick run).
  std::unique_ptr<double[]> LeanCells;
  double* LeanTop = nullptr;
  uint64_t LeanRuns = 0;    // calls run that way to their end
  uint64_t QuickLoops = 0;  // loops run quickly to their end (exec/quick_loops.h)
  uint64_t QuickLoopsHandedOver = 0;  // loops a quick run left to the executor halfway
  // Builtin state of later subsystems (GETID, ACW, MOUSEORG, accessibility cache,
  // PEEKCOLOR bitmap) is added by those subsystems.
};

// Forgets the names of the scope's hash tables, keeping the emptied list (out of line: the
// name list is opaque here).
void DropScopeHashNames(THensuFmt& scope);

// Every counter and flag of a scope back to its start value (a new call frame). Inline:
// every call runs it.
inline void InitScope(THensuFmt& scope) {
  scope.ScopeExited = 0;
  scope.BreakCount = 0;
  scope.ContinueCount = 0;
  scope.EvalMark = 0;
  scope.ValueMissing = 0;
  scope.CheckLoopDepth = 0;
  scope.ThreadSlot = 0;
  scope.ProgramCounter = 0;
  scope.LineBase = 0;
  scope.VarCount = 0;
  scope.TimeStamp = 0;
  scope.CatchDepth = 0;
  scope.CollectingForIn = 0;
  scope.TryRaised = 0;
  scope.G_IMG_X = kNoValue;
  scope.G_IMG_Y = kNoValue;
  scope.WithTarget = Value();
  scope.Resume.clear();
  if (scope.HashNames) DropScopeHashNames(scope);
  scope.SlotOwner = -1;
}
// The storage of variable vi, whose name was just added to VarNames: `elements` Empty
// elements and the bounds given (none: a scalar), in the lists a dropped variable left
// there when there are some.
inline void AppendVariable(THensuFmt& scope, int32_t vi, size_t elements, const int32_t* bounds, size_t dims) {
  if (size_t(vi) >= scope.VarValues.size()) {
    scope.VarValues.resize(size_t(vi) + 1);
    scope.VarBounds.resize(size_t(vi) + 1);
  }
  std::vector<Value>& values = scope.VarValues[size_t(vi)];
  values.clear();
  values.resize(elements);
  scope.VarBounds[size_t(vi)].assign(bounds, bounds + dims);
  ++scope.VarCount;
}
inline void AppendScalarVariable(THensuFmt& scope, int32_t vi) { AppendVariable(scope, vi, 1, nullptr, 0); }

// Drops the scope's hash tables and their names: the emptied tables wait in
// SpareHashTables (a few), the name list stays, empty.
void FreeScopeHashTables(THensuFmt& scope);

}  // namespace trova
