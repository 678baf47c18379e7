#include "trova/interp/run/fault_report.h"

#include <atomic>
#include <cstdio>
#include <exception>

#include "trova/common/strconv.h"
#include "trova/common/syserrlog.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/core/script.h"
#include "trova/interp/host/error_report.h"
#include "trova/interp/host/log_file.h"
#include "trova/interp/threads/script_threads.h"

namespace trova {
namespace {

// How long the report may take before the process ends without it (a lock that the
// faulted thread held must not keep the process alive).
constexpr DWORD kReportWaitMs = 3000;
constexpr DWORD kUncaughtCxx = 0;

std::atomic<TUScript*> g_script{nullptr};
HANDLE g_faultEvent = nullptr;
DWORD g_reporterId = 0;
std::atomic<DWORD> g_faultThread{0};
std::atomic<DWORD> g_faultCode{0};

// The faulting thread does as little as it can (it may stand on the last page of its
// stack): it names itself and the fault, wakes the reporter and waits for the end.
[[noreturn]] void HandOverFault(DWORD code) {
  const DWORD self = GetCurrentThreadId();
  if (self == g_reporterId) TerminateProcess(GetCurrentProcess(), 1);
  DWORD none = 0;
  if (g_faultThread.compare_exchange_strong(none, self)) {
    g_faultCode = code;
    SetEvent(g_faultEvent);
  }
  for (;;) Sleep(INFINITE);
}

// Stack overflows are taken at their first sight, before any frame of the overflowing
// stack tries to handle them; all other faults only when nobody handled them.
LONG CALLBACK StackOverflowFirst(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW) HandOverFault(EXCEPTION_STACK_OVERFLOW);
  return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI UnhandledFault(EXCEPTION_POINTERS* info) { HandOverFault(info->ExceptionRecord->ExceptionCode); }

void UncaughtCxxException() { HandOverFault(kUncaughtCxx); }

std::wstring KindText(DWORD code) {
  wchar_t hex[16];
  std::swprintf(hex, 16, L"%08lX", static_cast<unsigned long>(code));
  const bool ja = InterpJapanese();
  switch (code) {
    case kUncaughtCxx: return ja ? L"捕捉されない C++ 例外" : L"uncaught C++ exception";
    case EXCEPTION_STACK_OVERFLOW: return (ja ? L"スタックオーバーフロー (" : L"stack overflow (") + std::wstring(hex) + L")";
    case EXCEPTION_ACCESS_VIOLATION: return (ja ? L"アクセス違反 (" : L"access violation (") + std::wstring(hex) + L")";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION: return (ja ? L"不正な命令 (" : L"illegal instruction (") + std::wstring(hex) + L")";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return (ja ? L"整数の 0 除算 (" : L"integer division by zero (") + std::wstring(hex) + L")";
    default: return (ja ? L"例外 " : L"exception ") + std::wstring(hex);
  }
}

// What a thread was running: its record (nullptr for a thread that runs no script) and,
// for a script thread, the scope of its own procedure, which has no call frame.
struct TFaultedThread {
  const TMainTrd* record = nullptr;
  const THensuFmt* ownScope = nullptr;
};

TFaultedThread FindFaultedThread(const TUScript& s, DWORD thread, std::wstring& name) {
  const bool ja = InterpJapanese();
  if (thread == s.GuiThreadId) {
    name = ja ? L"メインスクリプト" : L"the main script";
    return {&s.ThreadRecords[0], nullptr};
  }
  for (int32_t slot = 0; slot < kMaxScriptThreads; ++slot) {
    const CreThread* t = s.ScriptThreads[size_t(slot)];
    if (t && t->SystemThreadId() == thread) {
      name = (ja ? L"スクリプトスレッド " : L"script thread ") + std::to_wstring(slot);
      return {&s.ThreadRecords[size_t(slot) + 1], &t->ThreadScope};
    }
  }
  name = (ja ? L"スレッド " : L"thread ") + std::to_wstring(thread);
  return {};
}

// The line of the deepest call the thread was running.
std::wstring LocationOf(TUScript& s, const TFaultedThread& faulted) {
  const TMainTrd* record = faulted.record;
  if (!record) return {};
  if (record->FrameDepth >= 1 && size_t(record->FrameDepth) <= record->Frames.size()) {
    const TCallFrame* frame = record->Frames[size_t(record->FrameDepth) - 1].get();
    return frame ? ErrorLocation(s, frame->Scope) : std::wstring();
  }
  return faulted.ownScope ? ErrorLocation(s, *faulted.ownScope) : std::wstring();
}

void WriteStandardError(const std::wstring& text) {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
  const std::string bytes = WideToUtf8(text) + "\r\n";
  DWORD written = 0;
  WriteFile(err, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

DWORD WINAPI WriteReport(void*) {
  std::wstring thread;
  std::wstring location;
  TUScript* s = g_script.load();
  try {
    if (s) location = LocationOf(*s, FindFaultedThread(*s, g_faultThread.load(), thread));
  } catch (...) {
  }
  const std::wstring text = FaultReportText(g_faultCode.load(), thread, location);
  WriteStandardError(text);
  WriteSysErrLog(text);
  if (s) {
    AddLogLine(*s, text);
    FlushLog(*s);
  }
  return 0;
}

DWORD WINAPI Reporter(void*) {
  WaitForSingleObject(g_faultEvent, INFINITE);
  if (HANDLE writer = CreateThread(nullptr, 0, &WriteReport, nullptr, 0, nullptr)) {
    WaitForSingleObject(writer, kReportWaitMs);
    CloseHandle(writer);
  }
  TerminateProcess(GetCurrentProcess(), 1);
  return 1;
}

}  // namespace

std::wstring FaultReportText(DWORD code, const std::wstring& thread, const std::wstring& location) {
  std::wstring text = Msg(L"Trova ended by an unexpected fault: ", L"予期しない障害で Trova を終了しました: ") +
                      KindText(code);
  if (!thread.empty()) text += Msg(L" in ", L" ") + thread;
  if (!location.empty()) text += L"  " + location;
  return text;
}

void InstallFaultReport(TUScript* s) {
  g_script = s;
  if (g_faultEvent) return;
  g_faultEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE reporter = CreateThread(nullptr, 64 * 1024, &Reporter, nullptr, 0, &g_reporterId);
  if (reporter) CloseHandle(reporter);
  AddVectoredExceptionHandler(1, &StackOverflowFirst);
  SetUnhandledExceptionFilter(&UnhandledFault);
  std::set_terminate(&UncaughtCxxException);
}

}  // namespace trova
