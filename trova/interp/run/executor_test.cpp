/*
 * Runs short scripts through the interpreter and compares the lines they print, then reads the
 * interpreter's state for what printing cannot show: stop count, exit code, last error, cached
 * line kinds and frame depths. Run goes from script text to printed lines in one call, while
 * Prepare and Play split loading from running so that a test can inspect or save state in between.
 * The script object s and the shell come from the fixture, and a test that needs other behaviour
 * replaces a hook or service on s before the step it watches. The closing tests skip scripts and
 * call the display text, condition and assignment helpers directly.
 */
#include "trova/interp/exec/executor.h"

#include "trova/common/namemaps.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/interp_test_support.h"
#include "trova/interp/eval/variables.h"
#include "trova/interp/host/error_report.h"
#include "trova/interp/run/exec_test_support.h"
#include "trova/interp/run/run.h"

namespace trova::testing {
namespace {

using ExecTest = ScriptRunTest;

// The cache belongs to a thread record and is indexed by prepared line, so the checks look up a
// line by its text and read the kind stored at that index.
TEST_F(ExecTest, StatementKindsAreCachedByTheirFirstRun) {
  EXPECT_EQ(Run("X = 5\n"
                "X = X + 1\n"
                "F(X)\n"
                "PRINT X\n"
                "FUNCTION F(A)\n"
                "  RESULT = \"\" + A\n"  // a text: no quick run (exec/lean_calls.h)
                "FEND\n"),
            Lines{L"6"});
  const auto& kinds = s->ThreadRecords[0].LineKinds;
  EXPECT_EQ(kinds[size_t(LineOf(L"X = 5"))], kKindAssign);
  EXPECT_EQ(kinds[size_t(LineOf(L"F(X)"))], kKindCall);
  EXPECT_EQ(kinds[size_t(LineOf(L"FUNCTION F(A)"))], kKindHeaderCached);
  // A line never run keeps kind 0.
  ASSERT_TRUE(Prepare("IF FALSE THEN Y = 1\n"));
  // The branch of a one-line IF is a prepared line of its own, which is why Y = 1 can be found and
  // can stay unvisited while the IF itself runs.
  Play();
  EXPECT_EQ(s->ThreadRecords[0].LineKinds[size_t(LineOf(L"Y = 1"))], kKindPlain);
}

TEST_F(ExecTest, EvaluationOrderOfAnAssignment) {
  // The value first, then the target's indexes.
  EXPECT_EQ(Run("DIM A[3]\n"
                "A[Idx()] = Val()\n"
                "PRINT A[2]\n"
                "FUNCTION Idx()\n"
                "  PRINT \"index\"\n"
                "  RESULT = 2\n"
                "FEND\n"
                "FUNCTION Val()\n"
                "  PRINT \"value\"\n"
                "  RESULT = 7\n"
                "FEND\n"),
            (Lines{L"value", L"index", L"7"}));
}

// SLEEP(0) acts as the press of the stop button in this script. The statement after it must not
// run in either case, and neither must the PRINT behind ENDTRY; the option decides only whether
// the FINALLY part still gets its turn.
TEST_F(ExecTest, StopLeavesTheScopeAndRunsFinallyOnlyUnderOptFinally) {
  const std::string body =
      "TRY\n"
      "  PRINT \"body\"\n"
      "  SLEEP(0)\n"
      "  PRINT \"after stop\"\n"
      "FINALLY\n"
      "  PRINT \"finally\"\n"
      "ENDTRY\n"
      "PRINT \"end\"\n";
  EXPECT_EQ(Run(body), Lines{L"body"});
  EXPECT_EQ(Run("OPTION OPTFINALLY\n" + body), (Lines{L"body", L"finally"}));
}

TEST_F(ExecTest, StopPressedWhileFinallyRunsIsKept) {
  // EXIT runs the FINALLY part; a stop pressed inside it lets the part finish and then
  // ends the run instead of being forgotten when the part is over.
  EXPECT_EQ(Run("OPTION OPTFINALLY\n"
                "P()\n"
                "PRINT \"after\"\n"
                "PROCEDURE P()\n"
                "  TRY\n"
                "    EXIT\n"
                "  FINALLY\n"
                "    SLEEP(0)\n"
                "    PRINT \"finally\"\n"
                "  ENDTRY\n"
                "FEND\n"),
            Lines{L"finally"});
  // The stop must outlive the FINALLY part, since the missing "after" depends on it. The override
  // that let the part finish must be back at 0, or later statements would go on ignoring stops.
  EXPECT_GT(s->StopCount.load(), 0);
  EXPECT_EQ(s->ThreadRecords[0].FinallyOverride, 0);
}

// The stop button's press arrives as a window message: a loop of quick statements must
// serve the queue while it runs, or it never ends. SLEEP here only posts the press.
HWND g_stopWindow = nullptr;
// Not owned: the window procedure receives no script argument, so the test places the fixture's
// script here before the first press can be posted.
TUScript* g_stopScript = nullptr;

// Runs only when the thread that created the window dispatches its messages, so StopCount changes
// only if the running loop serves the queue. It assigns 1 instead of adding, so the count does not
// depend on how many presses arrive.
LRESULT CALLBACK StopButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_APP + 7) return DefWindowProcW(window, message, wParam, lParam);
  g_stopScript->StopCount = 1;
  return 0;
}

