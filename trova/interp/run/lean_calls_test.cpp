#include "trova/interp/exec/lean_calls.h"

#include <random>
#include <string>

#include "trova/interp/run/exec_test_support.h"

namespace trova::testing {
namespace {

using LeanCallsTest = ScriptRunTest;

// The header line of the function named F in the prepared program.
const TProcHeader* HeaderOfF(const TUScript& s) {
  for (size_t i = 0; i < s.PreparedLines.size(); ++i)
    if (s.PreparedLines[i].starts_with(L"FUNCTION F(")) return s.PreparedInfo[i].Header.get();
  return nullptr;
}

// A FUNCTION is planned for quick runs only when every line is an assignment to a
// parameter, RESULT or a local, an IFB block line, a FOR-TO, WHILE or REPEAT loop or a
// BREAK or CONTINUE of one loop, over numbers, those names and calls.
TEST_F(LeanCallsTest, OnlyFunctionsThatComputeNumbersArePlanned) {
  struct Case {
    const char* body;
    bool planned;
  };
  const Case cases[] = {
      {"  RESULT = N * 2 + 1\n", true},
      {"  N = N - 1\n  RESULT = -N MOD 3 / 2\n", true},
      {"  IFB N < 0 THEN\n    RESULT = 0\n  ELSEIF N = 0 THEN\n    RESULT = 1\n  ELSE\n    RESULT = F(N - 1)\n  ENDIF\n",
       true},
      {"  IF N > 1 THEN RESULT = N ELSE RESULT = 1\n", true},
      {"  RESULT = G(N, 2)\n", true},
      {"  X = N\n  RESULT = X\n", true},
      {"  FOR I = 1 TO 2\n    RESULT = N\n  NEXT\n", true},
      {"  T = 0\n  FOR I = N TO 1 STEP -1\n    IFB I MOD 2 = 0 THEN\n      CONTINUE\n    ENDIF\n    T = T + I\n"
       "  NEXT\n  RESULT = T\n",
       true},
      {"  WHILE N > 0\n    N = N - 1\n    IF N = 3 THEN BREAK\n  WEND\n  RESULT = N\n", true},
      {"  REPEAT\n    N = N + 1\n  UNTIL N >= 10\n  RESULT = N\n", true},
      {"  FOR I = 1 TO 3\n    FOR J = 1 TO I\n      RESULT = I * J\n      BREAK 1\n    NEXT\n  NEXT\n", true},
      {"  RESULT = \"a\"\n", false},
      {"  RESULT = N OR 1\n", false},
      {"  RESULT = X\n", false},
      {"  PRINT N\n  RESULT = N\n", false},
      {"  DIM A[2]\n  RESULT = N\n", false},
      {"  DIM X = N\n  RESULT = X\n", false},
      {"  RESULT = N < 2\n", false},
      {"  IFB N AND 1 THEN\n    RESULT = 1\n  ENDIF\n", false},
      {"  WHILE N\n    N = N - 1\n  WEND\n  RESULT = 1\n", false},
      {"  BREAK\n  RESULT = N\n", false},
      {"  FOR I = 1 TO 3\n    FOR J = 1 TO 3\n      BREAK 2\n    NEXT\n  NEXT\n  RESULT = N\n", false},
      {"  FOR I = 1 TO 2\n    SELECT I\n      CASE 1\n        RESULT = 1\n    SELEND\n  NEXT\n", false},
      {"  RESULT = N\n  EXIT\n", false},
      {"  RESULT = TRUE\n", false},
      {"  RESULT = M.G(N)\n", false},
      {"  RESULT = N[1]\n", false},
      {"  X[] = N\n  RESULT = X\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    s = std::make_unique<TUScript>();
    s->Shell = &shell;
    const std::string script = std::string("PRINT F(1)\nFUNCTION F(N)\n") + c.body +
                               "FEND\nFUNCTION G(A, B)\n  RESULT = A\nFEND\nMODULE M\n  FUNCTION G(A)\n"
                               "    RESULT = A\n  FEND\nENDMODULE\n";
    ASSERT_TRUE(Prepare(script));
    const TProcHeader* header = HeaderOfF(*s);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Lean != nullptr, c.planned);
  }
  // A PROCEDURE, or a function with a VAR or an array parameter, never is.
  ASSERT_TRUE(Prepare("P(1)\nPROCEDURE P(N)\n  N = N + 1\nFEND\n"
                      "FUNCTION F(VAR N)\n  RESULT = N\nFEND\n"));
  EXPECT_EQ(HeaderOfF(*s)->Lean, nullptr);
  ASSERT_TRUE(Prepare("FUNCTION F(N[])\n  RESULT = 1\nFEND\n"));
  EXPECT_EQ(HeaderOfF(*s)->Lean, nullptr);
}

// A quick run takes no call frame and rounds a fraction as an evaluation does; a function
// whose run gave up on its values (here a MOD of a fraction) is called the usual way from
// then on.
TEST_F(LeanCallsTest, QuickRunsTakeNoFramesAndGiveUpOncePerFunction) {
  EXPECT_EQ(Run("PRINT F(15)\n"
                "PRINT T(1) + T(2)\n"
                "PRINT H(1) + H(2)\n"
                "FUNCTION F(N)\n"
                "  IFB N < 2 THEN\n"
                "    RESULT = N\n"
                "  ELSE\n"
                "    RESULT = F(N - 1) + F(N - 2)\n"
                "  ENDIF\n"
                "FEND\n"
                "FUNCTION T(N)\n"
                "  RESULT = N / 3\n"
                "FEND\n"
                "FUNCTION H(N)\n"
                "  RESULT = N MOD 1.5\n"
                "FEND\n"),
            (Lines{L"610", L"1", L"1"}));
  const TMainTrd& record = s->ThreadRecords[0];
  EXPECT_EQ(record.LeanRuns, 3u);
  // The main part's frame and one for H's calls; F's levels the usual way would take 15.
  EXPECT_LE(record.Frames.size(), 2u);
  const int32_t f = LineOf(L"FUNCTION F(N)");
  const int32_t h = LineOf(L"FUNCTION H(N)");
  ASSERT_GE(f, 0);
  ASSERT_GE(h, 0);
  ASSERT_GT(record.LeanGaveUp.size(), size_t(h));
  EXPECT_EQ(record.LeanGaveUp[size_t(f)], 0);
  EXPECT_EQ(record.LeanGaveUp[size_t(h)], 1);
}


// Scripts of generated numeric functions (fractions, zero divisors, huge numbers, texts,
// RESULT read before it is set, calls among them and recursion), called alone, within
// sums and in conditions, each script played twice: as it runs, and with every call made
// the usual way. The prints, values and errors match.
class FunctionMaker {
 public:
  explicit FunctionMaker(uint32_t seed) : random_(seed) {}

