/*
 * Gives the scheduler its current time as a date value in days, either from the system or from an
 * accelerated test clock. ScheduleNow asks TestClock, which reads the environment setting on first
 * use and keeps the result, so a later change of the variable has no effect.
 */
#include "trova/shell/schedule_clock.h"

#include <windows.h>

#include <cstdlib>
#include <string>

#include "trova/common/ole_dates.h"

namespace trova {

namespace {

struct TTestClock {
  bool Active = false;
  double Start = 0;
  double Speed = 1;
  ULONGLONG StartTick = 0;
};

const TTestClock& TestClock() {
  static const TTestClock clock = [] {
    TTestClock c;
    wchar_t text[64] = {};
    const DWORD n = GetEnvironmentVariableW(L"TROVA_TEST_CLOCK", text, 64);
    // A result of 64 or more means that the text did not fit, and the system clock is used.
    if (n > 0 && n < 64 && ParseTestClock(text, c.Start, c.Speed)) {
      c.Active = true;
      c.StartTick = GetTickCount64();
    }
    return c;
  }();
  return clock;
}

bool Digits(std::wstring_view text, size_t at, size_t count, int& value) {
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (i >= text.size() || text[i] < L'0' || text[i] > L'9') return false;
    value = value * 10 + (text[i] - L'0');
  }
  return true;
}

}  // namespace

bool ParseTestClock(std::wstring_view text, double& start, double& speed) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // Fourteen digits, the comma and at least one character of speed.
  if (text.size() < 16 || text[14] != L',') return false;
  if (!Digits(text, 0, 4, year) || !Digits(text, 4, 2, month) || !Digits(text, 6, 2, day) ||
      !Digits(text, 8, 2, hour) || !Digits(text, 10, 2, minute) || !Digits(text, 12, 2, second))
    return false;
  double date = 0;
  double time = 0;
  if (!EncodeOleDate(year, month, day, date) || !EncodeOleTime(hour, minute, second, time)) return false;
  const double factor = wcstod(std::wstring(text.substr(15)).c_str(), nullptr);
  // Written this way round to refuse NaN too; text without a number gives 0 and fails as well.
  if (!(factor > 0)) return false;
  start = date + time;
  speed = factor;
  return true;
}

double ScheduleNow() {
  const TTestClock& clock = TestClock();
  if (!clock.Active) return NowOleDate();
  // Milliseconds over those of a day. At speed 60, one real second counts as one minute.
  const double elapsedDays = static_cast<double>(GetTickCount64() - clock.StartTick) / 86400000.0;
  return clock.Start + elapsedDays * clock.Speed;
}

}  // namespace trova