// Posting returns at once, unlike sending, so the script is already past SLEEP with StopCount
// still 0 when it enters the loop. The result is set because the caller takes a value back from a
// builtin.
void PostStopPress(TUScript&, int32_t, const std::wstring&, Value& result, THensuFmt&) {
  result = Value::Int32(0);
  PostMessageW(g_stopWindow, WM_APP + 7, 0, 0);
}

TEST_F(ExecTest, AStopPressReachesATightLoop) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &StopButtonProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TrovaStopPressTest";
  RegisterClassW(&wc);
  // A message-only window is never shown but still has a queue on this thread, the same one that
  // runs the scripts.
  g_stopWindow = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(g_stopWindow, nullptr);
  g_stopScript = s.get();
  // This takes over every builtin that goes through the service, which is enough here because
  // SLEEP is the only one the scripts call.
  s->Services.CallBuiltin = &PostStopPress;
  // The loops differ in what they give the interpreter to do: a counting WHILE, an empty WHILE, a
  // FOR whose bound still fits 32 bits, and a REPEAT over a procedure's local. N grows from 0, so
  // N < 0 does not come true in any useful time.
  const char* const scripts[] = {
      "SLEEP(0)\nI = 0\nWHILE TRUE\n  I = I + 1\nWEND\nPRINT \"after\"\n",
      "SLEEP(0)\nWHILE TRUE\nWEND\nPRINT \"after\"\n",
      "SLEEP(0)\nT = 0\nFOR I = 1 TO 2000000000\n  T = T + I MOD 7\nNEXT\nPRINT \"after\"\n",
      "SLEEP(0)\nF()\nPRINT \"after\"\nPROCEDURE F()\n  N = 0\n  REPEAT\n    N = N + 1\n  UNTIL N < 0\nFEND\n",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    // The count left by the previous script would end the next one before its loop is tested.
    s->StopCount = 0;
    EXPECT_EQ(Run(script), Lines{});
    EXPECT_EQ(s->StopCount.load(), 1);
    // A stop by the button is a normal end, so no error may be reported for it.
    EXPECT_EQ(s->LastErrorMessage, L"");
  }
  DestroyWindow(g_stopWindow);
}

