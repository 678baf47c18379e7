/*
 * Encodes known dates and splits them again, then tries dates and times that must be refused, and
 * last reads the clock.
 */
#include "trova/common/ole_dates.h"

#include <gtest/gtest.h>

namespace trova {
namespace {

TEST(OleDates, EncodeAndSplitAgree) {
  // The rows include day 0, a negative day and both ends of the year range. 1900-03-01 is 61
  // because 1900-01-01 is day 2 and 31 + 28 days follow, with no leap day.
  struct Row {
    int y, m, d;
    double ole;  // days since 1899-12-30
    int weekday;
  } rows[] = {
      {1899, 12, 30, 0, 6}, {1900, 3, 1, 61, 4}, {2000, 1, 1, 36526, 6},
      {2000, 2, 29, 36585, 2}, {1, 1, 1, -693593, 1}, {9999, 12, 31, 2958465, 5},
  };
  for (const Row& r : rows) {
    double ole = 0;
    ASSERT_TRUE(EncodeOleDate(r.y, r.m, r.d, ole)) << r.y << "-" << r.m << "-" << r.d;
    EXPECT_EQ(ole, r.ole) << r.y;
    const TDateParts p = SplitOleDate(ole);
    EXPECT_EQ(p.year, r.y);
    EXPECT_EQ(p.month, r.m);
    EXPECT_EQ(p.day, r.d);
    EXPECT_EQ(p.weekday, r.weekday) << r.y;
  }
}

TEST(OleDates, RefusesWhatDoesNotExist) {
  double out = 0;
  EXPECT_FALSE(EncodeOleDate(2001, 2, 29, out));
  EXPECT_FALSE(EncodeOleDate(1900, 2, 29, out));
  EXPECT_FALSE(EncodeOleDate(2000, 13, 1, out));
  EXPECT_FALSE(EncodeOleDate(2000, 4, 31, out));
  EXPECT_FALSE(EncodeOleDate(0, 1, 1, out));
  EXPECT_FALSE(EncodeOleDate(10000, 1, 1, out));
  EXPECT_FALSE(EncodeOleTime(24, 0, 0, out));
  EXPECT_FALSE(EncodeOleTime(0, 60, 0, out));
  EXPECT_FALSE(EncodeOleTime(0, 0, 60, out));
  ASSERT_TRUE(EncodeOleTime(23, 59, 59, out));
  // The fraction is not exact in binary, so rounding to the nearest millisecond has to bring back
  // 23:59:59 with 0 milliseconds.
  const TDateParts p = SplitOleDate(36526 + out);
  EXPECT_EQ(p.hour * 3600 + p.minute * 60 + p.second, 86399);
  EXPECT_EQ(p.millisecond, 0);
}

TEST(OleDates, NowIsAfterTheTwentiethCentury) {
  EXPECT_GT(NowOleDate(), 36526.0);
}

}  // namespace
}  // namespace trova
