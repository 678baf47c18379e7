/*
 * Evaluates short expressions against a live script and compares the value's type, its display
 * text and the reported error with the expected ones. The table tests list expressions with their
 * outcomes and send each row through one shared check, which relies on the variables the fixture
 * stores first. The remaining tests change the script's state (an option, the floating-point
 * control word, the builtin callback or further variables) and then evaluate. That state has to be
 * set before the evaluation it is meant to affect.
 */
#include <windows.h>

#include <cmath>
#include <vector>

#include "trova/common/strconv.h"
#include "trova/interp/base/test_support.h"
#include "trova/interp/eval/interp_test_support.h"
#include "trova/interp/eval/variables.h"

namespace trova::testing {
namespace {

// Expected text for a failed operator or conversion as well as for malformed input: "X" * 2 and
// the unclosed (1 + 2 both report it.
constexpr wchar_t kTypeError[] = L"a type isn't correct. or overflow.";

// One expression with its outcome. In an error row only the message is compared, so the type given
// there has no effect on the result.
struct ExprRow {
  const wchar_t* expr;
  VType type;             // expected type when no error
  const wchar_t* text;    // expected text of the value, or the expected error message
  bool error = false;
};

// Gives every test the same four variables: a number, an Empty, an empty text and a zero. E and S
// are kept apart because they compare differently: E = EMPTY holds, S = EMPTY does not.
class EvaluatorTest : public InterpTest {
 protected:
  void SetUp() override {
    PutValue(*s, L"X", Value(5.0), false, false, scope);
    PutValue(*s, L"E", Value(), false, false, scope);
    PutValue(*s, L"S", Value::Str(std::wstring_view(L"")), false, false, scope);
    PutValue(*s, L"Z", Value(0.0), false, false, scope);
  }

