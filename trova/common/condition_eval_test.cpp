/*
 * Feeds expression texts to FEnzanKisan and compares the returned double, where kNumberFailure
 * stands for any text that cannot be evaluated. The table and rounding tests pass true and look at
 * the result alone. The last test passes false and also follows the error to its two outlets, a
 * message box caught by a hook and SYSERR.LOG in a scratch directory made current for the test.
 */
#include "trova/common/condition_eval.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cfenv>
#include <string>
#include <vector>

#include "trova/common/app_messages.h"
#include "trova/common/numbers.h"
#include "trova/common/syserrlog.h"
#include "trova/common/test_support.h"

namespace trova {
namespace {

TEST(ConditionEval, Table) {
  struct Row {
    const wchar_t* text;
    double value;
  };
  // Comparisons yield 1 or 0 and chain from the left: 3>2>1 becomes 1>1, hence 0, while 1<2<3
  // becomes 1<3, hence 1. In 6 & 3 | 8 the first step gives 2 and the second 10. ROUND takes
  // halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
  const Row rows[] = {
      {L"1+2*3", 7},
      {L"(1+2)*3", 9},
      {L"7 MOD 2", 1},
      {L"-7 MOD 2", -1},
      {L"1/0", 0},
      {L"3 AND 1", 1},
      {L"2 OR 1", 3},
      {L"(1>0) AND (2>1)", 1},
      {L"6 & 3 | 8", 10},
      {L"1<2<3", 1},
      {L"3>2>1", 0},
      {L"2>=2", 1},
      {L"2<>2", 0},
      {L"1=1", 1},
      {L"!0", 1},
      {L"!5", 0},
      {L"!!0", kNumberFailure},
      {L"IIF(1,2,3)", 2},
      {L"IIF(0,2,3)", 3},
      {L"IIF(1,2)", kNumberFailure},
      {L"IIF(1,2,3,4)", kNumberFailure},
      {L"POWER(2,10)", 1024},
      {L"ROUND(2.5)", 2},
      {L"ROUND(3.5)", 4},
      {L"INT(-2.7)", -2},
      {L"ZCUT(-5)", 0},
      {L"ZCUT(5)", 5},
      {L"ABS(-3.5)", 3.5},
      {L"SQRT(16)", 4},
      {L"EXP(0)", 1},
      {L"LN(1)", 0},
      {L"$FF", 255},
      {L"1E+3", 1000},
      {L"1 2", kNumberFailure},
      {L"", 0},
      {L"   ", 0},
      {L"and(1)", kNumberFailure},
      {L"iif(1, 2 and 3, 9) mod 3", 2},
      {L"2*-3", -6},
      {L"2--3", 5},
      {L"-(1)", kNumberFailure},
      {L"(1+2", kNumberFailure},
      {L"FOO(1)", kNumberFailure},
      {L"ABS", kNumberFailure},
      {L"SQRT(-1)", kNumberFailure},
      {L"LN(0)", kNumberFailure},
      {L"LOGN(1,5)", kNumberFailure},
      {L"5 MOD 0", kNumberFailure},
      {L"1E+308*10", kNumberFailure},
      {L"1E+308+1E+308", kNumberFailure},
      {L"(1E+308+1E+308)", kNumberFailure},
      {L"1E+19 AND 1", kNumberFailure},
      {L"ABS(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)", kNumberFailure},
      {L"12abc", kNumberFailure},
      {L"1.5.5", kNumberFailure},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(FEnzanKisan(r.text, true), r.value);
  }
  // Logarithms and trigonometric functions go through inexact floating point, so these two allow a
  // small tolerance where the table demands equality.
  EXPECT_NEAR(FEnzanKisan(L"LOGN(10,1000)", true), 3, 1e-12);
  EXPECT_NEAR(FEnzanKisan(L"SIN(0)+COS(0)+TAN(0)", true), 1, 1e-12);
}

TEST(ConditionEval, RoundingFollowsTheCurrentMode) {
  // The rounding mode belongs to the thread and outlives the test, so it is put back at the end.
  // The EXPECT checks in between do not leave the function early.
  const int saved = std::fegetround();
  std::fesetround(FE_UPWARD);
  EXPECT_EQ(FEnzanKisan(L"ROUND(2.1)", true), 3);
  EXPECT_EQ(FEnzanKisan(L"INT(2.9)", true), 2) << "INT always truncates";
  std::fesetround(saved);
}

// The hook is a plain function without captures, so it reaches the running test's list through
// this pointer; null means that nothing is recorded.
std::vector<std::wstring>* g_boxes = nullptr;

int RecordBox(HWND, std::wstring_view text, UINT, std::wstring_view) {
  if (g_boxes) g_boxes->emplace_back(text);
  return IDOK;
}

TEST(ConditionEval, LoudErrorsGoToTheLogAndABox) {
  test::ScratchDir scratch;
  test::CurrentDirScope cd(scratch.path());
  detail::ResetSysErrLogCache();
  std::vector<std::wstring> boxes;
  g_boxes = &boxes;
  SetMsgBoxHook(RecordBox);
  EXPECT_EQ(FEnzanKisan(L"iif(1,2)", false), kNumberFailure);
  EXPECT_EQ(FEnzanKisan(L"1+1", false), 2);
  // Hook and pointer are taken back before the first ASSERT, which can leave the function and
  // would otherwise keep g_boxes pointing at a dead local.
  SetMsgBoxHook(nullptr);
  g_boxes = nullptr;
  detail::ResetSysErrLogCache();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], L"構文解析処理: IIF引数エラー :IIF(1,2)");
  const std::string log = test::ReadBytes(scratch / L"SYSERR.LOG");
  // The fixed positions read below need at least 16 bytes, so a shorter log ends the test here.
  ASSERT_GE(log.size(), 16u);
  EXPECT_EQ(log[2], '/');
  EXPECT_EQ(log[5], '/');
  EXPECT_EQ(log[11], ':');
  EXPECT_EQ(log.substr(14, 2), "  ");
  EXPECT_NE(log.find(":IIF(1,2)\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("\r\n"), log.size() - 2) << "one line for one error";
}

}  // namespace
}  // namespace trova
