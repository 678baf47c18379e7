// Script threads run whole scripts in-process: THREAD's value, shared globals, copies of
// hash tables, PRINT and error reports through the GUI thread, the 64-slot limit, CTRLTRD,
// stop requests and the end of a run.
#include "trova/interp/threads/script_threads.h"

#include <atomic>
#include <string>
#include <vector>

#include "trova/common/app_messages.h"
#include "trova/common/value_convert.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/host/gui_handover.h"
#include "trova/interp/host/message_service.h"
#include "trova/interp/run/exec_test_support.h"
#include "trova/interp/threads/thread_sync.h"

namespace trova::testing {
namespace {

HANDLE g_never = CreateEventW(nullptr, TRUE, FALSE, nullptr);

std::vector<Value> Arguments(TUScript& s, const std::wstring& args, THensuFmt& scope) {
  std::vector<Value> values;
  size_t start = 0;
  while (start <= args.size() && !args.empty()) {
    const size_t comma = args.find(L',', start);
    Value v;
    EvalExpr(s, args.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start), scope, v);
    values.push_back(v);
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  return values;
}

int32_t IntOf(const Value& v) {
  int64_t n = 0;
  TryToInt64(v, n);
  return static_cast<int32_t>(n);
}

// Stand-ins for the builtins the tests need:
//   SLEEP(ms)          waits in 10 ms steps, ended by a stop or the thread's stop state
//   MSGBOX(text)       the script message box through the thread's hand-over
//   CTRLTRD(slot, n)   pause, stop, resume or priority of a thread
//   STATUS(slot)       waits until the thread of the slot has finished
//   DOSCMD()           blocks for good and obeys nothing (a hung outside call)
//   EXEC()             fails in a way the interpreter does not know (no std::exception)
std::atomic<bool> g_hungCallEntered{false};

void ThreadTestBuiltin(TUScript& s, int32_t id, const std::wstring& args, Value& result, THensuFmt& scope) {
  const std::wstring_view name = BuiltinName(id);
  result = Value::Int32(0);
  const std::vector<Value> a = Arguments(s, args, scope);
  if (name == L"SLEEP") {
    const int32_t slot = OnGuiThread(s) ? -1 : ScopeThreadSlot(s, scope);
    for (int32_t waited = 0; waited < IntOf(a.at(0)); waited += 10) {
      if (s.StopCount > 0 || (slot >= 0 && ScriptThreadState(s, slot) == 2)) break;
      Sleep(10);
      ServePendingMessages();
    }
  } else if (name == L"MSGBOX") {
    result = Value::Int32(SyncMsgBox(s, scope, ToText(a.at(0))));
  } else if (name == L"CTRLTRD") {
    CtrlTrdCore(s, IntOf(a.at(0)), IntOf(a.at(1)));
  } else if (name == L"STATUS") {
    const int32_t slot = IntOf(a.at(0));
    for (;;) {
      {
        CsGuard lock(s.ThreadSlotLock);
        const CreThread* t = s.ScriptThreads[size_t(slot)];
        if (!t || t->ThreadFinished) break;
      }
      Sleep(1);
      ServePendingMessages();
    }
  } else if (name == L"DOSCMD") {
    g_hungCallEntered = true;
    WaitForSingleObject(g_never, INFINITE);
  } else if (name == L"EXEC") {
    throw 42;
  }
}

std::vector<std::wstring> g_boxes;
std::vector<DWORD> g_boxThreads;
int32_t RecordBox(TUScript&, const std::wstring& text, int32_t, int32_t, int32_t, int32_t, bool) {
  g_boxes.push_back(text);
  g_boxThreads.push_back(GetCurrentThreadId());
  return 1;
}

std::vector<std::wstring> g_plainBoxes;
int RecordPlainBox(HWND, std::wstring_view text, UINT, std::wstring_view) {
  g_plainBoxes.emplace_back(text);
  return IDOK;
}

std::vector<std::wstring> g_logged;
void RecordLog(TUScript&, const std::wstring& line) { g_logged.push_back(line); }

// The spin lock of the scripts below: HASH_REMOVE takes the token and tells whether it
// was there, in one step under GlobalsLock, so exactly one thread gets it.
constexpr const char* kTokenProcedures =
    "PROCEDURE Acquire()\n"
    "  WHILE gate[\"token\", HASH_REMOVE] = FALSE\n"
    "  WEND\n"
    "FEND\n"
    "PROCEDURE Release()\n"
    "  gate[\"token\"] = 1\n"
    "FEND\n";

class ThreadTest : public ScriptRunTest {
 protected:
  ThreadTest() {
    s->Services.CallBuiltin = &ThreadTestBuiltin;
    s->Services.ShowMsgBox = &RecordBox;
    s->Hooks.LogSink = &RecordLog;
    g_boxes.clear();
    g_boxThreads.clear();
    g_logged.clear();
    g_plainBoxes.clear();
  }
  ~ThreadTest() override { SetMsgBoxHook(nullptr); }

