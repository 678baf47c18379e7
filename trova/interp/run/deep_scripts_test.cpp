// Deep scripts end in a script error, never at the native stack's end: the play's stack
// room, the call-depth limit, the room check on a small stack, blocks nested past the
// limit in a run that skipped the checker, and nested indexes checked in one pass.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "trova/interp/base/expr_cache.h"
#include "trova/interp/base/nesting_limits.h"
#include "trova/interp/base/stack_room.h"
#include "trova/interp/check/checker.h"
#include "trova/interp/run/exec_test_support.h"

namespace trova::testing {
namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

const char kDepthFunction[] =
    "FUNCTION Depth(n)\n"
    "  IFB n = 0 THEN\n"
    "    RESULT = 0\n"
    "  ELSE\n"
    "    RESULT = Depth(n - 1) + 1\n"
    "  ENDIF\n"
    "FEND\n";

TEST(ScriptStack, WorkRunsWithTheReservedRoomAndItsExceptionsComeBack) {
  size_t room = 0;
  auto measure = [&] { room = StackRoomHere(); };
  RunWithScriptStack(measure);
  EXPECT_GE(room, kScriptStackReserve / 2);
  EXPECT_LT(StackRoomHere(), kScriptStackReserve / 2);  // the test's own thread is small
  auto fail = [] { throw std::runtime_error("from the fibre"); };
  EXPECT_THROW(RunWithScriptStack(fail), std::runtime_error);
  // A play that is already on a deep stack runs in place.
  size_t inner = 0;
  auto nested = [&] { RunWithScriptStack(measure), inner = room; };
  RunWithScriptStack(nested);
  EXPECT_GE(inner, kScriptStackReserve / 2);
}

using DeepScriptTest = ScriptRunTest;

TEST_F(DeepScriptTest, OnTheScriptStackRecursionReachesTheLimitAndNoFurther) {
  Lines printed;
  std::wstring error;
  auto play = [&] {
    printed = Run("PRINT Depth(19998)\nPRINT Depth(19999)\n" + std::string(kDepthFunction));
    error = s->LastErrorMessage;
  };
  RunWithScriptStack(play);
  EXPECT_EQ(printed, Lines{L"19998"});
  EXPECT_EQ(error, TooDeepRecursionText(kMaxCallDepth, L"DEPTH"));
}

// Without the script stack (the platform's 2 MB) the room check refuses the recursion
// before the stack ends, with the same error and the levels actually reached.
TEST_F(DeepScriptTest, OnASmallStackTheRoomCheckRefusesFirst) {
  EXPECT_TRUE(Run("PRINT Depth(" + std::to_string(kMaxCallDepth) + ")\n" + kDepthFunction).empty());
  const std::wstring error = s->LastErrorMessage;
  const std::wstring head = L"Too deep recursion (";
  ASSERT_EQ(error.rfind(head, 0), 0u) << WideToUtf8(error);
  const int levels = std::stoi(error.substr(head.size()));
  EXPECT_GT(levels, 100);
  EXPECT_LT(levels, kMaxCallDepth);
}

// A run that skipped the checker meets the refused opener as a failing block line.
TEST_F(DeepScriptTest, BlocksPastTheLimitFailWhereTheyOpen) {
  const int depth = kMaxBlockNesting + 1;
  const std::string script =
      "X = 1\n" + Repeat("IFB X = 1\n", depth) + "PRINT \"in\"\n" + Repeat("ENDIF\n", depth) + "PRINT \"out\"\n";
  EXPECT_TRUE(Run(script).empty());
  EXPECT_EQ(s->LastErrorMessage, L"IFB-ENDIF: " + BlocksNestedTooDeeplyText());
}

// The checker reads a name's indexes from their parsed form: checking an index nested
// 2,000 deep parses the line once instead of once per level (which grew with the cube
// of the depth).
TEST_F(DeepScriptTest, ANestedIndexIsCheckedInOnePass) {
  const int depth = 2000;
  ASSERT_TRUE(Prepare("DIM A[3]\nX = " + Repeat("A[", depth) + "0" + Repeat("]", depth) + "\nPRINT X\n"));
  auto check = [&] { CheckProcedures(*s); };
  RunWithScriptStack(check);
  EXPECT_EQ(s->AbortFlag, 0) << WideToUtf8(s->LastErrorMessage);
  EXPECT_LT(s->EvalCache->EntryCount(), 10u);
}

}  // namespace
}  // namespace trova::testing