  std::string Script() {
    std::string script;
    static const char* const kArguments[] = {"0", "1", "-3", "2.5", "10", "100000000000000000000", "\"4\"", "\"x\"", "7"};
    // The call alone, inside a sum computed in doubles, and as a condition.
    static const char* const kBefore[] = {"PRINT ", "PRINT 1 + ", "PRINT 2 * ", "IF 3 < "};
    static const char* const kAfter[] = {"", " - 1", " * 0.5", " / 0"};
    for (int i = 0; i < 8; ++i) {
      const int form = Below(std::size(kBefore));
      std::string call = std::string("F4(") + kArguments[Below(std::size(kArguments))] + ", " +
                         kArguments[Below(std::size(kArguments))] + ")" + kAfter[Below(std::size(kAfter))];
      if (form == 3) call += " THEN PRINT \"more\" ELSE PRINT \"less\"";
      script += std::string("TRY\n  ") + kBefore[form] + call + "\nEXCEPT\n  PRINT \"error \" + TRY_ERRMSG\nENDTRY\n";
    }
    for (int f = 1; f <= 4; ++f) script += Function(f);
    return script;
  }

 private:
  // Built by appending: GCC 12 warns wrongly about "text" + std::to_string(...).
  static std::string Name(int f) { return std::string("F").append(std::to_string(f)); }

  std::string Function(int f) {
    const std::string head = std::string("FUNCTION ").append(Name(f)).append("(A, B)\n");
    switch (Below(4)) {
      case 0:
        return head + "  RESULT = " + Expr(2, f) + "\nFEND\n";
      case 1:
        return head + "  IFB " + Compare(f) + " THEN\n    RESULT = " + Expr(2, f) + "\n  ELSEIF " + Compare(f) +
               " THEN\n    A = " + Expr(2, f) + "\n    RESULT = " + Expr(1, f) + "\n  ELSE\n    RESULT = " +
               Expr(2, f) + "\n  ENDIF\nFEND\n";
      case 2:
        return head + "  B = " + Expr(2, f) + "\n  IFB " + Compare(f) + " THEN\n    RESULT = " + Expr(2, f) +
               "\n  ENDIF\nFEND\n";
      default:
        // A recursion of at most 30 levels (a deeper one would meet the stack's room,
        // whose level count differs between the kept and the usual call frames).
        return head + "  IFB A > 0 THEN\n    IFB A < 30 THEN\n      RESULT = " + Name(f) + "(A - 1, B) + " +
               Expr(1, f) + "\n    ELSE\n      RESULT = " + Expr(1, f) + "\n    ENDIF\n  ELSE\n    RESULT = " +
               Expr(2, f) + "\n  ENDIF\nFEND\n";
    }
  }

  std::string Compare(int f) {
    static const char* const kOps[] = {" < ", " > ", " <= ", " >= ", " = ", " <> "};
    return Expr(1, f) + kOps[Below(std::size(kOps))] + Expr(1, f);
  }

  std::string Expr(int depth, int f) {
    const int pick = Below(depth <= 0 ? 3 : 10);
    if (pick < 3) return Operand(f);
    if (pick == 3) return std::string("(").append(Expr(depth - 1, f)).append(")");
    if (pick == 4) return std::string("-").append(Operand(f));
    static const char* const kOps[] = {" + ", " - ", " * ", " / ", " MOD "};
    return Expr(depth - 1, f) + kOps[Below(std::size(kOps))] + Expr(depth - 1, f);
  }

  std::string Operand(int f) {
    static const char* const kOperands[] = {"A", "B", "A", "B", "0", "1", "2", "3", "0.5", "1000000", "100000000000000000000", "RESULT"};
    if (f > 1 && Below(5) == 0) {
      const std::string callee = Name(1 + Below(size_t(f - 1)));
      return std::string(callee).append("(").append(Operand(1)).append(", ").append(Operand(1)).append(")");
    }
    return kOperands[Below(std::size(kOperands))];
  }

  int Below(size_t n) { return static_cast<int>(random_() % n); }

  std::mt19937 random_;
};

TEST_F(LeanCallsTest, QuickAndUsualRunsAgree) {
  FunctionMaker maker(20261218);
  constexpr int kScripts = 60;
  const TQuickCounts all = PlayManyBothWays(maker, kScripts, &EveryCallTheUsualWay);
  ASSERT_TRUE(all.Agreed);
  // The comparison means something only when most functions are planned, and many
  // calls ran quickly to their end.
  EXPECT_GT(all.FunctionPlans, kScripts * 4 / 2);
  EXPECT_GT(all.LeanRuns, uint64_t(kScripts));
}

}  // namespace
}  // namespace trova::testing
