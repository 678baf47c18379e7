/*
 * Checks what ScriptError shows, logs and leaves in the scope, and when an error ends the run or
 * goes to a surrounding try instead. The message box, log and finally hooks are replaced by
 * functions that record their calls, so the tests can compare exact texts. A small masked source
 * map supplies the lines that locations are built from.
 */
#include "trova/interp/base/messages.h"
#include "trova/interp/eval/interp_test_support.h"
#include "trova/interp/host/error_report.h"

namespace trova::testing {
namespace {

// The replacement hooks are free functions that cannot reach the fixture, so they record into
// globals, and SetUp empties these before each test.
std::vector<std::wstring> g_boxes;
std::vector<std::wstring> g_log;
int32_t CaptureBox(TUScript&, const std::wstring& text, int32_t, int32_t, int32_t, int32_t, bool) {
  g_boxes.push_back(text);
  return 1;
}
void CaptureLog(TUScript&, const std::wstring& line) { g_log.push_back(line); }
int g_finally = 0;
void CountFinally(TUScript&, THensuFmt&) { ++g_finally; }

class ErrorReportTest : public InterpTest {
 protected:
  void SetUp() override {
    g_boxes.clear();
    g_log.clear();
    g_finally = 0;
    s->Services.ShowMsgBox = CaptureBox;
    s->Hooks.LogSink = CaptureLog;
    s->Hooks.FinallyOnLeave = CountFinally;
    // A prepared program: the main body, then an included file's body.
    s->SourceMap = {MaskSourceLine(L"0,PROCEDURE __MAIN__()"), MaskSourceLine(L"1,X = <#_CR>"),
                    MaskSourceLine(L"0,PROCEDURE C:\\S\\LIB.TQV()"), MaskSourceLine(L"12,Y = 2")};
    lines.assign(4, L"");
  }
  std::vector<std::wstring> lines;
};

TEST_F(ErrorReportTest, ReportShowsMessageAndLocationAndEndsTheRun) {
  scope.Lines = lines.data();
  scope.ProgramCounter = 1;
  ScriptError(*s, L"  boom  ", scope, false, true);
  EXPECT_EQ(s->AbortFlag, 1);
  EXPECT_EQ(scope.TryErrMsg, L"boom");
  EXPECT_EQ(scope.TryErrLine, L"at line 1: X = <#CR>");
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], L"boom\rat line 1: X = <#CR>");
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_EQ(g_log[0], L"boom  at line 1: X = <#CR>");
  // One failing statement shows one box: later reports are silent unless forced.
  ScriptError(*s, L"second", scope, false, true);
  EXPECT_EQ(g_boxes.size(), 1u);
  ScriptError(*s, L"forced", scope, true, false);
  EXPECT_EQ(g_boxes.size(), 2u);
  // lines belongs to this fixture and is destroyed before the base class's scope, so the scope
  // must not keep pointing at it.
  scope.Lines = nullptr;
}

TEST_F(ErrorReportTest, IncludedFileNamesTheFile) {
  scope.Lines = lines.data();
  scope.LineBase = 2;
  scope.ProgramCounter = 1;
  ScriptError(*s, L"bad", scope, false, false);
  EXPECT_EQ(scope.TryErrLine, L"C:\\S\\LIB.TQV: at line 12: Y = 2");
  scope.Lines = nullptr;
}

TEST_F(ErrorReportTest, DisplayFormAndLength) {
  s->CurrentLoadLine = L"LOAD LINE";
  ScriptError(*s, L"SyntaxError-60: x", scope, false, false);
  ASSERT_EQ(g_boxes.size(), 1u);
  // The box blanks the number after SyntaxError with three spaces, while the log keeps the "-60".
  EXPECT_EQ(g_boxes[0], L"SyntaxError   : x\rLOAD LINE");
  EXPECT_EQ(g_log[0], L"SyntaxError-60: x  LOAD LINE");
  // Without this reset the next report would stay silent, since one box has already been shown.
  ResetErrors();
  ScriptError(*s, std::wstring(300, L'a'), scope, false, false);
  // Only the first 255 of the 300 characters are shown, followed by the dots and an extra line
  // break.
  EXPECT_EQ(g_boxes[1], std::wstring(255, L'a') + L" ...\r\rLOAD LINE");
}

TEST_F(ErrorReportTest, CatchableErrorTravelsToTheCallersTry) {
  // An open try is not enough: the last argument must also mark the error as catchable, as the
  // second half of this test shows.
  scope.CatchDepth = 1;
  ScriptError(*s, L"caught", scope, false, true);
  EXPECT_EQ(s->AbortFlag, 0);
  EXPECT_EQ(scope.TryRaised, 1);
  EXPECT_EQ(scope.ScopeExited, 1);
  EXPECT_EQ(g_finally, 1);
  EXPECT_TRUE(g_boxes.empty());
  // A fatal error is not caught.
  ScriptError(*s, L"fatal", scope, false, false);
  EXPECT_EQ(s->AbortFlag, 1);
  EXPECT_EQ(g_boxes.size(), 1u);
}

TEST_F(ErrorReportTest, SilentWhileStopping) {
  s->StopCount = 1;
  // Even a forced report stays silent while StopCount is not 0.
  ScriptError(*s, L"ignored", scope, true, false);
  EXPECT_EQ(s->AbortFlag, 0);
  EXPECT_TRUE(g_boxes.empty());
  s->StopCount = 0;
}

TEST(MaskSourceLineTest, MasksAndUnmasksWithOneCall) {
  const std::wstring text = L"12,PRINT \"x\"";
  const std::wstring masked = MaskSourceLine(text);
  EXPECT_NE(masked, text);
  EXPECT_EQ(masked.size(), text.size());
  // Masking is its own inverse, so one function serves both ways, and it keeps the length.
  EXPECT_EQ(MaskSourceLine(masked), text);
  EXPECT_EQ(MaskSourceLine(L""), L"");
}

// Run again with a Japanese system (interp_test_japanese): the location text follows
// the user interface's language.
TEST_F(ErrorReportTest, LocationTextFollowsTheLanguage) {
  scope.Lines = lines.data();
  scope.LineBase = 2;
  scope.ProgramCounter = 1;
  EXPECT_EQ(ErrorLocation(*s, scope),
            InterpJapanese() ? L"C:\\S\\LIB.TQV: 12行目: Y = 2" : L"C:\\S\\LIB.TQV: at line 12: Y = 2");
  scope.Lines = nullptr;
}

}  // namespace
}  // namespace trova::testing
