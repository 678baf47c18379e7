/*
 * Runs the number readers over tables of texts, with most rows at the edge of a rule: hexadecimal
 * width, length limits, signs, blanks and exponents. IsNumericVariant is then tried on values of
 * several types.
 */
#include "trova/common/numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace trova {
namespace {

TEST(Numbers, TextToNumber) {
  struct Row {
    std::wstring text;
    double value;
  };
  // The length rows sit around both limits. 33 ones without a point fail; 31 zeros put the point
  // at index 31, the last place searched, so that text of 52 characters passes. 65 zeros and a
  // point make 66 characters, over the limit of 64.
  const Row rows[] = {
      {L"$10", 16},
      {L"$ff", 255},
      {L"$FFFFFFFFFFFFFFFF", -1},
      {L"$10000000000000000", kNumberFailure},
      {L"$", kNumberFailure},
      {L"$1G", kNumberFailure},
      {L"1.5e3", 1500},
      {L"-2.5", -2.5},
      {L"+.5", 0.5},
      {L"1E+5", 100000},
      {L"12abc", kNumberFailure},
      {L"", kNumberFailure},
      {L"1,5", kNumberFailure},
      {L"1e400", kNumberFailure},
      {std::wstring(40, L'1'), kNumberFailure},
      {std::wstring(33, L'1'), kNumberFailure},
      {L"1." + std::wstring(40, L'0'), 1},
      {std::wstring(31, L'0') + L"." + std::wstring(20, L'5'), 0.55555555555555555555},
      {std::wstring(65, L'0') + L".", kNumberFailure},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    // Compared exactly, since kNumberFailure is a fixed value and not a range.
    EXPECT_EQ(TextToNumber(r.text), r.value);
  }
  EXPECT_EQ(TrimToNumber(L"  "), 0);
  EXPECT_EQ(TrimToNumber(L" 7 "), 7);
  EXPECT_EQ(TrimToNumber(L" x "), kNumberFailure);
}

TEST(Numbers, IsNumericText) {
  struct Row {
    const wchar_t* text;
    bool keepBlanks, strict, numeric;
  };
  // The same text appears under different flags to show what each one changes. "1+2" has only
  // permitted characters, so it passes the scan and has to be refused by the parser.
  const Row rows[] = {
      {L" 12 ", false, false, true},
      {L" 12 ", true, false, false},
      {L"1E5", false, false, true},
      {L"1E5", false, true, false},
      {L"1E+5", false, true, true},
      {L"1e-5", false, true, true},
      {L"e", false, false, false},
      {L"E", false, false, false},
      {L"-", false, false, false},
      {L"+", false, false, false},
      {L".", false, false, false},
      {L"", false, false, false},
      {L"$1F", false, false, true},
      {L"$", false, false, false},
      {L"$XYZ", false, false, false},
      {L"1+2", false, false, false},
      {L"12abc", false, false, false},
      {L"-.5", false, false, true},
      {L"1,000", false, false, false},
      {L"0x10", false, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(IsNumericText(r.text, r.keepBlanks, r.strict), r.numeric);
  }
}

TEST(Numbers, IsNumericVariant) {
  EXPECT_TRUE(IsNumericVariant(Value(1e15), false, true)) << "1E+15 keeps its sign";
  EXPECT_TRUE(IsNumericVariant(Value::Int32(3), false, false));
  EXPECT_TRUE(IsNumericVariant(Value::AnsiBytes("42"), false, false));
  EXPECT_TRUE(IsNumericVariant(Value::Str(L" 4 "), false, false));
  EXPECT_FALSE(IsNumericVariant(Value::Str(L"x"), false, false));
  EXPECT_FALSE(IsNumericVariant(Value::Bool(true), false, false)) << "TRUE reads as True";
  // Null and Empty are not numbers, unlike the blank text that TrimToNumber reads as 0.
  EXPECT_FALSE(IsNumericVariant(Value::MakeNull(), false, false));
  EXPECT_FALSE(IsNumericVariant(Value(), false, false));
  // BoolToInt takes an int and returns a bool: every nonzero number gives true.
  EXPECT_TRUE(BoolToInt(5));
  EXPECT_FALSE(BoolToInt(0));
}

}  // namespace
}  // namespace trova
