/*
 * Checks how the schedule is read from and written to its settings file, and how condition words
 * and captions are recognised. Reading runs against a stored data file, while the writing test
 * builds its own file in a scratch folder and reads it back.
 */
#include "trova/shell/schedule.h"

#include <gtest/gtest.h>

#include "trova/common/ini.h"
#include "trova/interp/base/test_support.h"
#include "trova/shell/shell_test_data.h"
#include "trova/common/textfile.h"

namespace trova {
namespace {

// Unreadable texts and values under 40 give 40, values over 400 give 400, and a fraction is cut
// off, so "123.9" gives 123.
TEST(ScheduleFile, CountFromMaxNumber) {
  const struct {
    const wchar_t* value;
    int32_t count;
  } rows[] = {{L"", 40}, {L"abc", 40}, {L"0", 40}, {L"39", 40}, {L"40", 40},
              {L"123.9", 123}, {L"400", 400}, {L"401", 400}, {L"-5", 40}};
  for (const auto& row : rows) EXPECT_EQ(ScheduleCountFromSetting(row.value), row.count) << row.value;
}

TEST(ScheduleFile, ReadsRowsOptionsAndKeysWithoutCase) {
  const std::wstring file = testing::ShellTestDataFile(L"schedule.ini");
  const TScheduleFile schedule = ReadSchedule(40, file);
  ASSERT_EQ(schedule.Rows.size(), 40u);
  EXPECT_TRUE(schedule.WakeUp);
  EXPECT_FALSE(schedule.Sound);
  const struct {
    size_t row;
    const wchar_t* script;
    const wchar_t* condition;
    bool separate;
  } rows[] = {
      {0, L".\\hello.TQV", L"STARTS", false},
      {1, L"C:\\Program Files\\tool.exe", L"07:30:Week:Mon", true},  // quotes stripped by the reader
      {2, L"", L"win:UNTITLED -:A<#COLON>B", false},                 // "m3": any case
      {3, L".\\report.TQV x y", L"20150406:10:30:ONESHOT", false},
      {4, L"", L"", false},
      {39, L"last.TQV", L"5min", false},
  };
  // The table's row numbers are indexes from 0; row 39 is the last one when 40 are read.
  for (const auto& row : rows) {
    const TScheduleRow& got = schedule.Rows[row.row];
    EXPECT_EQ(got.Script, row.script) << row.row;
    EXPECT_EQ(got.Condition, row.condition) << row.row;
    EXPECT_EQ(got.Separate, row.separate) << row.row;
  }
  // Fewer rows than stored: the rest is not read.
  EXPECT_EQ(ReadSchedule(4, file).Rows.size(), 4u);
}

TEST(ScheduleFile, WriteDeletesEmptyRowsAndKeepsOtherSections) {
  testing::ScratchFolder dir;
  const std::wstring file = dir.File(L"trova.ini");
  // SaveTextFile returns something false on success, hence ASSERT_FALSE. The keys count from 1, so
  // S5, M5 and P5 belong to Rows[4].
  ASSERT_FALSE(SaveTextFile(file, TextLines{L"[SCHEDULE]", L"S5=old.TQV", L"M5=1min", L"P5=1", L"", L"[LUNCHMENU]", L"T1=x"}, kEncodingAnsi));
  TScheduleFile schedule = ReadSchedule(40, file);
  schedule.Rows[4] = {};                                  // emptied: its keys go
  schedule.Rows[0] = {L"", L"HH=12", false};              // a condition without command stays
  schedule.Rows[1] = {L"a.TQV", L"20150406:10:30:一回", true};  // a Japanese text keeps its characters
  schedule.Sound = true;
  WriteSchedule(schedule, file);
  const TScheduleFile back = ReadSchedule(40, file);
  EXPECT_TRUE(back.Sound);
  EXPECT_FALSE(back.WakeUp);
  EXPECT_EQ(back.Rows[0].Condition, L"HH=12");
  EXPECT_EQ(back.Rows[1].Condition, L"20150406:10:30:一回");
  EXPECT_TRUE(back.Rows[1].Separate);
  // P5 existed before the write, so an empty result proves it was deleted. P3 belongs to a row
  // that was empty throughout and must not be created.
  EXPECT_EQ(ReadIniString(L"SCHEDULE", L"P5", file), L"");
  EXPECT_EQ(ReadIniString(L"SCHEDULE", L"P3", file), L"");
  // Row 0 has a condition only, yet its separate flag is still written, as 0.
  EXPECT_EQ(ReadIniString(L"SCHEDULE", L"P1", file), L"0");
  EXPECT_EQ(ReadIniString(L"LUNCHMENU", L"T1", file), L"x");

  // The row argument counts from 0, like Rows, and this writes one condition without going through
  // WriteSchedule.
  WriteScheduleCondition(1, L"EXPIRY", file);
  EXPECT_EQ(ReadSchedule(40, file).Rows[1].Condition, L"EXPIRY");
}

// Condition words match in exact case, so "starts" is no start condition. Captions show each
// <#COLON> as a plain colon, and an empty condition gets a text in the chosen language.
TEST(ScheduleFile, ConditionWordsAndCaptions) {
  EXPECT_TRUE(IsStartCondition(L"起動時"));
  EXPECT_TRUE(IsExpiredCondition(L"済み"));
  EXPECT_FALSE(IsStartCondition(L"starts"));
  EXPECT_TRUE(IsOnceCondition(L"20150406:10:30:一回"));
  EXPECT_EQ(ConditionCaption(L"win:UNTITLED -:A<#COLON>B<#COLON>C", false), L"win:UNTITLED -:A:B:C");
  EXPECT_EQ(ConditionCaption(L"", false), L"None");
  EXPECT_EQ(ConditionCaption(L"", true), L"設定なし");
  EXPECT_EQ(ScheduleNamesFor(true).Intervals[5], L"１０分毎");
  EXPECT_EQ(ScheduleNamesFor(false).Weekdays[2], L"Tue");
}

}  // namespace
}  // namespace trova
