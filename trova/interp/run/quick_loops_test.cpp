// Loops whose body only computes numbers, run from their plan: which loops get one, their
// values and the variables they leave, and generated loops played both ways (with every
// loop run by the executor) giving the same prints and errors, also where a quick run
// hands the loop to the executor halfway.
#include <string>

#include "trova/interp/run/exec_test_support.h"
#include "trova/interp/run/loop_script_maker.h"

namespace trova::testing {
namespace {

using QuickLoopsTest = ScriptRunTest;

// The first loop line of the prepared program: its plan, or nullptr.
const TLeanPlan* FirstLoopPlan(const TUScript& s) {
  for (const PreparedLineInfo& line : s.PreparedInfo)
    if (line.Kind == kKindForTo || line.Kind == kKindForIn || line.Kind == kKindWhile || line.Kind == kKindRepeat)
      return line.Quick.get();
  return nullptr;
}

TEST_F(QuickLoopsTest, OnlyLoopsThatComputeNumbersArePlanned) {
  struct Case {
    const char* loop;
    bool planned;
  };
  const Case cases[] = {
      {"FOR I = 1 TO 3\n  X = X + I * 2\nNEXT\n", true},
      {"FOR I = 1 TO 3\n  A[I] = A[I - 1] + 1\n  IFB A[I] > 2 THEN\n    BREAK\n  ELSE\n    CONTINUE\n  ENDIF\nNEXT\n",
       true},
      {"FOR I = 1 TO 3\n  WHILE X < I\n    X = X + 1\n  WEND\n  REPEAT\n    X = X - 1\n  UNTIL X <= 0\nNEXT\n", true},
      {"FOR I = 1 TO 3\n  X = F(I, 2)\nNEXT\n", true},
      {"FOR I = 1 TO 3\n  PRINT I\nNEXT\n", false},
      {"FOR I = 1 TO 3\n  X = \"a\" + I\nNEXT\n", false},
      {"FOR I = 1 TO 3\n  DIM B[I]\nNEXT\n", false},
      {"FOR I = 1 TO 3\n  A[I] = I\n  X = A\nNEXT\n", false},
      {"FOR I = 1 TO 3\n  X = M[I, 1]\nNEXT\n", false},
      {"FOR I = 1 TO 3\n  H[\"k\"] = I\nNEXT\n", false},
      {"FOR I = 1 TO 3\n  FOR J = 1 TO 3\n    BREAK 2\n  NEXT\nNEXT\n", false},
      {"FOR K IN A\n  X = X + 1\nNEXT\n", false},
      // X[] names the whole array: a write to it is no scalar's.
      {"FOR I = 1 TO 3\n  X[] = I\nNEXT\n", false},
      // STEP with nothing after it: a step of 0 (a line the checker refuses).
      {"FOR I = 1 TO 3 STEP\n  X = I\nNEXT\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop);
    const std::string script = std::string("DIM A[3]\nX = 0\n") + c.loop + "FUNCTION F(P, Q)\n  RESULT = P + Q\nFEND\n";
    ASSERT_TRUE(Prepare(script));
    EXPECT_EQ(FirstLoopPlan(*s) != nullptr, c.planned);
  }
  // A loop too long for a plan of its own keeps the plans of the loops inside it.
  std::string nest;
  for (int i = 0; i < 600; ++i) nest += "WHILE X < 2\n  X = X + 1\n";
  for (int i = 0; i < 600; ++i) nest += "WEND\n";
  ASSERT_TRUE(Prepare(nest));
  int32_t loops = 0;
  int32_t planned = 0;
  for (const PreparedLineInfo& line : s->PreparedInfo) {
    if (line.Kind != kKindWhile) continue;
    ++loops;
    if (line.Quick) {
      ++planned;
      EXPECT_LE(line.Quick->Steps.size(), size_t(kMaxLeanSteps));
    }
  }
  EXPECT_EQ(loops, 600);
  EXPECT_GT(planned, 100);
  EXPECT_LT(planned, 600);
}

// The values and the variables a quick loop leaves: numbers, a name it writes first
// (declared then), an Empty variable, an array's elements in place, nested loops and
// jumps, the loop variable after the loop.
TEST_F(QuickLoopsTest, LoopsLeaveTheVariablesTheExecutorWould) {
  EXPECT_EQ(Run("DIM A[10]\n"
                "DIM E\n"
                "T = 0\n"
                "FOR I = 0 TO 10\n"
                "  A[I] = I * I\n"
                "NEXT\n"
                "FOR I = 1 TO 10\n"
                "  IF A[I] MOD 2 = 0 THEN CONTINUE\n"
                "  T = T + A[I]\n"
                "  IF T > 50 THEN BREAK\n"
                "  FIRST = I\n"
                "  E = T / 4\n"
                "NEXT\n"
                "PRINT T + \" \" + I + \" \" + FIRST + \" \" + E\n"
                "N = 0\n"
                "WHILE N < 3\n"
                "  N = N + 1\n"
                "  K = 0\n"
                "  REPEAT\n"
                "    K = K + 2\n"
                "  UNTIL K >= N\n"
                "  IFB N = 1 THEN\n"
                "    A[N] = -K\n"
                "  ELSEIF N = 2 THEN\n"
                "    A[N] = K * 10\n"
                "  ELSE\n"
                "    A[N] = 0.5\n"
                "  ENDIF\n"
                "WEND\n"
                "PRINT N + \" \" + K + \" \" + A[1] + \" \" + A[2] + \" \" + A[3] + \" \" + A[4]\n"),
            (Lines{L"84 7 5 8.75", L"3 4 -2 20 0.5 16"}));
  // The first loop, the second, and the WHILE (its REPEAT ran within it).
  EXPECT_EQ(s->ThreadRecords[0].QuickLoops, 3u);
}

// Where a quick run cannot go on (an element that holds a text, a call of a function that
// prints, an overflow inside a TRY, an index out of bounds), the executor goes on from that
// statement with the loops' numbers: every print comes once, the errors come at their
// lines, the variables are the executor's own.
TEST_F(QuickLoopsTest, TheExecutorGoesOnWhereAQuickRunStops) {
  EXPECT_EQ(Run("DIM A[4]\n"
                "A[0] = 1\n"
                "A[1] = 2\n"
                "A[2] = \"x\"\n"
                "A[3] = 4\n"
                "A[4] = 5\n"
                "T = 0\n"
                "FOR I = 0 TO 4\n"
                "  FOR J = 1 TO 2\n"
                "    T = T + A[I]\n"
                "  NEXT\n"
                "NEXT\n"
                "PRINT T\n"
                "T = 0\n"
                "K = 0\n"
                "WHILE K < 3\n"
                "  K = K + 1\n"
                "  T = T + Shout(K)\n"
                "WEND\n"
                "PRINT T\n"
                "X = 1\n"
                "TRY\n"
                "  REPEAT\n"
                "    X = X * 100000000000000000000\n"
                "  UNTIL X < 0\n"
                "EXCEPT\n"
                "  PRINT \"caught \" + TRY_ERRLINE\n"
                "ENDTRY\n"
                "PRINT X\n"
                "TRY\n"
                "  FOR I = 0 TO 9\n"
                "    IFB I > 2 THEN\n"
                "      A[I + 1] = I\n"
                "    ENDIF\n"
                "  NEXT\n"
                "EXCEPT\n"
                "  PRINT TRY_ERRMSG + \" \" + I\n"
                "ENDTRY\n"
                "FUNCTION Shout(N)\n"
                "  PRINT \"shout \" + N\n"
                "  RESULT = N\n"
                "FEND\n"),
            (Lines{L"6xx4455", L"shout 1", L"shout 2", L"shout 3", L"6",
                   L"caught at line 24: X = X * 100000000000000000000", L"1E+300",
                   L"It exceeded array: A 4"}));
}

// Scripts of generated loops in the main part or a procedure (a public of a name they
// write or not; numbers, Empty and texts in the variables and elements; indexes in and out
// of bounds, overflows, calls of a function that only computes numbers and of one that
// prints; the statements of loop_script_maker.h), each loop in a TRY, each script played
// twice: as it runs, and with every loop run by the executor. The prints, values and
// errors match.
class MainLoopMaker : public LoopScriptMaker {
 public:
  explicit MainLoopMaker(uint32_t seed) : LoopScriptMaker(seed) {}

  // The loops in the main part or in a procedure; sometimes a public of a name they write.
  std::string Script() {
    const bool inProcedure = Below(2) == 0;
    const bool publicZ = Below(3) == 0;
    std::string head = publicZ ? "PUBLIC Z = 7\n" : "";
    if (inProcedure) head += "Body()\n";
    if (publicZ) head += "PRINT \"public \" + Z\n";
    const std::string body = Body();
    return head + (inProcedure ? "PROCEDURE Body()\n" + body + "FEND\n" : body) +
           "FUNCTION F(P, Q)\n  RESULT = P * 2 - Q\nFEND\n"
           "FUNCTION G(P)\n  PRINT \"g \" + P\n  RESULT = P + 1\nFEND\n";
  }

 private:
  std::string Body() {
    std::string script = "DIM A[4]\n";
    static const char* const kValues[] = {"0", "1", "-2", "3", "0.5", "\"4\"", "\"x\"", "100000000000000000000"};
    for (int i = 0; i < 5; ++i)
      if (Below(4) != 0) script += "A[" + std::to_string(i) + "] = " + kValues[Below(std::size(kValues))] + "\n";
    script += std::string("X = ") + kValues[Below(5)] + "\nY = " +
              kValues[Below(4) == 0 ? Below(std::size(kValues)) : Below(5)] + "\n";
    // W holds Empty until a loop writes it.
    script += "DIM W\n";
    names_ = {"X", "Y", "W"};
    for (int loop = 0; loop < 3; ++loop) {
      script += "TRY\n" + Loop(2, 0, "  ") + "EXCEPT\n  PRINT \"error \" + TRY_ERRMSG + \" \" + TRY_ERRLINE\nENDTRY\n";
      script += "PRINT \"[\" + X + \"|\" + Y + \"|\" + W + \"|\" + I + \"|\" + A[0] + \"|\" + A[1] + \"|\" + A[2] + \"|\" + A[3] + \"|\" +"
                " A[4] + \"]\"\n";
    }
    return script;
  }

  std::string Target() override {
    static const char* const kTargets[] = {"X", "Y", "Z", "W", "A[I]", "A[1]", "A[J + 1]"};
    const std::string target = kTargets[Below(std::size(kTargets))];
    return target == "Z" ? Written(target) : target;
  }

  std::string Bound() override {
    static const char* const kBounds[] = {"0", "1", "4", "-1", "X MOD 3", "0.5"};
    return kBounds[Below(std::size(kBounds))];
  }

  // A name written before in the text, an element, a number or a call.
  std::string Operand() override {
    static const char* const kNumbers[] = {"0", "1", "2", "3", "0.5", "100000000000000000000"};
    const int pick = Below(12);
    if (pick == 0) return "F(" + SomeName() + ", 1)";
    if (pick == 1 && Below(4) == 0) return "G(" + SomeName() + ")";
    if (pick == 2) return std::string("A[") + (Below(2) == 0 ? "I" : "J MOD 5") + "]";
    if (pick < 6) return kNumbers[Below(std::size(kNumbers))];
    return SomeName();
  }
};

TEST_F(QuickLoopsTest, QuickAndUsualLoopsAgree) {
  MainLoopMaker maker(20261219);
  constexpr int kScripts = 80;
  const TQuickCounts all = PlayManyBothWays(maker, kScripts, &EveryLoopByTheExecutor);
  ASSERT_TRUE(all.Agreed);
  // The comparison means something only when most loops are planned, and many ran
  // quickly to their end, many others to a point where the executor went on.
  EXPECT_GT(all.LoopPlans, all.Loops * 3 / 4);
  EXPECT_GT(all.QuickLoops, uint64_t(kScripts / 2));
  EXPECT_GT(all.HandedOver, uint64_t(kScripts / 2));
}

}  // namespace
}  // namespace trova::testing
