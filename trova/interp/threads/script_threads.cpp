#include "trova/interp/threads/script_threads.h"

#include <objbase.h>
#include <process.h>

#include <algorithm>
#include <string>
#include <vector>

#include "trova/common/app_messages.h"
#include "trova/common/namemaps.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/stack_room.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/exec/user_calls.h"
#include "trova/interp/host/error_report.h"
#include "trova/interp/host/gui_handover.h"
#include "trova/interp/host/log_file.h"
#include "trova/interp/host/message_service.h"

namespace trova {
namespace {

constexpr DWORD kStartWaitMs = 10000;  // 1000 steps of 10 ms
constexpr DWORD kEndWaitStepMs = 20;

// Everything the scope holds goes with the thread (COM objects before the apartment).
void ReleaseScope(THensuFmt& scope) {
  FreeScopeHashTables(scope);
  scope.VarNames.reset();
  scope.VarValues.clear();
  scope.VarBounds.clear();
  scope.WithTarget = Value();
  scope.WithStack.clear();
}

// Under ThreadSlotLock: finished threads leave their slots; retired ones whose system
// thread has gone are freed. The first free slot, or -1.
int32_t ReapAndFindFreeSlot(TUScript& s) {
  int32_t free = -1;
  for (int32_t slot = 0; slot < kMaxScriptThreads; ++slot) {
    CreThread*& entry = s.ScriptThreads[size_t(slot)];
    if (entry && entry->ThreadFinished) {
      s.RetiredThreads.emplace_back(entry);
      entry = nullptr;
    }
    if (!entry && free < 0) free = slot;
  }
  auto& retired = s.RetiredThreads;
  retired.erase(std::remove_if(retired.begin(), retired.end(),
                               [](const std::unique_ptr<CreThread>& t) { return t->SystemThreadEnded(); }),
                retired.end());
  return free;
}

bool AnyThreadLeft(TUScript& s) {
  CsGuard lock(s.ThreadSlotLock);
  ReapAndFindFreeSlot(s);
  if (!s.RetiredThreads.empty()) return true;
  for (CreThread* t : s.ScriptThreads)
    if (t) return true;
  return false;
}

std::wstring ForcedEndMessage(int32_t slot, int32_t seconds) {
  const std::wstring n = std::to_wstring(slot), secs = std::to_wstring(seconds);
  if (InterpJapanese())
    return L"スクリプトスレッド " + n + L" が実行の終了後 " + secs + L" 秒以内に終わらないため、強制終了しました";
  return L"Script thread " + n + L" did not end within " + secs + L" s after the run ended and was terminated";
}

// The call frames a killed thread left behind belong to nobody now: they are left
// alone (what they hold may be half changed) and the record starts afresh.
void AbandonFrames(TMainTrd& record) {
  for (int32_t i = 0; i < record.FrameDepth && size_t(i) < record.Frames.size(); ++i)
    static_cast<void>(record.Frames[size_t(i)].release());
  for (int32_t i = 0; i < record.ArgumentDepth && size_t(i) < record.ArgumentLists.size(); ++i)
    static_cast<void>(record.ArgumentLists[size_t(i)].release());
  record.Frames.clear();
  record.ArgumentLists.clear();
  record.FrameDepth = 0;
  record.ArgumentDepth = 0;
  record.FinallyOverride = 0;
}

// Ends by force every thread still running; returns the slots of those that were still
// running a procedure. Their objects are not freed: a thread killed in the middle of
// something leaves its state unknown.
std::vector<int32_t> KillRemainingThreads(TUScript& s) {
  std::vector<int32_t> reported;
  std::vector<CreThread*> killed;
  {
    CsGuard lock(s.ThreadSlotLock);
    for (int32_t slot = 0; slot < kMaxScriptThreads; ++slot) {
      CreThread*& entry = s.ScriptThreads[size_t(slot)];
      if (!entry) continue;
      if (!entry->ThreadFinished) {
        reported.push_back(slot);
        s.LiveScriptThreads.fetch_sub(1);
      }
      killed.push_back(entry);
      entry = nullptr;
      AbandonFrames(s.ThreadRecords[size_t(slot) + 1]);
    }
    for (auto& t : s.RetiredThreads) killed.push_back(t.release());
    s.RetiredThreads.clear();
    for (CreThread* t : killed) {
      if (t->SystemThreadEnded()) continue;
      TerminateThread(t->SystemHandle(), 1);
      WaitForSingleObject(t->SystemHandle(), 2000);
      ResetLocksOwnedBy(s, t->SystemThreadId());
      if (s.HandOver) s.HandOver->DropWorkOf(t->SystemThreadId());
    }
  }
  return reported;
}

// Script errors were reported inside the lines; a failure that escapes them ends the
// thread with an error of its own, which ends the run as any uncaught error does.
void ReportThreadFailure(TUScript& s, THensuFmt& scope, int32_t slot, const std::wstring& what) {
  std::wstring message = InterpJapanese() ? L"スクリプトスレッド " + std::to_wstring(slot) + L" が予期しないエラーで終了しました"
                                          : L"Script thread " + std::to_wstring(slot) + L" ended by an unexpected error";
  if (!what.empty()) message += L": " + what;
  try {
    ScriptError(s, message, scope, false, false);
  } catch (...) {
    s.AbortFlag = 1;
  }
}

}  // namespace

CreThread::CreThread(TUScript& s, THensuFmt&& scope, int32_t slot, int32_t endLine)
    : ThreadScope(std::move(scope)), EndLine(endLine), Slot(slot), s_(s) {
  ThreadScope.ThreadSlot = slot;
  started_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  handOverDone_.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
}

CreThread::~CreThread() = default;

bool CreThread::Start() {
  unsigned id = 0;
  // The size is a reservation: the pages are committed only as deep scripts touch them.
  const uintptr_t h = _beginthreadex(nullptr, static_cast<unsigned>(kThreadStackReserve), &ThreadMain, this,
                                     STACK_SIZE_PARAM_IS_A_RESERVATION, &id);
  if (h == 0) return false;
  handle_.reset(reinterpret_cast<HANDLE>(h));
  threadId_ = id;
  return true;
}

bool CreThread::WaitStarted(DWORD ms) const {
  return WaitForSingleObject(started_.get(), ms) == WAIT_OBJECT_0;
}

bool CreThread::SystemThreadEnded() const {
  return !handle_ || WaitForSingleObject(handle_.get(), 0) == WAIT_OBJECT_0;
}

unsigned __stdcall CreThread::ThreadMain(void* self) {
  static_cast<CreThread*>(self)->Execute();
  return 0;
}

void CreThread::Execute() {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  ThreadScope.StackFloor = StackFloorHere();
  ThreadStarted = 1;
  SetEvent(started_.get());
  try {
    // The body stops by itself when the scope is left, the run is aborted or stopped,
    // or CTRLTRD asks this thread to stop.
    RunBody(s_, ThreadScope);
  } catch (const std::exception& e) {
    ReportThreadFailure(s_, ThreadScope, Slot, RaisedMessage(e));
  } catch (...) {
    ReportThreadFailure(s_, ThreadScope, Slot, std::wstring());
  }
  try {
    if (s_.Services.HideThreadBalloon) s_.Services.HideThreadBalloon(s_, Slot);
  } catch (...) {
  }
  ThreadPageAccess.reset();
  ReleaseScope(ThreadScope);
  // From here on the slot may be given to a new thread: nothing below touches it.
  ThreadFinished = 1;
  s_.LiveScriptThreads.fetch_sub(1);
  SetEvent(s_.ScriptThreadEnded.get());
  if (SUCCEEDED(com)) CoUninitialize();
}

int32_t StartScriptThread(TUScript& s, THensuFmt& callee, int32_t bodyLength, THensuFmt& caller) {
  if (OnGuiThread(s) && s.HandOver) s.HandOver->AttachToCallingThread();
  const size_t starter = size_t(ThreadStateIndex(s, caller));
  int32_t slot = -1;
  bool refused = false;
  UniqueHandle started;
  {
    CsGuard lock(s.ThreadSlotLock);
    slot = ReapAndFindFreeSlot(s);
    if (slot >= 0) {
      TMainTrd& record = s.ThreadRecords[size_t(slot) + 1];
      record.LineKinds = s.ThreadRecords[starter].LineKinds;
      record.FinallyOverride = 0;
      record.NextServeStamp = 0;
      record.LastServeStamp = 0;
      auto thread = std::make_unique<CreThread>(s, std::move(callee), slot, bodyLength);
      s.ScriptThreads[size_t(slot)] = thread.get();
      s.LiveScriptThreads.fetch_add(1);
      HANDLE event = nullptr;
      DuplicateHandle(GetCurrentProcess(), thread->StartedEvent(), GetCurrentProcess(), &event, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
      started.reset(event);
      if (thread->Start()) {
        static_cast<void>(thread.release());
      } else {
        s.ScriptThreads[size_t(slot)] = nullptr;
        s.LiveScriptThreads.fetch_sub(1);
        refused = true;
      }
    }
  }
  if (slot < 0) {
    ScriptError(s,
                InterpJapanese() ? L"Error: 最大スレッド数=" + std::to_wstring(kMaxScriptThreads) + L" を超えました"
                                 : L"Error: It exceeded maximum Thread number =" + std::to_wstring(kMaxScriptThreads),
                caller, false, true);
    return -1;
  }
  if (refused) {
    ScriptError(s, L"THREAD: the system refused a new thread (error " + std::to_wstring(GetLastError()) + L")",
                caller, false, true);
    return -1;
  }
  if (started) WaitForSingleObject(started.get(), kStartWaitMs);
  return slot;
}

CreThread* ThreadOfScope(TUScript& s, const THensuFmt& scope) {
  if (OnGuiThread(s)) return nullptr;
  const int32_t slot = ScopeThreadSlot(s, scope);
  return slot < 0 ? nullptr : s.ScriptThreads[size_t(slot)];
}

int32_t ScriptThreadState(TUScript& s, int32_t slot) {
  if (slot < 0 || slot >= kMaxScriptThreads) return 0;
  const CreThread* t = s.ScriptThreads[size_t(slot)];
  return t ? t->ScriptThreadState.load() : 0;
}

void SetScriptThreadState(TUScript& s, int32_t slot, int32_t state) {
  if (slot < 0 || slot >= kMaxScriptThreads) return;
  CsGuard lock(s.ThreadSlotLock);
  if (CreThread* t = s.ScriptThreads[size_t(slot)]) t->ScriptThreadState = state;
}

void CtrlTrdCore(TUScript& s, int32_t slot, int32_t action) {
  static const int kPriorities[6] = {THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,
                                     THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
                                     THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST};
  if (slot < 0 || slot >= kMaxScriptThreads) return;
  CsGuard lock(s.ThreadSlotLock);
  CreThread* t = s.ScriptThreads[size_t(slot)];
  if (!t) return;
  switch (action) {
    case 1: t->ScriptThreadState = 1; break;
    case 2: t->ScriptThreadState = 2; break;
    case 3: t->ScriptThreadState = 0; break;
    default:
      if (action >= 10 && action <= 15 && !t->ThreadFinished)
        SetThreadPriority(t->SystemHandle(), kPriorities[action - 10]);
      break;
  }
}

void EndScriptThreads(TUScript& s) {
  int64_t waited = 0;
  while (AnyThreadLeft(s)) {
    if (waited >= s.ThreadEndWaitMs) {
      const int32_t seconds = (s.ThreadEndWaitMs + 999) / 1000;
      for (int32_t slot : KillRemainingThreads(s)) {
        // A run whose thread had to be ended by force did not succeed.
        s.AbortFlag = 1;
        ++s.ErrorCount;
        const std::wstring message = ForcedEndMessage(slot, seconds);
        if (s.Hooks.LogSink) s.Hooks.LogSink(s, message);
        MsgBox(ShellOf(s).MainWindowHandle(), message, MB_OK | MB_ICONWARNING, L"Trova");
      }
      return;
    }
    // Only the time spent waiting counts: a box shown meanwhile does not use it up.
    const ULONGLONG before = GetTickCount64();
    HANDLE ended = s.ScriptThreadEnded.get();
    MsgWaitForMultipleObjects(1, &ended, FALSE, kEndWaitStepMs, QS_ALLINPUT);
    waited += static_cast<int64_t>(std::clamp<ULONGLONG>(GetTickCount64() - before, 1, kEndWaitStepMs));
    ServePendingMessages();
    FlushLogEveryMinute(s);
  }
}

}  // namespace trova
