// Quick runs of functions with locals and loops: their values, the public that takes a
// local's writes, and generated loop functions played both ways.
#include <algorithm>
#include <random>
#include <string>

#include "trova/interp/run/exec_test_support.h"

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

// Scripts of generated functions with locals and loops (FOR-TO with steps of every sign,
// a zero and a fraction, WHILE and REPEAT with counters, BREAK and CONTINUE in IFB
// blocks, locals read before they are written, changes of the loop variable, calls among
// the functions), each script played twice: as it runs, and with every call made the
// usual way. The prints, values and errors match.
class LoopFunctionMaker {
 public:
  explicit LoopFunctionMaker(uint32_t seed) : random_(seed) {}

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

  // A few statements at this indentation; loops: the loops they are in. In a REPEAT
  // CONTINUE goes back to the body's start without the UNTIL: only BREAK may end it.
  std::string Block(int depth, int loops, const std::string& indent, bool inRepeat = false) {
    std::string text;
    const int count = 1 + Below(3);
    for (int i = 0; i < count; ++i) text += Statement(depth, loops, indent, inRepeat);
    return text;
  }

  std::string Statement(int depth, int loops, const std::string& indent, bool inRepeat) {
    const int pick = Below(depth > 0 ? 7 : 3);
    static const char* const kTargets[] = {"A", "B", "L", "M", "RESULT", "I"};
    if (pick < 2) {
      const std::string value = Expr(2);
      return indent + Written(kTargets[Below(std::size(kTargets))]) + " = " + value + "\n";
    }
    if (pick == 2) {
      if (loops > 0 && Below(2) == 0)
        return indent + "IFB " + Compare() + " THEN\n" + indent + "  " + (inRepeat || Below(2) == 0 ? "BREAK" : "CONTINUE") +
               "\n" + indent + "ENDIF\n";
      const std::string condition = Compare();
      const std::string whenTrue = Expr(1);
      const std::string whenFalse = Expr(1);
      return indent + "IFB " + condition + " THEN\n" + indent + "  " + Written("RESULT") + " = " + whenTrue + "\n" + indent + "ELSE\n" +
             indent + "  " + Written("M") + " = " + whenFalse + "\n" + indent + "ENDIF\n";
    }
    const std::string inner = indent + "  ";
    if (pick <= 4) {
      static const char* const kBounds[] = {"0", "1", "3", "-2", "A MOD 5", "B MOD 4", "0.5"};
      static const char* const kSteps[] = {"", "", " STEP 2", " STEP -1", " STEP 0", " STEP 0.5", " STEP B MOD 3"};
      const std::string var = Written(loops == 0 ? "I" : "J");
      return indent + "FOR " + var + " = " + kBounds[Below(std::size(kBounds))] + " TO " +
             kBounds[Below(std::size(kBounds))] + kSteps[Below(std::size(kSteps))] + "\n" +
             Block(depth - 1, loops + 1, inner) + indent + "NEXT\n";
    }
    // A counter of its own per nesting, counted first in every pass: the loop ends.
    const std::string counter = Written(std::string("K").append(std::to_string(loops)));
    static const char* const kLimits[] = {"0", "2", "4"};
    const std::string limit = kLimits[Below(std::size(kLimits))];
    const std::string start = indent + counter + " = 0\n";
    const std::string count = inner + counter + " = " + counter + " + 1\n";
    if (pick == 5)
      return start + indent + "WHILE " + counter + " < " + limit + "\n" + count + Block(depth - 1, loops + 1, inner) +
             indent + "WEND\n";
    return start + indent + "REPEAT\n" + count + Block(depth - 1, loops + 1, inner, true) + indent + "UNTIL " + counter +
           " >= " + limit + "\n";
  }

  std::string Compare() {
    static const char* const kOps[] = {" < ", " > ", " <= ", " >= ", " = ", " <> "};
    return Expr(1) + kOps[Below(std::size(kOps))] + Expr(1);
  }

  std::string Expr(int depth) {
    const int pick = Below(depth <= 0 ? 3 : 8);
    if (pick < 3) return Operand();
    if (pick == 3) return std::string("(").append(Expr(depth - 1)).append(")");
    static const char* const kOps[] = {" + ", " - ", " * ", " + ", " - ", " * ", " / ", " MOD "};
    return Expr(depth - 1) + kOps[Below(std::size(kOps))] + Expr(depth - 1);
  }

  // A name written before in the text (maybe not on the way a run takes), or a number.
  std::string Operand() {
    static const char* const kNumbers[] = {"0", "1", "2", "3", "0", "1", "0.5", "100000000000000000000"};
    if (f_ > 1 && Below(6) == 0)
      return Name(1 + Below(size_t(f_ - 1))) + "(" + names_[Below(2)] + ", " + names_[Below(names_.size())] + ")";
    if (Below(3) == 0) return kNumbers[Below(std::size(kNumbers))];
    return names_[Below(names_.size())];
  }

  // The name, now readable by the operands after it.
  std::string Written(const std::string& name) {
    if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.push_back(name);
    return name;
  }

  int Below(size_t n) { return static_cast<int>(random_() % n); }

  std::mt19937 random_;
  int f_ = 1;
  std::vector<std::string> names_;
};

TEST_F(LeanLoopsTest, QuickAndUsualRunsOfLoopsAgree) {
  LoopFunctionMaker maker(20261219);
  int planned = 0;
  int functions = 0;
  uint64_t quickRuns = 0;
  constexpr int kScripts = 80;
  for (int i = 0; i < kScripts; ++i) {
    const std::string script = maker.Script();
    SCOPED_TRACE(script);
    ASSERT_TRUE(Prepare(script));
    for (size_t q = 0; q < s->PreparedInfo.size(); ++q) {
      if (!s->PreparedInfo[q].Header || !s->PreparedLines[q].starts_with(L"FUNCTION ")) continue;
      ++functions;
      if (s->PreparedInfo[q].Header->Lean) ++planned;
    }
    const Lines quick = Play();
    const std::wstring quickError = s->LastErrorMessage;
    quickRuns += s->ThreadRecords[0].LeanRuns;
    ASSERT_TRUE(Prepare(script));
    s->Hooks.KeptUserCall = nullptr;  // every call the usual way
    s->Hooks.NumberCall = nullptr;
    const Lines usual = Play();
    ASSERT_EQ(quick, usual);
    EXPECT_EQ(quickError, s->LastErrorMessage);
    s = std::make_unique<TUScript>();
    s->Shell = &shell;
  }
  // The comparison means something only when most functions are planned, and many
  // calls ran quickly to their end.
  EXPECT_GT(planned, functions * 3 / 4);
  EXPECT_GT(quickRuns, uint64_t(kScripts));
}

}  // namespace
}  // namespace trova::testing