  // Plays the script and ends the run (its threads joined); the lines printed.
  Lines RunToEnd(const std::string& script) {
    Lines printed = Run(script);
    EndRun(*s);
    printed.assign(s->PrintShadow.begin(), s->PrintShadow.end());
    return printed;
  }

  bool NoThreadLeft() const {
    for (const CreThread* t : s->ScriptThreads)
      if (t) return false;
    return s->RetiredThreads.empty() && s->LiveScriptThreads == 0;
  }
};

TEST_F(ThreadTest, ThreadValueIsTheSlotAndTheLineStaysUnclassified) {
  const Lines printed = Run(
      "PUBLIC go = 0\n"
      "a = THREAD Hold()\n"
      "b = THREAD Hold()\n"
      "THREAD Hold()\n"
      "c = THREAD Hold()\n"
      "PRINT a + \" \" + b + \" \" + c\n"
      "go = 1\n"
      "PROCEDURE Hold()\n"
      "  WHILE go = 0\n"
      "  WEND\n"
      "FEND\n");
  EXPECT_EQ(printed, Lines{L"0 1 3"});
  // Each run of the line starts a thread again, so its kind stays unclassified.
  EXPECT_EQ(s->ThreadRecords[0].LineKinds[size_t(LineOf(L"A = THREAD HOLD()"))], kKindPlain);
  // A thread starts with its starter's line kinds.
  EXPECT_EQ(s->ThreadRecords[1].LineKinds.size(), s->PreparedLines.size());
  EndRun(*s);
  EXPECT_TRUE(NoThreadLeft());
  EXPECT_EQ(s->ErrorCount, 0);
}

TEST_F(ThreadTest, ArgumentsAreBoundAndAFinishedThreadFreesItsSlot) {
  EXPECT_EQ(RunToEnd("PUBLIC HASHTBL seen\n"
                     "a = THREAD Note(\"x\", 2)\n"
                     "STATUS(a)\n"
                     "b = THREAD Note(\"y\", 3)\n"
                     "STATUS(b)\n"
                     "PRINT a + \" \" + b + \" \" + seen[\"x\"] + \" \" + seen[\"y\"]\n"
                     "PROCEDURE Note(key, n, twice = n * 2)\n"
                     "  seen[key] = twice\n"
                     "FEND\n"),
            Lines{L"0 0 4 6"});
}

TEST_F(ThreadTest, CountersAddUpExactlyUnderTheHashTableToken) {
  // 16 threads add 200 each to one global, each addition inside the token.
  EXPECT_EQ(RunToEnd(std::string("PUBLIC total = 0\n"
                                 "PUBLIC done = 0\n"
                                 "PUBLIC HASHTBL gate\n"
                                 "gate[\"token\"] = 1\n"
                                 "FOR t = 1 TO 16\n"
                                 "  THREAD Add(200)\n"
                                 "NEXT\n"
                                 "WHILE done < 16\n"
                                 "WEND\n"
                                 "PRINT total\n"
                                 "PROCEDURE Add(n)\n"
                                 "  FOR i = 1 TO n\n"
                                 "    Acquire()\n"
                                 "    total = total + 1\n"
                                 "    Release()\n"
                                 "  NEXT\n"
                                 "  Acquire()\n"
                                 "  done = done + 1\n"
                                 "  Release()\n"
                                 "FEND\n") +
                     kTokenProcedures),
            Lines{L"3200"});
  EXPECT_TRUE(NoThreadLeft());
}

TEST_F(ThreadTest, HashTablesPassedToAThreadAreCopies) {
  EXPECT_EQ(RunToEnd("PUBLIC finished = 0\n"
                     "HASHTBL mine\n"
                     "mine[\"a\"] = 1\n"
                     "THREAD Change(mine)\n"
                     "WHILE finished = 0\n"
                     "WEND\n"
                     "PRINT mine[\"a\"] + \" [\" + mine[\"b\"] + \"]\"\n"
                     "PROCEDURE Change(h[])\n"
                     "  h[\"a\"] = 2\n"
                     "  h[\"b\"] = 3\n"
                     "  finished = 1\n"
                     "FEND\n"),
            Lines{L"1 []"});
}

TEST_F(ThreadTest, PrintOfAThreadReachesThePrintWindowAndTheLog) {
  // The threads print in turn; the turn passes on only after a line was printed.
  const Lines printed = RunToEnd(
      "PUBLIC turn = 1\n"
      "FOR t = 1 TO 3\n"
      "  THREAD Speak(t)\n"
      "NEXT\n"
      "WHILE turn < 4\n"
      "WEND\n"
      "PRINT \"main\"\n"
      "PROCEDURE Speak(id)\n"
      "  WHILE turn <> id\n"
      "  WEND\n"
      "  PRINT \"thread \" + id\n"
      "  turn = turn + 1\n"
      "FEND\n");
  const Lines expected{L"thread 1", L"thread 2", L"thread 3", L"main"};
  EXPECT_EQ(printed, expected);
  // The log took them in the same order (each line after its time stamp).
  ASSERT_GE(s->LogBuffer.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::wstring& line = s->LogBuffer[s->LogBuffer.size() - expected.size() + i];
    EXPECT_EQ(line.substr(line.size() - expected[i].size()), expected[i]);
  }
}

TEST_F(ThreadTest, TheSixtyFifthThreadIsRefused) {
  std::string script =
      "PUBLIC go = 0\n"
      "FOR t = 1 TO 64\n"
      "  THREAD Hold()\n"
      "NEXT\n"
      "TRY\n"
      "  x = THREAD Hold()\n"
      "EXCEPT\n"
      "  PRINT TRY_ERRMSG\n"
      "ENDTRY\n"
      "PRINT x\n"
      "go = 1\n"
      "PROCEDURE Hold()\n"
      "  WHILE go = 0\n"
      "  WEND\n"
      "FEND\n";
  EXPECT_EQ(RunToEnd(script), (Lines{L"Error: It exceeded maximum Thread number =64", L"-1"}));
  EXPECT_TRUE(NoThreadLeft());
}

TEST_F(ThreadTest, ThreadsFailingTogetherShowOneReportAndEndTheRun) {
  RunToEnd(
      "PUBLIC go = 0\n"
      "FOR t = 1 TO 8\n"
      "  THREAD Fail()\n"
      "NEXT\n"
      "go = 1\n"
      "WHILE TRUE\n"
      "WEND\n"
      "PRINT \"never\"\n"
      "PROCEDURE Fail()\n"
      "  WHILE go = 0\n"
      "  WEND\n"
      "  x = nowhere\n"
      "FEND\n");
  EXPECT_TRUE(s->PrintShadow.empty());
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].substr(0, 26), L"It isn't defined: NOWHERE\r");
  // The box belongs to the GUI thread, though a script thread reported.
  EXPECT_EQ(g_boxThreads[0], GetCurrentThreadId());
  EXPECT_EQ(g_logged.size(), 1u);
  EXPECT_EQ(s->ErrorCount, 1);
  EXPECT_EQ(s->AbortFlag.load(), 1);
  EXPECT_TRUE(NoThreadLeft());
}

