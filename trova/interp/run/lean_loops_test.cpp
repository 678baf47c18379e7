// Quick runs of functions with locals and loops: their values, the public that takes a
// local's writes, and generated loop functions played both ways.
#include <string>

#include "trova/interp/run/exec_test_support.h"
#include "trova/interp/run/loop_script_maker.h"

namespace trova::testing {
namespace {

using LeanLoopsTest = ScriptRunTest;

TEST_F(LeanLoopsTest, LoopsAndLocalsRunQuickly) {
  EXPECT_EQ(Run("PRINT SumTo(10)\n"
                "PRINT OddSum(10)\n"
                "PRINT FirstSquareAbove(50)\n"
                "PRINT Digits(12345)\n"
                "PRINT Triangle(4)\n"
                "PRINT Down(5)\n"
                "PRINT After(3)\n"
                "PRINT Changed(5)\n"
                "PRINT Skips(0)\n"
                "TRY\n"
                "  PRINT Unwritten(0)\n"
                "EXCEPT\n"
                "  PRINT TRY_ERRMSG\n"
                "ENDTRY\n"
                "FUNCTION SumTo(N)\n"
                "  T = 0\n"
                "  FOR I = 1 TO N\n"
                "    T = T + I\n"
                "  NEXT\n"
                "  RESULT = T\n"
                "FEND\n"
                "FUNCTION OddSum(N)\n"
                "  T = 0\n"
                "  FOR I = 1 TO N\n"
                "    IF I MOD 2 = 0 THEN CONTINUE\n"
                "    T = T + I\n"
                "  NEXT\n"
                "  RESULT = T\n"
                "FEND\n"
                "FUNCTION FirstSquareAbove(N)\n"
                "  K = 0\n"
                "  WHILE K < N\n"
                "    K = K + 1\n"
                "    IFB K * K > N THEN\n"
                "      BREAK\n"
                "    ENDIF\n"
                "  WEND\n"
                "  RESULT = K\n"
                "FEND\n"
                "FUNCTION Digits(N)\n"
                "  RESULT = 0\n"
                "  REPEAT\n"
                "    N = (N - N MOD 10) / 10\n"
                "    RESULT = RESULT + 1\n"
                "  UNTIL N = 0\n"
                "FEND\n"
                "FUNCTION Triangle(N)\n"
                "  T = 0\n"
                "  FOR I = 1 TO N\n"
                "    FOR J = 1 TO I\n"
                "      T = T + I * J\n"
                "    NEXT\n"
                "  NEXT\n"
                "  RESULT = T\n"
                "FEND\n"
                "FUNCTION Down(N)\n"
                "  RESULT = 0\n"
                "  FOR I = N TO 1 STEP -2\n"
                "    RESULT = RESULT + I\n"
                "  NEXT\n"
                "FEND\n"
                "FUNCTION After(N)\n"
                "  FOR I = 1 TO N\n"
                "  NEXT\n"
                "  RESULT = I\n"
                "FEND\n"
                // A pass's change of the loop variable is lost: the next pass takes the
                // value the pass began with plus the step.
                "FUNCTION Changed(N)\n"
                "  RESULT = 0\n"
                "  FOR I = 1 TO N\n"
                "    RESULT = RESULT + 1\n"
                "    I = I + 10\n"
                "  NEXT\n"
                "FEND\n"
                // CONTINUE in a REPEAT goes back to the body's start without the UNTIL.
                "FUNCTION Skips(N)\n"
                "  RESULT = N\n"
                "  REPEAT\n"
                "    N = N + 1\n"
                "    IF N < 3 THEN CONTINUE\n"
                "    RESULT = RESULT + N\n"
                "  UNTIL N >= 1\n"
                "FEND\n"
                // A loop may run no pass: what it writes is not there after it.
                "FUNCTION Unwritten(N)\n"
                "  FOR I = 1 TO N\n"
                "    U = I\n"
                "  NEXT\n"
                "  RESULT = U\n"
                "FEND\n"),
            (Lines{L"55", L"25", L"8", L"5", L"65", L"9", L"4", L"5", L"3", L"It isn't defined: U"}));
  EXPECT_EQ(s->ThreadRecords[0].LeanRuns, 9u);
  // The main part's frame and one for Unwritten's call the usual way.
  EXPECT_LE(s->ThreadRecords[0].Frames.size(), 2u);
}

// A write to a name that a public has goes to the public: such a function's calls go the
// usual way. A public hash table of the name is emptied by HASH_REMOVEALL's value.
TEST_F(LeanLoopsTest, APublicOfALocalsNameTakesTheWrites) {
  EXPECT_EQ(Run("PRINT Sum(3) + \" \" + T\n"
                "PUBLIC T = 7\n"
                "PUBLIC HASHTBL H\n"
                "H[\"a\"] = 1\n"
                "PRINT Reset(0) + \" [\" + H[\"a\"] + \"]\"\n"
                "PRINT Local(2)\n"
                "FUNCTION Sum(N)\n"
                "  T = 0\n"
                "  FOR K = 1 TO N\n"
                "    T = T + K\n"
                "  NEXT\n"
                "  RESULT = T\n"
                "FEND\n"
                "FUNCTION Reset(N)\n"
                "  H = N - 109\n"
                "  RESULT = N\n"
                "FEND\n"
                "FUNCTION Local(N)\n"
                "  U = N + 1\n"
                "  RESULT = U\n"
                "FEND\n"),
            (Lines{L"6 6", L"0 []", L"3"}));
  const TMainTrd& record = s->ThreadRecords[0];
  EXPECT_EQ(record.LeanRuns, 1u);
}

// Scripts of generated functions with locals and loops (locals read before they are
// written, changes of the loop variable, calls among the functions, the statements of
// loop_script_maker.h), each script played twice: as it runs, and with every call made
// the usual way. The prints, values and errors match.
class LoopFunctionMaker : public LoopScriptMaker {
 public:
  explicit LoopFunctionMaker(uint32_t seed) : LoopScriptMaker(seed) {}