// A procedure's locals holding Doubles are assigned and compared without building
// values; the results must be the Variant rules' own: a fraction rounded to 15 digits,
// MOD of negatives, a text or Empty operand, a NaN-free overflow reported.
TEST_F(ExecTest, NumbersOfLocalsKeepTheRules) {
  // Worked values: 7 MOD -2 is 1; -2 MOD 7 - 3.5 is -5.5; -14 * 0 prints without a minus sign;
  // division by zero yields 0; "5" + 7 joins to 57, while Empty + 7 is 7. The WHILE stops at N =
  // 3, as 9 is not below 7, and five steps of 0.7 lead from 3 to -0.5. The product with 1E308
  // leaves the range of a Double, so the last PRINT is not reached.
  EXPECT_EQ(Run("P()\n"
                "PROCEDURE P()\n"
                "  A = 7\n"
                "  B = -2\n"
                "  PRINT A MOD B\n"
                "  X = B MOD A - A / 2\n"
                "  PRINT X\n"
                "  X = 0.1 + 0.2\n"
                "  PRINT X = 0.3\n"
                "  X = A * B * 0\n"
                "  PRINT X\n"
                "  X = A / 0\n"
                "  PRINT X\n"
                "  T = \"5\"\n"
                "  X = T + A\n"
                "  PRINT X\n"
                "  IF A > T THEN PRINT \"text compared\"\n"
                "  E = EMPTY\n"
                "  X = E + A\n"
                "  PRINT X\n"
                "  N = 0\n"
                "  WHILE N * N < A\n"
                "    N = N + 1\n"
                "  WEND\n"
                "  PRINT N\n"
                "  REPEAT\n"
                "    N = N - 0.7\n"
                "  UNTIL N <= 0\n"
                "  PRINT N\n"
                "  X = A * 1E308 * 10\n"
                "  PRINT \"after overflow\"\n"
                "FEND\n"),
            (Lines{L"1", L"-5.5", L"True", L"0", L"0", L"57", L"text compared", L"7", L"3", L"-0.5"}));
  EXPECT_NE(s->LastErrorMessage.find(L"overflow"), std::wstring::npos) << WideToUtf8(s->LastErrorMessage);
}

// BREAK has to pass through FINALLY on its way out of the loop. Without OPTFINALLY a stop inside
// that part cuts it short, and the pending BREAK must not carry the run on to the line after NEXT.
TEST_F(ExecTest, JumpOutOfTryEndsOnAStop) {
  EXPECT_EQ(Run("FOR I = 1 TO 3\n"
                "  TRY\n"
                "    BREAK\n"
                "  FINALLY\n"
                "    SLEEP(0)\n"
                "    PRINT \"never\"\n"
                "  ENDTRY\n"
                "NEXT\n"
                "PRINT \"never either\"\n"),
            Lines{});
}

// P breaks with no loop around it, and Q asks for three loops while only one is open. In both
// cases the jump that is left over ends the procedure as if its last line had been reached, and
// the caller goes on with its next line.
TEST_F(ExecTest, PendingJumpAtTheEndOfABodyEndsTheBody) {
  // A BREAK or CONTINUE no loop takes (a script the checker did not see) must not hang.
  EXPECT_EQ(Run("P()\n"
                "PRINT \"back\"\n"
                "Q()\n"
                "PRINT \"back again\"\n"
                "PROCEDURE P()\n"
                "  PRINT \"p\"\n"
                "  BREAK\n"
                "  PRINT \"never\"\n"
                "FEND\n"
                "PROCEDURE Q()\n"
                "  FOR I = 1 TO 2\n"
                "    CONTINUE 3\n"
                "  NEXT\n"
                "  PRINT \"never\"\n"
                "FEND\n"),
            (Lines{L"p", L"back", L"back again"}));
}