TEST_F(ThreadTest, AThreadStartedInsideTryExceptEndsSilently) {
  // It inherits the catch depth: its uncaught error leaves the thread only.
  EXPECT_EQ(RunToEnd("PUBLIC finished = 0\n"
                     "TRY\n"
                     "  THREAD Fail()\n"
                     "EXCEPT\n"
                     "ENDTRY\n"
                     "WHILE finished = 0\n"
                     "WEND\n"
                     "PRINT \"main goes on\"\n"
                     "PROCEDURE Fail()\n"
                     "  finished = 1\n"
                     "  x = nowhere\n"
                     "FEND\n"),
            Lines{L"main goes on"});
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(ThreadTest, StopEndsEveryThread) {
  // SLEEP of the test fixture presses stop: every looping thread leaves.
  s->Services.CallBuiltin = &PressStopBuiltin;
  const ULONGLONG started = GetTickCount64();
  RunToEnd("PUBLIC running = 0\n"
           "FOR t = 1 TO 8\n"
           "  THREAD Spin()\n"
           "NEXT\n"
           "WHILE running < 8\n"
           "WEND\n"
           "SLEEP(1)\n"
           "WHILE TRUE\n"
           "WEND\n"
           "PROCEDURE Spin()\n"
           "  running = running + 1\n"
           "  WHILE TRUE\n"
           "  WEND\n"
           "FEND\n");
  EXPECT_LT(GetTickCount64() - started, 5000u);
  EXPECT_TRUE(NoThreadLeft());
  EXPECT_TRUE(g_logged.empty());
}

TEST_F(ThreadTest, EndOfRunEndsAThreadStuckInALoop) {
  Run("THREAD Spin()\n"
      "PRINT \"main ends\"\n"
      "PROCEDURE Spin()\n"
      "  n = 0\n"
      "  WHILE TRUE\n"
      "    n = n + 1\n"
      "  WEND\n"
      "FEND\n");
  EXPECT_EQ(s->LiveScriptThreads, 1);
  const ULONGLONG started = GetTickCount64();
  EndRun(*s);
  EXPECT_LT(GetTickCount64() - started, 2000u);
  EXPECT_TRUE(NoThreadLeft());
  EXPECT_TRUE(g_logged.empty());
}

TEST_F(ThreadTest, EndOfRunEndsByForceAThreadThatDoesNotStopAndSaysSo) {
  SetMsgBoxHook(&RecordPlainBox);
  s->ThreadEndWaitMs = 300;
  g_hungCallEntered = false;
  Run("THREAD Hang()\n"
      "PROCEDURE Hang()\n"
      "  DOSCMD()\n"
      "FEND\n");
  // The thread must be inside the hung call: before it, the stop of the end would still end it.
  for (int waited = 0; !g_hungCallEntered && waited < 10000; waited += 5) Sleep(5);
  ASSERT_TRUE(g_hungCallEntered);
  const ULONGLONG started = GetTickCount64();
  EndRun(*s);
  EXPECT_LT(GetTickCount64() - started, 3000u);
  EXPECT_TRUE(NoThreadLeft());
  const std::wstring report = L"Script thread 0 did not end within 1 s after the run ended and was terminated";
  EXPECT_EQ(g_logged, Lines{report});
  EXPECT_EQ(g_plainBoxes, Lines{report});
  // A run whose thread had to be ended by force failed.
  EXPECT_NE(s->AbortFlag, 0);
  // The interpreter serves the next run as before.
  EXPECT_EQ(RunToEnd("a = THREAD Quick()\nSTATUS(a)\nPRINT a\nPROCEDURE Quick()\nFEND\n"), Lines{L"0"});
}

// A failure that no line of the thread reported ends the thread with an error of its
// own, which ends the run like any uncaught error.
TEST_F(ThreadTest, AThreadThatFailsUnforeseenReportsOneErrorAndEndsTheRun) {
  SetMsgBoxHook(&RecordPlainBox);
  s->Services.ShowMsgBox = &RecordBox;
  Run("THREAD Fail()\n"
      "WHILE TRUE\n"
      "WEND\n"
      "PROCEDURE Fail()\n"
      "  EXEC()\n"
      "FEND\n");
  EndRun(*s);
  EXPECT_NE(s->AbortFlag, 0);
  EXPECT_EQ(s->ErrorCount, 1);
  EXPECT_EQ(s->LastErrorMessage, L"Script thread 0 ended by an unexpected error");
}

TEST_F(ThreadTest, CtrlTrdPausesResumesAndStopsAThread) {
  ASSERT_TRUE(Prepare(
      "PUBLIC n = 0\n"
      "PUBLIC seen = 0\n"
      "a = THREAD Count()\n"
      "WHILE n < 10\n"
      "WEND\n"
      "CTRLTRD(a, 1)\n"
      "SLEEP(300)\n"
      "seen = n\n"
      "SLEEP(200)\n"
      "PRINT n = seen\n"
      "CTRLTRD(a, 3)\n"
      "WHILE n < seen + 10\n"
      "WEND\n"
      "CTRLTRD(a, 2)\n"
      "STATUS(a)\n"
      "PRINT \"stopped\"\n"
      "PROCEDURE Count()\n"
      "  WHILE TRUE\n"
      "    n = n + 1\n"
      "  WEND\n"
      "FEND\n"));
  const Lines printed = Play();
  EndRun(*s);
  EXPECT_EQ(printed, (Lines{L"True", L"stopped"}));
}

TEST_F(ThreadTest, AThreadsBoxShowsOnItselfWhileTheGuiThreadIsStuck) {
  // While the GUI thread is held in a COM call the box shows on the script thread.
  ASSERT_TRUE(Prepare("PUBLIC shown = 0\n"
                      "THREAD Ask()\n"
                      "WHILE shown = 0\n"
                      "WEND\n"
                      "PROCEDURE Ask()\n"
                      "  MSGBOX(\"from the thread\")\n"
                      "  shown = 1\n"
                      "FEND\n"));
  s->MainInComCall = 1;
  Play();
  s->MainInComCall = 0;
  EndRun(*s);
  ASSERT_EQ(g_boxes, Lines{L"from the thread"});
  EXPECT_NE(g_boxThreads[0], GetCurrentThreadId());
}

TEST_F(ThreadTest, GlobalsRestoredBetweenRepetitionsWhileThreadsStillWrite) {
  // Threads of one repetition go on into the next one's restore of the globals.
  ASSERT_TRUE(Prepare("PUBLIC grid[63]\n"
                      "PUBLIC HASHTBL notes\n"
                      "PUBLIC count = 0\n"
                      "FOR t = 0 TO 7\n"
                      "  THREAD Scribble(t)\n"
                      "NEXT\n"
                      "PROCEDURE Scribble(id)\n"
                      "  FOR i = 1 TO 3000\n"
                      "    grid[id * 8 + i MOD 8] = i\n"
                      "    notes[id] = i\n"
                      "    count = count + 1\n"
                      "    Local(grid)\n"
                      "  NEXT\n"
                      "FEND\n"
                      "PROCEDURE Local(VAR copy[])\n"
                      "  copy[0] = 1\n"
                      "FEND\n"));
  SaveRestoreGlobals(*s, true);
  for (int repetition = 0; repetition < 5; ++repetition) {
    Play();
    SaveRestoreGlobals(*s, false);
  }
  EndRun(*s);
  EXPECT_TRUE(NoThreadLeft());
  EXPECT_EQ(s->ErrorCount, 0) << WideToUtf8(s->LastErrorMessage);
}

}  // namespace
}  // namespace trova::testing
