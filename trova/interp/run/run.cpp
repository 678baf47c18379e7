/*
 * Runs one script call from start to end and afterwards returns the shared script state to rest.
 * UScrCall resets the thread records, runs the module constructors, then calls the requested
 * procedure with a scope of its own as the caller's scope. SaveRestoreGlobals copies the global
 * variables to a backup or back, so that a call can start from saved values. EndRun ends the
 * threads first and then releases services, the prepared program, globals and kept call frames.
 * Script state reachable from several threads is changed under its own lock.
 */
#include "trova/interp/run/run.h"

#include <windows.h>

#include <cwchar>

#include "trova/common/app_messages.h"
#include "trova/common/namemaps.h"
#include "trova/interp/base/stack_room.h"
#include "trova/interp/core/prepare_services.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/exec/user_calls.h"
#include "trova/interp/host/error_report.h"
#include "trova/interp/host/gui_handover.h"
#include "trova/interp/host/log_file.h"
#include "trova/interp/host/message_service.h"
#include "trova/interp/prepare/prepare.h"
#include "trova/interp/threads/script_threads.h"

namespace trova {
namespace {

constexpr int32_t kAnyProcedure = kProcFunction | kProcProcedure;

// MODULE and CLASS constructors by ascending order value, declaration order among equals.
void RunModuleConstructors(TUScript& s, THensuFmt& first) {
  // Each pass picks the modules whose value equals the pass number: values 1, 0, 1 run the second
  // module, then the first, then the third. A value outside 0 to count - 1 matches no pass, so
  // that constructor doesn't run.
  const int32_t count = s.ModuleNames->Count();
  for (int32_t order = 0; order < count; ++order) {
    for (int32_t m = 0; m < count; ++m) {
      if (s.ModuleNames->ValueAt(m) != order) continue;
      const std::wstring& name = s.ModuleNames->Names(m);
      std::wstring module;
      int32_t kind = 0;
      // A constructor is a procedure named like its module, looked up as Name.Name. A module
      // without one gives no positive header and is passed over.
      const int32_t header = FindProcedure(s, name + L"." + name, kAnyProcedure, kind, first, module, false);
      if (header <= 0) continue;
      Value ignored;
      std::vector<std::wstring> texts;
      std::vector<Value> values;
      CallUserProc(s, module, header, ignored, false, first, texts, values, false, kind);
    }
  }
}

// Names, values, bounds and the count are emptied together, because they describe the same
// variables. Either name list may be missing.
void EmptyScope(THensuFmt& scope) {
  scope.SlotOwner = -1;
  if (scope.VarNames) scope.VarNames->Clear();
  if (scope.HashNames) scope.HashNames->Clear();
  scope.HashTables.clear();
  scope.VarValues.clear();
  scope.VarBounds.clear();
  scope.VarCount = 0;
}

// The limits and fonts an OPTION changed for the run.
void RestoreRunOptions(TUScript& s) {
  if (!s.SavedLogLinesText.empty()) s.LogLinesLimit = static_cast<int32_t>(std::wcstol(s.SavedLogLinesText.c_str(), nullptr, 10));
  if (s.SavedDefaultFont.empty()) return;
  const std::wstring& saved = s.SavedDefaultFont;
  // The saved text is a name, a size and maybe more, split by commas: "Abc , 10.5,x" gives "Abc"
  // and 10, the fraction being cut off. Without a comma the whole text is the name and the size is
  // 0.
  const size_t comma = saved.find(L',');
  const std::wstring name = saved.substr(0, comma);
  std::wstring sizeText = comma == std::wstring::npos ? std::wstring() : saved.substr(comma + 1);
  sizeText = sizeText.substr(0, sizeText.find(L','));
  const double size = std::wcstod(sizeText.c_str(), nullptr);
  auto trim = [](const std::wstring& t) {
    const size_t b = t.find_first_not_of(L" \t"), e = t.find_last_not_of(L" \t");
    return b == std::wstring::npos ? std::wstring() : t.substr(b, e - b + 1);
  };
  if (PrepareServices().SetDialogFont) PrepareServices().SetDialogFont(trim(name), static_cast<int>(size));
}

// A service that isn't installed is a null pointer and is skipped.
void Release(TUScript& s, void (*release)(TUScript&)) {
  if (release) release(s);
}

}  // namespace

void ResetThreadRecords(TUScript& s) {
  ShellOf(s).SetExitCode(0);
  // Threads of an earlier repetition may still run: their records stay theirs.
  CsGuard lock(s.ThreadSlotLock);
  for (size_t index = 0; index < s.ThreadRecords.size(); ++index) {
    if (index > 0) {
      // Record 0 has no entry in ScriptThreads, so record n belongs to thread n - 1. A record
      // whose thread entry is null is reset too.
      const CreThread* thread = s.ScriptThreads[index - 1];
      if (thread && !thread->ThreadFinished) continue;
    }
    TMainTrd& record = s.ThreadRecords[index];
    record.ComErrIgnore = 0;
    record.ComErrSeen = 0;
    record.FinallyOverride = 0;
    record.NextServeStamp = 0;
    record.LastServeStamp = 0;
  }
}

void UScrCall(TUScript& s, const std::wstring& procedureName,
              const std::vector<std::wstring>& parameters) {
  THensuFmt first;
  first.VarNames = std::make_unique<TUHashedStrList>(true);
  InitScope(first);
  first.StackFloor = StackFloorHere();
  ResetThreadRecords(s);
  // The windows settle into their playing state before the first statement; a
  // command-line run changes no window for the run, so there is nothing to wait for.
  if (ShellOf(s).RunMode() != kShellRunCommandLine) Sleep(20);
  PumpScriptMessages(s, 20);
  s.CheckMode = 0;
  try {
    // The constructors already run script code, so the calling thread is made the GUI thread
    // before them.
    s.GuiThreadId = GetCurrentThreadId();
    s.HandOver->AttachToCallingThread();
    RunModuleConstructors(s, first);
    std::vector<Value> values;
    // Every parameter arrives as a string value, with an empty entry in texts to match it.
    for (const std::wstring& p : parameters) values.push_back(Value::Str(p));
    std::vector<std::wstring> texts(parameters.size());
    std::wstring module;
    int32_t kind = 0;
    const int32_t header = FindProcedure(s, procedureName, kAnyProcedure, kind, first, module, true);
    Value result;
    CallUserProc(s, std::wstring(), header, result, false, first, texts, values, true, kind);
  } catch (const std::exception& e) {
    MsgBox(ShellOf(s).MainWindowHandle(), L"UScrCall:" + RaisedMessage(e), MB_OK, L"");
  }
  // Reached after an exception caught above as well, so the scope's hash tables are released
  // either way.
  FreeScopeHashTables(first);
}

void SaveRestoreGlobals(TUScript& s, bool save) {
  THensuFmt& live = s.GlobalScope;
  THensuFmt& backup = s.GlobalScopeBackup;
  CsGuard lock(s.GlobalsLock);
  THensuFmt& from = save ? live : backup;
  THensuFmt& to = save ? backup : live;
  to.VarCount = from.VarCount;
  to.VarNames->Assign(*from.VarNames);
  to.VarValues = from.VarValues;
  to.VarBounds = from.VarBounds;
  to.HashNames->Assign(*from.HashNames);
  // The backup holds the names of the hash tables but not their contents, so a restore leaves the
  // live tables empty.
  if (!save)
    for (auto& table : live.HashTables) table->Clear();
}

void EndRun(TUScript& s) {
  s.StopCount = s.StopCount + 1;
  // Nothing of the run may be freed while one of its threads still uses it.
  if (s.Hooks.ThreadsEnd) s.Hooks.ThreadsEnd(s);
  Release(s, s.Services.HideBalloons);
  Release(s, s.Services.ReleaseHeldInput);
  Release(s, s.Services.CpuRateClose);
  // The log is written out before the buffer is cleared further down; the other order would lose
  // its last lines.
  FlushLog(s);
  Release(s, s.Services.CloseFileSlots);
  Release(s, s.Services.FreeImageCache);
  if (s.Services.DisconnectOleEvents) s.Services.DisconnectOleEvents(s, nullptr);
  if (s.Services.SetInputLock) s.Services.SetInputLock(s, false);
  {
    CsGuard lock(s.WinIdLock);
    s.WinIdTable.clear();
  }
  ClearPreparedProgram(s);
  ResetEvalCache(s);
  {
    CsGuard lock(s.GlobalsLock);
    EmptyScope(s.GlobalScope);
    EmptyScope(s.GlobalScopeBackup);
  }
  s.ObjectNumbers.Clear();
  for (TMainTrd& record : s.ThreadRecords) {
    // Frames and argument lists are dropped only at depth 0, since a greater depth means that
    // calls still use them.
    record.LineKinds.clear();
    // The call scopes kept for reuse go with the run (a deep recursion kept many).
    if (record.FrameDepth == 0) record.Frames.clear();
    if (record.ArgumentDepth == 0) record.ArgumentLists.clear();
  }
  if (!s.OptionLogPath.empty()) {
    CsGuard lock(s.LogLock);
    s.LogBuffer.clear();
  }
  RestoreRunOptions(s);
  Release(s, s.Services.StopSpeech);
  Release(s, s.Services.CloseHtmlForms);
  Release(s, s.Services.FreePopupMenu);
  Release(s, s.Services.UnregisterScriptHotkeys);
  Release(s, s.Services.FreeDllSlots);
}

}  // namespace trova