TEST_F(ExecTest, ExitExitSetsTheExitCode) {
  struct Row {
    const char* value;
    int32_t code;
  };
  // Fractions are cut towards zero, so 3.9 gives 3 and -2.5 gives -2. TRUE gives 1, not the -1 of
  // a Variant Boolean, and a text that is no number counts as 0, as does a missing operand.
  const Row rows[] = {{"3", 3}, {"3.9", 3}, {"-2.5", -2}, {"TRUE", 1}, {"FALSE", 0},
                      {"\"7\"", 7}, {"\"abc\"", 0}, {"", 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(Run(std::string("EXITEXIT ") + row.value + "\nPRINT \"never\"\n"), Lines{});
    EXPECT_EQ(shell.exitCode, row.code);
    EXPECT_EQ(s->StopCount.load(), 1);
    EXPECT_EQ(s->ExitExitFlag.load(), 1);
  }
  // The value is above 2147483647, the largest 32-bit code, and is refused with an error instead
  // of being wrapped.
  Run("EXITEXIT 99999999999\n");
  EXPECT_EQ(s->LastErrorMessage, L"Analysis: Exit code out of range: 99999999999");
}

// DIM A[0] has index 0 alone, so writing A[1] fails and aborts the run. With the recorder flag
// set, that failure must reach the shell as exit code 9.
TEST_F(ExecTest, BrowserRecorderRunsEndWithExitCodeNine) {
  shell.browserRecorder = true;
  Run("DIM A[0]\nA[1] = 0\n");
  EXPECT_EQ(s->AbortFlag.load(), 1);
  EXPECT_EQ(shell.exitCode, 9);
}

// M[1] is one row with indexes 0 to 2. Resizing it to 0 to 5 through the VAR parameter would leave
// the rows of M with different lengths, so the DIM in the callee is an error.
TEST_F(ExecTest, SliceArgumentMayNotChangeSize) {
  Run("DIM M[1][2]\n"
      "Grow(M[1])\n"
      "PRINT \"never\"\n"
      "PROCEDURE Grow(VAR R[])\n"
      "  DIM R[5]\n"
      "FEND\n");
  EXPECT_EQ(s->LastErrorMessage, L"Size cannot change by argument of multidimensional array");
}

// The cases below are refused by the syntax checker before a run; a script that skipped
// it (the embedded script of a built executable) meets them at run time.
TEST_F(ExecTest, RunTimeFailuresOfUncheckedScripts) {
  struct Row {
    const char* script;
    Lines printed;
    const wchar_t* error;  // the last reported error, empty when the run went on
  };
  const Row rows[] = {
      // A statement that fails in itself is not catchable.
      {"TRY\n  FOR I = 1 TO 2\n    BREAK X\n  NEXT\nEXCEPT\n  PRINT \"never\"\nENDTRY\n", {},
       L"Analysis: 'X' is not a valid integer value"},
      // A missing argument ends the call before its body; the caller may catch it.
      {"TRY\n  Needs()\nEXCEPT\n  PRINT TRY_ERRMSG\nENDTRY\nNeeds(1)\n"
       "PROCEDURE Needs(A, B = 2)\n  PRINT A + \" \" + B\nFEND\n",
       {L"SyntaxError:PROCEDURE NEEDS(A, B = 2)", L"1 2"}, L""},
      // An unknown name.
      {"PRINT \"before\"\nNOSUCHFUNC(1)\nPRINT \"never\"\n", {L"before"}, L"SyntaxError-25"},
      // HASHTBL again empties the table.
      {"HASHTBL H\nH[\"a\"] = 1\nHASHTBL H\nPRINT \"[\" + H[\"a\"] + \"]\"\n", {L"[]"}, L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    EXPECT_EQ(Run(row.script), row.printed);
    // The rows share one script object, so a row that expects no error also shows that the message
    // of the row before it is gone.
    EXPECT_EQ(s->LastErrorMessage, row.error);
  }
}

TEST_F(ExecTest, WithoutTheCallSeamNoUserProcedureRuns) {
  // A call whose target its token keeps goes the same way: refused, and the run ends.
  s->Hooks.UserCall = nullptr;
  // The call stands inside an expression, so the refusal must also end the assignment around it: X
  // is not printed.
  EXPECT_EQ(Run("PRINT \"before\"\nX = F(1)\nPRINT X\nFUNCTION F(A)\n  RESULT = A\nFEND\n"),
            Lines{L"before"});
  EXPECT_EQ(s->LastErrorMessage, L"KansuCall:User procedures cannot be called yet: F");
}

// The counterpart of the slice case: a whole array may grow. V starts with indexes 0 to 2 and ends
// with 0 to 4; its old elements are kept, so V[0] + V[4] is 1 + 9.
TEST_F(ExecTest, CalleeResizingAWholeArrayResizesTheCallers) {
  EXPECT_EQ(Run("DIM V[] = 1, 2, 3\n"
                "Grow(V)\n"
                "PRINT V[0] + V[4]\n"
                "PROCEDURE Grow(VAR ITEMS[])\n"
                "  DIM ITEMS[4]\n"
                "  ITEMS[4] = 9\n"
                "FEND\n"),
            Lines{L"10"});
}

// A leading dot refers to the innermost open WITH. The third PRINT shows that ENDWITH brings back
// the outer target instead of clearing it.
TEST_F(ExecTest, WithTargetsNestAndUnwind) {
  EXPECT_EQ(Run("WITH A\n"
                "  PRINT .Name()\n"
                "  WITH B\n"
                "    PRINT .Name()\n"
                "  ENDWITH\n"
                "  PRINT .Name()\n"
                "ENDWITH\n"
                "MODULE A\n"
                "  FUNCTION Name()\n"
                "    RESULT = \"a\"\n"
                "  FEND\n"
                "ENDMODULE\n"
                "MODULE B\n"
                "  FUNCTION Name()\n"
                "    RESULT = \"b\"\n"
                "  FEND\n"
                "ENDMODULE\n"),
            (Lines{L"a", L"b", L"a"}));
}

// Both lines declare the same name and share slot 0. Loading leaves the first declaration there;
// running the lines in order overwrites it, so the one executed last counts.
TEST_F(ExecTest, DefDllLineRefreshesTheDeclaration) {
  ASSERT_TRUE(Prepare("DEF_DLL Beep(DWORD, DWORD): BOOL: kernel32.dll\n"
                      "DEF_DLL Beep(DWORD): BOOL: kernel32.dll\n"));
  EXPECT_EQ(s->DllFuncDecls[0], L"(DWORD, DWORD): BOOL: kernel32.dll");
  Play();
  EXPECT_EQ(s->DllFuncDecls[0], L"(DWORD): BOOL: kernel32.dll");
}

TEST_F(ExecTest, RepeatedRunsRestoreTheGlobals) {
  ASSERT_TRUE(Prepare("PUBLIC G = 1\n"
                      "PUBLIC HASHTBL H\n"
                      "G = G + 1\n"
                      "H[\"k\"] = G\n"));
  // The save must come after Prepare, which creates the globals, and before Play, which changes
  // them. G then goes from 1 to 2 and back to 1, and H from no key to one and back to none.
  SaveRestoreGlobals(*s, true);
  Play();
  Value g;
  GetValue(*s, L"G", s->GlobalScope, g, false);
  EXPECT_EQ(TextOf(g), L"2");
  EXPECT_EQ(s->GlobalScope.HashTables[0]->Count(), 1);
  SaveRestoreGlobals(*s, false);
  GetValue(*s, L"G", s->GlobalScope, g, false);
  EXPECT_EQ(TextOf(g), L"1");
  EXPECT_EQ(s->GlobalScope.HashTables[0]->Count(), 0);
}

// The release functions below append to this list in the order they are called, which makes the
// order of the shutdown steps comparable.
std::vector<std::string> g_released;
void ReleaseBalloons(TUScript&) { g_released.push_back("balloons"); }
void ReleaseInput(TUScript&) { g_released.push_back("input"); }
void ReleaseFiles(TUScript&) { g_released.push_back("files"); }
void ReleaseDlls(TUScript&) { g_released.push_back("dlls"); }
void EndThreads(TUScript&) { g_released.push_back("threads"); }

TEST_F(ExecTest, EndRunJoinsThreadsFirstAndEmptiesTheProgram) {
  Run("PUBLIC G = 1\nPRINT G\n");
  g_released.clear();
  // Installed after the run, so the list holds only what EndRun itself calls.
  s->Hooks.ThreadsEnd = &EndThreads;
  s->Services.HideBalloons = &ReleaseBalloons;
  s->Services.ReleaseHeldInput = &ReleaseInput;
  s->Services.CloseFileSlots = &ReleaseFiles;
  s->Services.FreeDllSlots = &ReleaseDlls;
  const int32_t stops = s->StopCount;
  EndRun(*s);
  EXPECT_EQ(s->StopCount.load(), stops + 1);
  // Threads lead the order because a script thread still running could use the files and libraries
  // released after it.
  EXPECT_EQ(g_released, (std::vector<std::string>{"threads", "balloons", "input", "files", "dlls"}));
  EXPECT_TRUE(s->PreparedLines.empty());
  EXPECT_TRUE(s->PreparedInfo.empty());
  EXPECT_EQ(s->ProcNames->Count(), 0);
  EXPECT_EQ(s->GlobalScope.VarNames->Count(), 0);
  // Line kinds are stored by line index, so they must go together with the prepared lines; kept,
  // they would describe the lines of another program.
  EXPECT_TRUE(s->ThreadRecords[0].LineKinds.empty());
}

// First leaves behind a local, a hash table and a caught error, as B[3] is outside DIM B[0].
// Second must see an empty TRY_ERRMSG and no A, although it declares neither.
TEST_F(ExecTest, CallFrameIsReusedAndLeftClean) {
  // The second call gets the frame the first one gave back: nothing of it remains.
  EXPECT_EQ(Run("First()\n"
                "Second()\n"
                "PROCEDURE First()\n"
                "  DIM A = 1\n"
                "  HASHTBL H\n"
                "  H[\"k\"] = 1\n"
                "  TRY\n"
                "    DIM B[0]\n"
                "    B[3] = 1\n"
                "  EXCEPT\n"
                "  ENDTRY\n"
                "FEND\n"
                "PROCEDURE Second()\n"
                "  PRINT \"[\" + TRY_ERRMSG + \"]\"\n"
                "  TRY\n"
                "    PRINT A\n"
                "  EXCEPT\n"
                "    PRINT TRY_ERRMSG\n"
                "  ENDTRY\n"
                "FEND\n"),
            (Lines{L"[]", L"It isn't defined: A"}));
  // Both depths return to 0 even though First left a TRY by way of an error.
  EXPECT_EQ(s->ThreadRecords[0].FrameDepth, 0);
  EXPECT_EQ(s->ThreadRecords[0].ArgumentDepth, 0);
}

using DisplayTextTest = InterpTest;

TEST_F(DisplayTextTest, ValuesOfEveryKind) {
  EXPECT_EQ(VariantToDisplayText(Value()), L"");
  EXPECT_EQ(VariantToDisplayText(Value::MakeNull()), L"NULL");
  EXPECT_EQ(VariantToDisplayText(Value::ErrorCode(5)), L"ERROR");
  EXPECT_EQ(VariantToDisplayText(Value::Object(nullptr)), L"NOTHING");
  EXPECT_EQ(VariantToDisplayText(Value(2.5)), L"2.5");
  EXPECT_EQ(VariantToDisplayText(Value::Bool(true)), L"True");
  EXPECT_EQ(VariantToDisplayText(Value::Str(L"text")), L"text");
  // An array has no single text, so it raises a script error instead of yielding an empty string.
  EXPECT_THROW(VariantToDisplayText(Value::NewArray(VType::Variant, {ArrayDim{0, 2}})), ScriptRaise);
}

// The comparison is made on the number itself: 0.5 is true because it is not rounded first, and
// the text "0" is false although it is not empty. A text that is no number raises instead of
// counting as false.
TEST_F(DisplayTextTest, ConditionsCompareWithZero) {
  EXPECT_TRUE(ConditionIsTrue(Value::Bool(true)));
  EXPECT_FALSE(ConditionIsTrue(Value()));
  EXPECT_TRUE(ConditionIsTrue(Value(0.5)));
  EXPECT_TRUE(ConditionIsTrue(Value::Str(L"3")));
  EXPECT_FALSE(ConditionIsTrue(Value::Str(L"0")));
  EXPECT_THROW(ConditionIsTrue(Value::Str(L"abc")), std::exception);
}

TEST_F(DisplayTextTest, AssignmentTextAsEvalRunsIt) {
  ExecAssignmentText(*s, L"X = 1 + 2", scope);
  Value x;
  GetValue(*s, L"X", scope, x, false);
  EXPECT_EQ(TextOf(x), L"3");
  // Only the first equals sign separates the target from the value; the one inside the quotes
  // stays part of the text.
  ExecAssignmentText(*s, L"Y = \"a=b\"", scope);
  GetValue(*s, L"Y", scope, x, false);
  EXPECT_EQ(TextOf(x), L"a=b");
  // Text without an equals sign is passed over without an error and creates no variable, so the
  // scope still holds just X and Y.
  ExecAssignmentText(*s, L"NO ASSIGNMENT", scope);
  EXPECT_EQ(scope.VarNames->Count(), 2);
}

}  // namespace
}  // namespace trova::testing
