#include "kavassist/settings_log/value_forms.h"

#include <gtest/gtest.h>

namespace kav::settings {
namespace {

TEST(ValueForms, ReadTheLeadingNumber) {
  struct Case {
    const wchar_t* text;
    double number;
    long integer;
  } cases[] = {{L"", 0, 0},         {L" 2130", 2130, 2130}, {L"-1", -1, -1}, {L"abc", 0, 0},
               {L"3.5", 3.5, 4},    {L"2.5", 2.5, 2},       {L"-2.5", -2.5, -2}, {L"12ms", 12, 12},
               {L" -20.0", -20, -20}, {L"1e3x", 1000, 1000}, {L".5", 0.5, 0},   {L"+7", 7, 7},
               {L"COM", 0, 0},      {L"1.5e", 1.5, 2}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.number, LeadingNumber(c.text)) << c.text;
    EXPECT_EQ(c.integer, IntegerOf(c.text)) << c.text;
  }
}

TEST(ValueForms, WriteEachForm) {
  EXPECT_EQ(L" 0", NumberForm(0));
  EXPECT_EQ(L" 2130", NumberForm(2130));
  EXPECT_EQ(L"-1", NumberForm(-1));
  EXPECT_EQ(L"3", PlainNumber(3));
  EXPECT_EQ(L" 1", FlagForm(1));
  struct Decimal {
    double value;
    const wchar_t* text;
  } decimals[] = {{3, L"3.0"},   {-20, L"-20.0"}, {0.5, L"0.5"}, {0.25, L"0.3"},
                  {-0.04, L"0.0"}, {2, L"2.0"},   {1234.56, L"1234.6"}};
  for (const Decimal& d : decimals) EXPECT_EQ(d.text, DecimalForm(d.value)) << d.value;
  EXPECT_EQ(L"True", TruthForm(true));
  EXPECT_EQ(L"False", TruthForm(false));
  EXPECT_EQ(true, ParseTruth(L"True"));
  EXPECT_EQ(false, ParseTruth(L"false"));
  EXPECT_FALSE(ParseTruth(L"").has_value());
  EXPECT_FALSE(ParseTruth(L"yes").has_value());
  EXPECT_EQ(L"2130", HhmmText(2130));
  EXPECT_EQ(L"0030", HhmmText(30));
  EXPECT_EQ(L"0000", HhmmText(IntegerOf(L"")));
}

TEST(ValueForms, SplitAndJoinAreEachOthersReverse) {
  const struct {
    const wchar_t* text;
    std::vector<std::wstring> pieces;
  } cases[] = {{L"", {L""}}, {L"a", {L"a"}}, {L"a,,b", {L"a", L"", L"b"}}, {L",x,", {L"", L"x", L""}}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.pieces, SplitText(c.text, L',')) << c.text;
    EXPECT_EQ(c.text, JoinText(c.pieces, L',')) << c.text;
  }
}

}  // namespace
}  // namespace kav::settings