  // Evaluates one row. The trace names the expression, since a failure inside a table loop would
  // otherwise not tell which row caused it.
  void Check(const ExprRow& row) {
    const Outcome o = Eval(row.expr);
    SCOPED_TRACE(::testing::Message() << "expression: " << row.expr);
    if (row.error) {
      // An error may show as a failed evaluation or only as a reported message, so either one is
      // accepted here and the exact message decides.
      EXPECT_TRUE(o.failed || !o.error.empty());
      EXPECT_EQ(o.error, row.text);
      return;
    }
    EXPECT_FALSE(o.failed);
    EXPECT_EQ(o.error, L"");
    EXPECT_EQ(o.value.type(), row.type);
    EXPECT_EQ(TextOf(o.value), row.text);
  }
};

TEST_F(EvaluatorTest, OperatorsConversionsAndComparisons) {
  // Operators of equal rank work from the left: 3 > 2 > 1 becomes True > 1, which is False. One
  // text operand makes a comparison textual, so "10" > 9 is False because "1" sorts before "9".
  // MOD rounds its operands first, halves to even, so 2.5 MOD 10 is 2 MOD 10, and the sign follows
  // the left operand. The bit operators truncate instead: 3.9 AND 1 is 3 AND 1.
  const ExprRow rows[] = {
      {L"1 + 2", VType::Double, L"3"},
      {L"\"1\" + 2", VType::UStr, L"12"},
      {L"1 + \"2\"", VType::UStr, L"12"},
      {L"\"A\" + EMPTY", VType::UStr, L"A"},
      {L"EMPTY + 5", VType::Double, L"5"},
      {L"NULL + 5", VType::UStr, L"5"},
      {L"TRUE + 1", VType::Double, L"2"},
      {L"7 / 0", VType::Double, L"0"},
      {L"10 / 4", VType::Double, L"2.5"},
      {L"7 MOD 0", VType::Empty, kTypeError, true},
      {L"-7 MOD 3", VType::Double, L"-1"},
      {L"2.5 MOD 10", VType::Double, L"2"},
      {L"3 * \"4\"", VType::Double, L"12"},
      {L"\"X\" * 2", VType::Empty, kTypeError, true},
      {L"(1 + 2) * 3", VType::Double, L"9"},
      {L"1 + 2 * 3", VType::Double, L"7"},
      {L"-X", VType::Double, L"-5"},
      {L"-(1 + 2)", VType::Empty, kTypeError, true},
      {L"$10", VType::Double, L"16"},
      {L"1E+5", VType::Double, L"100000"},
      {L"1E5", VType::Empty, kTypeError, true},
      {L"1E+308 * 10", VType::Empty, kTypeError, true},
      {L"\"10\" > 9", VType::Boolean, L"False"},
      {L"\"10\" < \"9\"", VType::Boolean, L"True"},
      {L"\"abc\" = \"ABC\"", VType::Boolean, L"True"},
      {L"\"\" < \"A\"", VType::Boolean, L"True"},
      {L"1 < 2 < 3", VType::Boolean, L"True"},
      {L"3 > 2 > 1", VType::Boolean, L"False"},
      {L"6 AND 3", VType::Double, L"2"},
      {L"6 OR 3", VType::Double, L"7"},
      {L"6 XOR 3", VType::Double, L"5"},
      {L"3.9 AND 1", VType::Double, L"1"},
      {L"!0", VType::Boolean, L"True"},
      {L"!5", VType::Boolean, L"False"},
      {L"!(1 = 2)", VType::Boolean, L"True"},
      {L"!\"A\"", VType::Empty, kTypeError, true},
      {L"E = EMPTY", VType::Boolean, L"True"},
      {L"E = 0", VType::Boolean, L"True"},
      {L"E = \"\"", VType::Boolean, L"True"},
      {L"S = EMPTY", VType::Boolean, L"False"},
      {L"NULL = NULL", VType::Boolean, L"True"},
      {L"NOTHING = NOTHING", VType::Boolean, L"True"},
      {L"Z = 0", VType::Boolean, L"True"},
      {L"\"a\"\"b\"", VType::Empty, kTypeError, true},
      {L"\"abc", VType::Empty, kTypeError, true},
      {L"1 +", VType::Empty, kTypeError, true},
      {L"(1 + 2", VType::Empty, kTypeError, true},
      {L"1 2", VType::Empty, kTypeError, true},
      {L"1, 2", VType::Empty, kTypeError, true},
      {L"\"<#DBL>x<#TAB>\"", VType::UStr, L"\"x\t"},
      {L"\"<#_CR>\"", VType::UStr, L"\r\n"},
      {L"TRUE", VType::Boolean, L"True"},
      {L"HASH_KEY", VType::Double, L"-101"},
      {L"VK_A + 0", VType::Double, L"65"},
      {L"GET_TROVA_VER", VType::Double, L"5.11"},
      {L"UNDEFINED_X", VType::Integer, L"It isn't defined: UNDEFINED_X", true},
      {L"TRUE[0]", VType::Integer, L"It isn't defined: TRUE", true},
      {L"MSGBOX(1)", VType::Integer, L"KansuCall:Not available in this build: MSGBOX", true},
      {L"NOSUCHFUNC(1)", VType::Integer, L"SyntaxError-25", true},
  };
  for (const ExprRow& row : rows) Check(row);
}

// A text and a number join as the number's display text on either side.
TEST_F(EvaluatorTest, TextAndNumberJoin) {
  // Once the left side is a text, each later "+" joins: "k" + (0 - 42) + 1 makes "k-42" and then
  // "k-421". The division binds tighter, so 1 / 3 is a number before it becomes 15 digits of text.
  const ExprRow rows[] = {
      {L"\"key\" + 12345", VType::UStr, L"key12345"},
      {L"X + \"th\"", VType::UStr, L"5th"},
      {L"\"\" + 7", VType::UStr, L"7"},
      {L"\"k\" + 1 / 3", VType::UStr, L"k0.333333333333333"},
      {L"\"k\" + 1E+15 + \"|\"", VType::UStr, L"k1E+15|"},
      {L"\"k\" + 999999999999999", VType::UStr, L"k999999999999999"},
      {L"\"k\" + (0 - 42) + 1", VType::UStr, L"k-421"},
      {L"2.5 + \"<#TAB>\"", VType::UStr, L"2.5\t"},
  };
  for (const ExprRow& row : rows) Check(row);
}

TEST_F(EvaluatorTest, MathBuiltins) {
  // A positive second argument of ROUND rounds to a power of ten, a negative one to decimals, and
  // halves go to even: ROUND(1250, 2) takes 12.5 hundreds to 12 and gives 1200. The fraction of
  // that argument is dropped, so -1.9 acts as -1 and 1.26 becomes 1.3. Extra arguments do not
  // change SIN, and a missing one counts as 0 for ABS.
  const ExprRow rows[] = {
      {L"INT(-2.7)", VType::Double, L"-2"},
      {L"ABS(-3)", VType::Double, L"3"},
      {L"ABS()", VType::Double, L"0"},
      {L"ZCUT(-5)", VType::Integer, L"0"},
      {L"ZCUT(5)", VType::Double, L"5"},
      {L"ROUND(2.5)", VType::Double, L"2"},
      {L"ROUND(3.5)", VType::Double, L"4"},
      {L"ROUND(-2.5)", VType::Double, L"-2"},
      {L"ROUND(1234.5678, -2)", VType::Double, L"1234.57"},
      {L"ROUND(1250, 2)", VType::Double, L"1200"},
      {L"ROUND(1350, 2)", VType::Double, L"1400"},
      {L"ROUND(1.26, -1.9)", VType::Double, L"1.3"},
      {L"ROUND(1, 21)", VType::Integer, L"KansuCall:Range check error", true},
      {L"SQRT(16)", VType::Double, L"4"},
      {L"SQRT(-1)", VType::Integer, L"KansuCall:Invalid floating point operation", true},
      {L"SQRT(\"abc\")", VType::Integer, L"Is non-numeric: \"abc\"", true},
      {L"POWER(2, 10)", VType::Double, L"1024"},
      {L"POWER(0, -1)", VType::Integer, L"KansuCall:Floating point division by zero", true},
      {L"SIN(0)", VType::Double, L"0"},
      {L"SIN(1, 2, 3, 4)", VType::Double, L"0.841470984807897"},
      {L"COS(0)", VType::Double, L"1"},
      {L"TAN(0)", VType::Double, L"0"},
      {L"EXP(0)", VType::Double, L"1"},
      {L"EXP(1000)", VType::Integer, L"KansuCall:Floating point overflow", true},
      {L"LN(1)", VType::Double, L"0"},
      {L"LN(0)", VType::Integer, L"KansuCall:Floating point division by zero", true},
      {L"LOGN(2, 8)", VType::Double, L"3"},
      {L"LOGN(10, 1000)", VType::Double, L"3"},
      {L"CEIL(-2.7)", VType::Integer, L"-2"},
      {L"CEIL(2.1)", VType::Integer, L"3"},
      {L"ARCSIN(1) * 2", VType::Double, L"3.14159265358979"},
      {L"ARCCOS(2)", VType::Integer, L"KansuCall:Invalid floating point operation", true},
      {L"ARCTAN(0)", VType::Double, L"0"},
      {L"GLOBAL.ABS(-1)", VType::Double, L"1"},
  };
  for (const ExprRow& row : rows) Check(row);
}

// The same SQRT(-1) is an error row in the table above; only the control word set here makes the
// difference.
TEST_F(EvaluatorTest, MaskedFloatingPointFaultGivesNaNInsteadOfAnError) {
  s->CurrentFpuControlWord = 0x133F;  // every exception masked
  const Outcome o = Eval(L"SQRT(-1)");
  EXPECT_FALSE(o.failed);
  EXPECT_EQ(o.error, L"");
  // A NaN is unequal even to itself, so an equality check could not confirm the result.
  EXPECT_TRUE(std::isnan(o.value.rawDouble()));
}

TEST_F(EvaluatorTest, FifteenDigitRoundingUnlessRoundValue) {
  // In binary the sum is 0.30000000000000004. Rounding it to 15 digits gives the double nearest to
  // 0.3, so the exact comparison below holds.
  Outcome o = Eval(L"0.1 + 0.2");
  ASSERT_TRUE(o.value.isDouble());
  EXPECT_EQ(o.value.rawDouble(), 0.3);
  // With the option set the raw sum is kept, which the last two checks pin from both sides.
  s->OptionFlags.RoundValue = 1;
  o = Eval(L"0.1 + 0.2");
  EXPECT_EQ(o.value.rawDouble(), 0.1 + 0.2);
  EXPECT_NE(o.value.rawDouble(), 0.3);
}

TEST_F(EvaluatorTest, SameStrComparesCaseSensitively) {
  EXPECT_EQ(TextOf(Eval(L"\"abc\" = \"ABC\"").value), L"True");
  s->OptionFlags.SameStr = 1;
  EXPECT_EQ(TextOf(Eval(L"\"abc\" = \"ABC\"").value), L"False");
  EXPECT_EQ(TextOf(Eval(L"\"abc\" = \"abc\"").value), L"True");
}

// = and <> of two printable ASCII texts are decided without the locale's comparison:
// sound only while no two different such texts compare equal there (no ignorable
// characters), which this checks for every pair of characters and some words.
TEST_F(EvaluatorTest, EqualityOfAsciiTextsAgreesWithTheLocaleComparison) {
  // co-op/coop and a'b/ab differ only by a hyphen or an apostrophe, which the default word sort of
  // CompareStringW weighs less than other characters. AB and ab become the same text once case is
  // folded.
  std::vector<std::wstring> texts = {L"co-op", L"coop", L"a'b", L"ab", L"a b", L"AB", L"ab ", L"", L"12", L"1.0"};
  // Adds the 95 printable ASCII characters as texts of their own. "<" is among them although the
  // quick way declines it, so its pairs exercise the general comparison.
  for (wchar_t c = 0x20; c <= 0x7E; ++c) texts.emplace_back(1, c);
  for (const int sameStr : {0, 1}) {
    s->OptionFlags.SameStr = uint8_t(sameStr);
    for (const std::wstring& a : texts) {
      for (const std::wstring& b : texts) {
        std::wstring ua = a;
        std::wstring ub = b;
        // Folds the copies as the comparison does without SameStr, so that ua == ub states the
        // expected answer in both rounds.
        if (sameStr == 0) {
          AsciiUpperCaseInPlace(ua);
          AsciiUpperCaseInPlace(ub);
        }
        // Empty texts are left out because the evaluator's comparison does not hand them to
        // CompareStringW either.
        if (ua != ub && !ua.empty() && !ub.empty()) {
          ASSERT_NE(CompareStringW(LOCALE_USER_DEFAULT, 0, ua.data(), int(ua.size()), ub.data(), int(ub.size())),
                    CSTR_EQUAL)
              << ToUtf8(a) << " / " << ToUtf8(b);
        }
        // The texts go in through variables because a quote character could not stand as itself
        // within a literal.
        PutValue(*s, L"P", Value::Str(std::wstring_view(a)), false, false, scope);
        PutValue(*s, L"Q", Value::Str(std::wstring_view(b)), false, false, scope);
        ASSERT_EQ(TextOf(Eval(L"P = Q").value), ua == ub ? L"True" : L"False") << ToUtf8(a) << " / " << ToUtf8(b);
        ASSERT_EQ(TextOf(Eval(L"P <> Q").value), ua == ub ? L"False" : L"True") << ToUtf8(a) << " / " << ToUtf8(b);
      }
    }
  }
}

TEST_F(EvaluatorTest, SpecialCharOptionKeepsMarksFromData) {
  // With the option on, a plain mark such as <#CR> stays as text, while the form with the
  // underscore is still decoded.
  s->OptionFlags.SpecialChar = 1;
  EXPECT_EQ(TextOf(Eval(L"\"<#CR>\"").value), L"<#CR>");
  EXPECT_EQ(TextOf(Eval(L"\"<#_CR>\"").value), L"\r\n");
}

TEST_F(EvaluatorTest, ByteStringsAddAsNumbersUnlessMarked) {
  PutValue(*s, L"B1", Value::AnsiBytes("1"), false, false, scope);
  PutValue(*s, L"B2", Value::AnsiBytes("2"), false, false, scope);
  // Both byte strings read as numbers and no mark is set, so they add to 3. The same digits as
  // wide texts would join to "12".
  Outcome o = Eval(L"B1 + B2");
  EXPECT_EQ(o.value.type(), VType::Double);
  EXPECT_EQ(TextOf(o.value), L"3");
  // A byte-string builtin (CHRB, COPYB) marks its result; "+" then joins the bytes.
  s->Services.CallBuiltin = [](TUScript&, int32_t, const std::wstring& args, Value& result,
                               THensuFmt& sc) {
    // Copies the argument character by character into bytes, which keeps the text only while it is
    // ASCII, as the digits used here are.
    result = Value::AnsiBytes(std::string(args.begin(), args.end()));
    // The addition looks at this flag in the scope when both operands are byte strings; without it
    // the two results would add to 3.
    sc.EvalMark = 1;
  };
  o = Eval(L"CHRB(1) + CHRB(2)");
  EXPECT_EQ(o.value.type(), VType::AStr);
  EXPECT_EQ(o.value.bytes(), "12");
}

}  // namespace
}  // namespace trova::testing
