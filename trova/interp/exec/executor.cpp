#include "trova/interp/exec/executor.h"

#include <windows.h>

#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/exec/blocks.h"
#include "trova/interp/exec/exec_statements.h"
#include "trova/interp/exec/statement_checks.h"
#include "trova/interp/exec/try_runtime.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

// The stop window's pause holds every thread before its next statement.
void WaitWhilePaused(TUScript& s) {
  TShellServices& shell = ShellOf(s);
  while (shell.StopWindowMode() == kStopWindowPaused) {
    Sleep(50);
    ServePendingMessages();
    if (s.StopCount > 0) return;
  }
}

// A script thread's own pause and stop request (CTRLTRD). False: the scope was left.
bool ScriptThreadMayRun(TUScript& s, THensuFmt& scope, const TMainTrd& record, int32_t slot) {
  try {
    auto state = [&] { return s.Hooks.ThreadStateOf ? s.Hooks.ThreadStateOf(s, slot) : 0; };
    while (!scope.ScopeExited && s.StopCount == 0 && state() == 1) Sleep(50);
    if ((s.StopCount > 0 && record.FinallyOverride == 0) || state() == 2) {
      if (s.OptionFlags.OptFinally) RunPendingFinally(s, scope);
      scope.ScopeExited = 1;
      return false;
    }
  } catch (const std::exception&) {
    // A failure while waiting lets the statement run.
  }
  return true;
}

// The loop statements keep their line on LoopStack while they run.
class LoopStackEntry {
 public:
  explicit LoopStackEntry(THensuFmt& scope) : scope_(scope), size_(scope.LoopStack.size()) {
    scope.LoopStack.push_back(scope.ProgramCounter);
  }
  ~LoopStackEntry() { scope_.LoopStack.resize(size_); }
  LoopStackEntry(const LoopStackEntry&) = delete;
  LoopStackEntry& operator=(const LoopStackEntry&) = delete;

 private:
  THensuFmt& scope_;
  size_t size_;
};

// A loop its plan ran quickly (exec/quick_loops.h); false when the executor runs it,
// from halfway when the quick run left the scope's Resume. What the executor's blocks
// did not take from Resume (they stopped first) goes.
template <void (*Exec)(TUScript&, THensuFmt&)>
void RunLoop(TUScript& s, THensuFmt& scope, TMainTrd& record, const PreparedLineInfo& info) {
  LoopStackEntry entry(scope);
  if (info.Quick && s.Hooks.QuickLoop && s.Hooks.QuickLoop(s, record, scope, info)) return;
  Exec(s, scope);
  if (!scope.Resume.empty()) [[unlikely]] scope.Resume.clear();
}

void Dispatch(TUScript& s, THensuFmt& scope, TMainTrd& record, int32_t line) {
  const PreparedLineInfo& info = s.PreparedInfo[size_t(line)];
  const std::wstring& text = s.PreparedLines[size_t(line)];
  std::vector<int32_t>& kinds = record.LineKinds;
  const int32_t kind = size_t(line) < kinds.size() ? kinds[size_t(line)] : kKindPlain;
  switch (kind) {
    case kKindAssign:
    case kKindComPut:
    case kKindComCall:
    case kKindCall:
      ExecCachedStatement(s, scope, info, text, kind);
      return;
    case kKindIfb:
      ExecIfb(s, scope);
      return;
    case kKindForTo:
      RunLoop<ExecForTo>(s, scope, record, info);
      return;
    case kKindForIn: {
      LoopStackEntry entry(scope);
      ExecForIn(s, scope);
      return;
    }
    case kKindWhile:
      RunLoop<ExecWhile>(s, scope, record, info);
      return;
    case kKindRepeat:
      RunLoop<ExecRepeat>(s, scope, record, info);
      return;
    case kKindSelect:
      ExecSelect(s, scope);
      return;
    case kKindTry:
    case kKindFinally:
    case kKindExcept:
      ExecTryLine(s, scope);
      return;
    case kKindEndTry:
    case kKindNop:
      return;
    default:
      break;
  }
  if (ExecKeywordStatement(s, scope, info, text, kind)) return;
  // Kind 0, or a partner line reached as a statement: classify the text.
  const int32_t classified = ExecPlainStatement(s, scope, info, text);
  if (kind == kKindPlain && classified != kKindPlain && size_t(line) < kinds.size())
    kinds[size_t(line)] = classified;
}

}  // namespace

const PreparedLineInfo& CurrentLineInfo(const TUScript& s, const THensuFmt& scope) {
  static const PreparedLineInfo kNone;
  const int32_t line = scope.LineBase + scope.ProgramCounter;
  if (line < 0 || size_t(line) >= s.PreparedInfo.size()) return kNone;
  return s.PreparedInfo[size_t(line)];
}

int32_t LineKindOf(const TUScript& s, const THensuFmt& scope, int32_t globalLine) {
  const std::vector<int32_t>& kinds = s.ThreadRecords[size_t(ThreadStateIndex(s, scope))].LineKinds;
  return globalLine >= 0 && size_t(globalLine) < kinds.size() ? kinds[size_t(globalLine)] : kKindPlain;
}

namespace {

// What comes before every statement, and before every pass of a loop (a loop with an
// empty body must serve the window messages and obey a stop too): the message service,
// the pauses and the stop requests. The calling thread's record, or nullptr when the
// scope may not run now.
TMainTrd* PrepareToRun(TUScript& s, THensuFmt& scope) {
  const bool gui = CurrentThreadIdFast() == s.GuiThreadId;
  const int32_t slot = gui ? 0 : ScopeThreadSlot(s, scope);
  TMainTrd& record = s.ThreadRecords[gui ? 0 : size_t(slot + 1)];
  ServeBeforeStatement(s, record, gui);
  // A run without a host shell has no stop window (ShellOf's idle host).
  if (s.Shell != nullptr && s.Shell->StopWindowMode() == kStopWindowPaused) WaitWhilePaused(s);
  if (!gui) {
    if (slot < 0) {
      // No thread object is left for this thread: it runs nothing more.
      scope.ScopeExited = 1;
      return nullptr;
    }
    if (!ScriptThreadMayRun(s, scope, record, slot)) return nullptr;
  }
  if (s.StopCount > 0 && record.FinallyOverride == 0) {
    if (s.OptionFlags.OptFinally) RunPendingFinally(s, scope);
    scope.ScopeExited = 1;
    return nullptr;
  }
  if (scope.ScopeExited || scope.BreakCount > 0 || scope.ContinueCount > 0 || s.AbortFlag) return nullptr;
  return &record;
}

}  // namespace

bool NextLoopPass(TUScript& s, THensuFmt& scope) { return PrepareToRun(s, scope) != nullptr; }


bool ExecLine(TUScript& s, THensuFmt& scope) {
  TMainTrd* const ready = PrepareToRun(s, scope);
  if (!ready) return false;
  TMainTrd& record = *ready;
  const int32_t line = scope.LineBase + scope.ProgramCounter;
  if (scope.ProgramCounter < 0 || scope.ProgramCounter >= scope.LineCount || line < 0 ||
      size_t(line) >= s.PreparedInfo.size()) {
    // Only a damaged block of a script that skipped the checker gets here.
    scope.ScopeExited = 1;
    return false;
  }
  try {
    Dispatch(s, scope, record, line);
  } catch (const std::exception& e) {
    ++scope.ProgramCounter;
    if (scope.ProgramCounter > 0) --scope.ProgramCounter;
    ScriptErrorRaised(s, L"Analysis: ", e, scope, false);
    return true;
  }
  ++scope.ProgramCounter;
  return true;
}

}  // namespace trova
