// The texts the target intake recognises: the star chart's copy text and target texts.
#include "kavassist/plan/target_text.h"

#include <gtest/gtest.h>

#include "kavassist/plan/scenario_entry.h"

namespace kav::plan {
namespace {

const wchar_t kM42[] =
    L"Object Name: M42\r\nRA (2000.0): 05h 35m 17.3s\r\nDec (2000.0): -05\u00B0 23' 28\"\r\nMagnitude: 4.0\r\n";

TEST(TargetText, StarChartTextBecomesARow) {
  const std::optional<TargetRow> row = RowFromStarChart(SplitCrLf(kM42));
  ASSERT_TRUE(row);
  EXPECT_EQ(L"M42", row->name);
  EXPECT_EQ(L"05h35m17.3s,-05\xFF9F" L"23'28.0\"", row->raDec);
  EXPECT_EQ(L"M42\r\nRA (2000.0): 05h 35m 17.3s\r\nDec (2000.0): -05\u00B0 23' 28\"\r\nMagnitude: 4.0\r\n"
            L"赤経 05h35m17.3s 赤緯 -05\xFF9F" L"23'28.0\" (J2000)\r\n",
            row->entry);
  // The row's own coordinate line gives the same text back when it is read as a target text.
  const std::optional<TargetRow> again = RowFromTargetText(row->entry);
  ASSERT_TRUE(again);
  EXPECT_EQ(row->raDec + L",", again->raDec);

  EXPECT_EQ(L"05h35m17s,-05\xFF9F" L"23'28\"", *CornerFromStarChart(SplitCrLf(kM42)));
  EXPECT_FALSE(RowFromStarChart(SplitCrLf(L"Object Name: X\r\nRA (2000.0): 01h 02m 03s\r\n")));
  // Without a magnitude line the entry has no coordinate line.
  const std::optional<TargetRow> bare =
      RowFromStarChart(SplitCrLf(L"Object Name: X\r\nRA (2000.0): 01h 02m 03s\r\nDec (2000.0): +01\u00B0 02' 03\""));
  ASSERT_TRUE(bare);
  EXPECT_EQ(std::wstring::npos, bare->entry.find(L"(J2000)"));
}

TEST(TargetText, TargetTextRows) {
  struct Case {
    const wchar_t* text;
    const wchar_t* name;
    const wchar_t* raDec;
    const wchar_t* entry;
  } cases[] = {
      {L"M31\r\n赤経 00h42m44.3s 赤緯 +41\xFF9F" L"16'09\" (J2000)\r\n", L"M31",
       L"00h42m44.3s,+41\xFF9F" L"16'09\",", nullptr},
      // A last line without a line break gets one: the entry's lines all end.
      {L"M1\r\n赤経 05h34m31.9s 赤緯 +22\xFF9F" L"00'52\" (J2000)", L"M1", L"05h34m31.9s,+22\xFF9F" L"00'52\",",
       L"M1\r\n赤経 05h34m31.9s 赤緯 +22\xFF9F" L"00'52\" (J2000)\r\n"},
      // Without "赤経 " the word "赤緯 " stays.
      {L"X\r\n05h00m00.0s 赤緯 +10\xFF9F" L"00'00\" (J2000)\r\n", L"X", L"05h00m00.0s,赤緯,+10\xFF9F" L"00'00\",",
       nullptr},
      // One line: the name is the whole line.
      {L"Y 01h00m00.0s (J2000)", L"Y 01h00m00.0s (J2000)", L"Y,01h00m00.0s,", L"Y 01h00m00.0s (J2000)\r\n"},
  };
  for (const Case& c : cases) {
    const std::optional<TargetRow> row = RowFromTargetText(c.text);
    ASSERT_TRUE(row) << c.name;
    EXPECT_EQ(c.name, row->name);
    EXPECT_EQ(c.raDec, row->raDec) << c.name;
    EXPECT_EQ(c.entry ? c.entry : c.text, row->entry) << c.name;
  }
  EXPECT_FALSE(RowFromTargetText(L"M42 RA (2000.0): 05h 35m"));
}

}  // namespace
}  // namespace kav::plan