  std::string Script() {
    std::string script;
    static const char* const kArguments[] = {"0", "1", "-3", "2", "4", "7", "2.5", "100000000000000000000", "\"x\""};
    for (int i = 0; i < 6; ++i) {
      const std::string call = std::string("F3(") + kArguments[Below(std::size(kArguments))] + ", " +
                               kArguments[Below(std::size(kArguments))] + ")";
      script += std::string("TRY\n  PRINT ") + (Below(2) == 0 ? call : "1 + " + call) +
                "\nEXCEPT\n  PRINT \"error \" + TRY_ERRMSG\nENDTRY\n";
    }
    for (int f = 1; f <= 3; ++f) script += Function(f);
    return script;
  }

 private:
  static std::string Name(int f) { return std::string("F").append(std::to_string(f)); }

  std::string Function(int f) {
    f_ = f;
    names_ = {"A", "B"};
    std::string body = std::string("FUNCTION ").append(Name(f)).append("(A, B)\n");
    if (Below(3) != 0) {
      const std::string value = Expr(1);
      body += "  " + Written("L") + " = " + value + "\n";
    }
    body += Block(2, 0, "  ");
    if (Below(6) != 0) body += "  RESULT = " + Expr(2) + "\n";
    return body + "FEND\n";
  }

  std::string Target() override {
    static const char* const kTargets[] = {"A", "B", "L", "M", "RESULT", "RESULT", "I"};
    return Written(kTargets[Below(std::size(kTargets))]);
  }

  std::string Bound() override {
    static const char* const kBounds[] = {"0", "1", "3", "-2", "A MOD 5", "B MOD 4", "0.5"};
    return kBounds[Below(std::size(kBounds))];
  }

  // A name written before in the text, a number, or a call of an earlier function.
  std::string Operand() override {
    static const char* const kNumbers[] = {"0", "1", "2", "3", "0", "1", "0.5", "100000000000000000000"};
    if (f_ > 1 && Below(6) == 0) {
      const std::string first = names_[Below(2)];
      return Name(1 + Below(size_t(f_ - 1))) + "(" + first + ", " + SomeName() + ")";
    }
    if (Below(3) == 0) return kNumbers[Below(std::size(kNumbers))];
    return SomeName();
  }

  int f_ = 1;
};

TEST_F(LeanLoopsTest, QuickAndUsualRunsOfLoopsAgree) {
  LoopFunctionMaker maker(20261219);
  constexpr int kScripts = 80;
  const TQuickCounts all = PlayManyBothWays(maker, kScripts, &EveryCallTheUsualWay);
  ASSERT_TRUE(all.Agreed);
  // The comparison means something only when most functions are planned, and many
  // calls ran quickly to their end.
  EXPECT_GT(all.FunctionPlans, all.Functions * 3 / 4);
  EXPECT_GT(all.LeanRuns, uint64_t(kScripts));
}

}  // namespace
}  // namespace trova::testing
