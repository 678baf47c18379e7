// OLE dates, the program's date-time values: days since 1899-12-30 with the time of day
// as the fraction. Split into parts, built from a civil date and time, and read from the
// local clock.
#pragma once

namespace trova {

struct TDateParts {
  int year, month, day, hour, minute, second, millisecond;
  int weekday;  // 0 Sunday .. 6 Saturday
};

// The parts of a date; the fraction is read to the nearest millisecond.
TDateParts SplitOleDate(double oleDate);

// The date at midnight; false for a date that does not exist (years 1 to 9999).
bool EncodeOleDate(int year, int month, int day, double& out);

// The time of day as a fraction of a day; false for a time that does not exist.
bool EncodeOleTime(int hour, int minute, int second, double& out);

// The local date and time now, milliseconds included.
double NowOleDate();

}  // namespace trova
