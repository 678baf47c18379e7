/*
 * Converts between OLE dates and calendar parts by integer day counts that pass through
 * 1970-01-01. Both directions let the year start in March, which puts the leap day last and lets
 * one formula give the month lengths. The encoders refuse dates and times that do not exist, and
 * the clock reading is built from them.
 */
#include "trova/common/ole_dates.h"

#include <windows.h>

#include <cmath>
#include <cstdint>

namespace trova {
namespace {

constexpr int64_t kUnixDayOfOleZero = -25569;  // 1899-12-30 counted from 1970-01-01

// Civil date to days since 1970-01-01 (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2 ? 1 : 0;
  // Subtracting 399 makes the division round down for negative years. An era is 400 years, or
  // 146097 days.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Days since 1 March: for 1 April the month number is 1, and (153 + 2) / 5 gives 31.
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, era 4 gives 584388 and doe is 135080; their sum less 719468 is 0.
  return era * 146097 + doe - 719468;
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

}  // namespace

TDateParts SplitOleDate(double oleDate) {
  // The fraction counts forward from midnight even for negative dates: -1.25 is day -1 at 06:00.
  const double whole = std::trunc(oleDate);
  int64_t days = static_cast<int64_t>(whole);
  int64_t ms = std::llround(std::fabs(oleDate - whole) * 86400000.0);
  if (ms >= 86400000) {
    ms -= 86400000;
    days += oleDate < 0 ? -1 : 1;
  }
  TDateParts p{};
  // Civil-from-days with 1970-01-01 as day 0.
  const int64_t z = days + kUnixDayOfOleZero + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days so that 365 divides evenly: the last day of an era, 146096, becomes
  // 145999 and gives year 399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  p.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  p.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  p.year = static_cast<int>(yoe + era * 400 + (p.month <= 2 ? 1 : 0));
  // Adding 7 keeps the remainder from going negative: day -1 gives 12 % 7 = 5, a Friday.
  p.weekday = static_cast<int>(((days % 7) + 7 + 6) % 7);  // 1899-12-30 was a Saturday
  p.hour = static_cast<int>(ms / 3600000);
  p.minute = static_cast<int>(ms / 60000 % 60);
  p.second = static_cast<int>(ms / 1000 % 60);
  p.millisecond = static_cast<int>(ms % 1000);
  return p;
}

bool EncodeOleDate(int year, int month, int day, double& out) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const int last = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  if (day > last) return false;
  out = static_cast<double>(DaysFromCivil(year, month, day) - kUnixDayOfOleZero);
  return true;
}

bool EncodeOleTime(int hour, int minute, int second, double& out) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  out = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  return true;
}

double NowOleDate() {
  SYSTEMTIME t;
  // One reading supplies both date and time, so they cannot fall on different sides of midnight.
  GetLocalTime(&t);
  double date = 0;
  double time = 0;
  EncodeOleDate(t.wYear, t.wMonth, t.wDay, date);
  EncodeOleTime(t.wHour, t.wMinute, t.wSecond, time);
  return date + time + t.wMilliseconds / 86400000.0;
}

}  // namespace trova
