/*
 * Checks the condition editor in both directions and its preview, with a fixed `now` of 2026-01-05
 * 10:00 wherever time matters, so the clock has no say. Expected conditions are written out as
 * whole stored texts for both display languages, and refusals are told apart by their message. A
 * built condition is also read back and built again, which ties the reader and the builder to one
 * format.
 */
#include "trova/shell/condition_editor.h"

#include <gtest/gtest.h>

#include "trova/common/ole_dates.h"
#include "trova/shell/shell_test_data.h"

namespace trova {
namespace {

using testing::TestDate;

using K = TConditionEditorKind;

TEST(ConditionEditor, FieldsBuildTheStoredTexts) {
  const double now = TestDate(2026, 1, 5, 10, 0);
  TConditionFields week;
  week.Kind = K::TimeOfDay;
  week.Hour = 8;
  week.Minute = 5;
  week.PeriodIndex = 1;
  week.PeriodItem = L"Tue";
  TConditionFields day = week;
  day.PeriodIndex = 0;
  // The item copied from `week` has to go, because the builder writes it for any period and the
  // text would end in "Tue".
  day.PeriodItem.clear();
  TConditionFields window;
  window.Kind = K::Window;
  window.TitlePart = L"  Untitled - ";
  window.ClassPart = L"A:b";
  TConditionFields once;
  once.Kind = K::Once;
  once.Year = 2026;
  once.Month = 1;
  once.Day = 5;
  once.OnceHour = 10;
  // One minute after `now`, the earliest time that is accepted.
  once.OnceMinute = 1;
  TConditionFields expression;
  expression.Kind = K::Expression;
  // Outer blanks and lower case show that the stored text is trimmed and upper-cased.
  expression.Expression = L" hh=12 and nn=0 ";
  TConditionFields interval;
  interval.Kind = K::Interval;
  interval.IntervalIndex = 5;
  // The rows point to the fields, so one set can be built in both languages.
  const struct {
    const TConditionFields* fields;
    bool japanese;
    const wchar_t* condition;
  } rows[] = {
      {&week, false, L"08:05:Week:Tue"},
      {&day, false, L"08:05:Day:"},
      {&day, true, L"08:05:毎日:"},
      {&window, false, L"win:UNTITLED -:A<#COLON>B"},
      {&once, false, L"20260105:10:01:ONESHOT"},
      {&once, true, L"20260105:10:01:一回"},
      {&expression, false, L"HH=12 AND NN=0"},
      {&interval, true, L"１０分毎"},
  };
  for (const auto& row : rows) {
    std::wstring condition;
    std::wstring refusal;
    EXPECT_TRUE(BuildCondition(*row.fields, row.japanese, now, condition, refusal)) << row.condition;
    EXPECT_EQ(condition, row.condition);
    EXPECT_EQ(refusal, L"");
    // Read back, the editor shows the same choice.
    const TConditionFields back = ReadConditionFields(condition, ScheduleNamesFor(row.japanese));
    std::wstring again;
    // The second text is compared and not the fields, which cannot match: the first ones hold the
    // text as typed, such as "A:b", and those read back hold "A:B".
    EXPECT_TRUE(BuildCondition(back, row.japanese, now, again, refusal));
    EXPECT_EQ(again, condition);
  }
}

TEST(ConditionEditor, WrongInputIsRefused) {
  const double now = TestDate(2026, 1, 5, 10, 0);
  TConditionFields bad;
  bad.Kind = K::Expression;
  // The open parenthesis still fails after HH has been replaced by 1.
  bad.Expression = L"HH=(";
  TConditionFields past;
  past.Kind = K::Once;
  past.Year = 2026;
  past.Month = 1;
  past.Day = 5;
  past.OnceHour = 10;
  past.OnceMinute = 0;  // not later than now
  TConditionFields empty;
  empty.Kind = K::Window;
  // Blanks alone are trimmed to nothing, and the class is empty too, so no setting is left.
  empty.TitlePart = L"  ";
  const struct {
    const TConditionFields* fields;
    bool japanese;
    const wchar_t* refusal;
  } rows[] = {{&bad, false, L"Equation is strange"}, {&bad, true, L"式がおかしいです"},
              {&past, false, L"Time has already passed"}, {&empty, false, L"no setting"},
              {&empty, true, L"設定がありません"}};
  for (const auto& row : rows) {
    std::wstring condition = L"?";
    std::wstring refusal;
    EXPECT_FALSE(BuildCondition(*row.fields, row.japanese, now, condition, refusal));
    EXPECT_EQ(refusal, row.refusal);
  }
}

TEST(ConditionEditor, StoredConditionsOpenAsTheirKind) {
  const TScheduleNames& en = ScheduleNamesFor(false);
  EXPECT_EQ(ReadConditionFields(L"EXPIRY", en).Kind, K::None);
  // The start condition is recognised in Japanese under the English names, unlike the interval
  // below.
  EXPECT_EQ(ReadConditionFields(L"起動時", en).Kind, K::AtStart);
  EXPECT_EQ(ReadConditionFields(L"１０分毎", en).Kind, K::Expression);  // not a name of this display
  const TConditionFields month = ReadConditionFields(L"23:05:Month:31", en);
  EXPECT_EQ(month.Kind, K::TimeOfDay);
  EXPECT_EQ(month.PeriodIndex, 2);
  EXPECT_EQ(month.PeriodItem, L"31");
  EXPECT_EQ(PeriodItems(2, en).size(), 31u);
  // Tuesday at index 2 fits a week that begins with Sunday.
  EXPECT_EQ(PeriodItems(1, en)[2], L"Tue");
  EXPECT_TRUE(PeriodItems(0, en).empty());
  const TConditionFields win = ReadConditionFields(L"win:A:B:C<#COLON>D", en);
  EXPECT_EQ(win.TitlePart, L"A:B");
  EXPECT_EQ(win.ClassPart, L"C:D");
}

TEST(ConditionEditor, PreviewListsTwelveRunsOrNone) {
  const double now = TestDate(2026, 1, 5, 10, 0);
  const std::wstring twelve = PreviewExpressionText(L"HH=9 AND NN=30", false, now);
  // At 10:00 today's 09:30 is past, so the list begins tomorrow; twelve daily runs from the 6th
  // end on the 17th.
  EXPECT_TRUE(twelve.starts_with(L"Expression\r\n2026/01/06 09:30\r\n2026/01/07 09:30\r\n")) << twelve;
  EXPECT_TRUE(twelve.ends_with(L"2026/01/17 09:30\r\n        :")) << twelve;
  // No hour is 25, so all 93 days are scanned without a hit.
  EXPECT_EQ(PreviewExpressionText(L"HH=25", false, now), L"Expression\r\n\r\nNo execution within 3 month");
  EXPECT_EQ(PreviewExpressionText(L"", false, now), L"");
}

}  // namespace
}  // namespace trova
