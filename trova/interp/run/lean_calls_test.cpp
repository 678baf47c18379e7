#include "trova/interp/exec/lean_calls.h"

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
// parameter or RESULT or an IFB block line, over numbers, those names and calls.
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
      {"  RESULT = \"a\"\n", false},
      {"  RESULT = N & 1\n", false},
      {"  X = N\n  RESULT = X\n", false},
      {"  PRINT N\n  RESULT = N\n", false},
      {"  DIM A[2]\n  RESULT = N\n", false},
      {"  RESULT = N < 2\n", false},
      {"  IFB N AND 1 THEN\n    RESULT = 1\n  ENDIF\n", false},
      {"  FOR I = 1 TO 2\n    RESULT = N\n  NEXT\n", false},
      {"  RESULT = TRUE\n", false},
      {"  RESULT = M.G(N)\n", false},
      {"  RESULT = N[1]\n", false},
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

// A quick run takes no call frame; a function whose run gave up on its values (here a
// fraction, rounded the usual way) is called the usual way from then on.
TEST_F(LeanCallsTest, QuickRunsTakeNoFramesAndGiveUpOncePerFunction) {
  EXPECT_EQ(Run("PRINT F(15)\n"
                "PRINT H(1) + H(2)\n"
                "FUNCTION F(N)\n"
                "  IFB N < 2 THEN\n"
                "    RESULT = N\n"
                "  ELSE\n"
                "    RESULT = F(N - 1) + F(N - 2)\n"
                "  ENDIF\n"
                "FEND\n"
                "FUNCTION H(N)\n"
                "  RESULT = N / 3\n"
                "FEND\n"),
            (Lines{L"610", L"1"}));
  const TMainTrd& record = s->ThreadRecords[0];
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

}  // namespace
}  // namespace trova::testing
