/*
 * Gives the program one replaceable source of time, with waits and date conversions built on it.
 * TheClock returns the clock set by a test, or else a default chosen once from the environment: a
 * fake clock if the setting parses, the system clock otherwise. WaitMs counts in that clock's
 * milliseconds and uses RealMs to turn the remainder into a real wait. Dates are doubles counting
 * days from 1899-12-30, with the time of day as the fraction.
 */
#include "kavassist/forms/clock.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

namespace kav::forms {
namespace {

constexpr double kMsPerDay = 86400000.0;

class SystemClock : public Clock {
 public:
  uint32_t TickMs() override { return timeGetTime(); }
  double Now() override {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return ToOleDate(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
  }
  uint32_t RealMs(uint32_t clockMs) override { return clockMs; }
};

// Real milliseconds since 1970-01-01 UTC.
double UnixMs() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  // FILETIME counts 100 ns steps from 1601, so 10000 of them make a millisecond; the constant is
  // the milliseconds from 1601 to 1970.
  return static_cast<double>(ticks) / 10000.0 - 11644473600000.0;
}

// Starts at a given local time (at the anchor, or now) and runs `speed` times faster than the
// real clock.
class FakeClock : public Clock {
 public:
  // With an anchor, processes started at different moments from the same setting show the same
  // time, since offset_ adds what passed before each was made. tickStart_ is initialised from
  // realStart_, so realStart_ must stay declared before it.
  FakeClock(double start, double speed, double anchorMs)
      : start_(start),
        speed_(speed),
        realStart_(timeGetTime()),
        tickStart_(realStart_),
        offset_(anchorMs > 0 ? UnixMs() - anchorMs : 0) {}
  uint32_t TickMs() override {
    return tickStart_ + static_cast<uint32_t>(std::llround(Elapsed() * speed_));
  }
  double Now() override { return start_ + Elapsed() * speed_ / kMsPerDay; }
  uint32_t RealMs(uint32_t clockMs) override {
    if (clockMs == 0) return 0;
    // Rounded up so that a wait does not end early: 1000 clock ms at speed 60 are 16.67 real ms,
    // giving 17. The cap stays one below INFINITE, which would never time out.
    const double real = std::ceil(clockMs / speed_);
    return real < 1 ? 1 : static_cast<uint32_t>(std::min(real, 4294967294.0));
  }

 private:
  // The unsigned difference stays right when timeGetTime wraps past zero.
  double Elapsed() const { return static_cast<double>(timeGetTime() - realStart_) + offset_; }
  double start_;
  double speed_;
  uint32_t realStart_;
  uint32_t tickStart_;
  double offset_;  // real milliseconds between the anchor and this clock's making
};

Clock* g_testClock = nullptr;

Clock& DefaultClock() {
  // Made on first use and kept, so later changes to the environment variable have no effect. A
  // setting that does not parse is passed over here; ClockSettingValid is what reports it.
  static std::unique_ptr<Clock> clock = [] {
    std::wstring error;
    wchar_t setting[128] = {};
    const DWORD n = GetEnvironmentVariableW(L"KAVASSIST_TEST_CLOCK", setting, 128);
    std::unique_ptr<Clock> made;
    if (n > 0 && n < 128) made = MakeFakeClock(setting, &error);
    if (!made) made = std::make_unique<SystemClock>();
    return made;
  }();
  return *clock;
}

}  // namespace

Clock& TheClock() { return g_testClock ? *g_testClock : DefaultClock(); }

// The caller keeps ownership and must keep the clock alive while it is set; null brings back the
// default.
void SetClockForTest(Clock* clock) { g_testClock = clock; }

std::unique_ptr<Clock> MakeFakeClock(const std::wstring& setting, std::wstring* error) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0, anchorUsed = 0;
  double speed = 0, anchor = 0;
  // %n is not counted in the result, so 7 means all fields were read. For "2024-01-02T03:04:05,60"
  // used is 22, the whole length; anything after that must parse as an anchor.
  const int fields = swscanf(setting.c_str(), L"%4d-%2d-%2dT%2d:%2d:%2d,%lf%n", &y, &mo, &d, &h, &mi,
                             &s, &speed, &used);
  bool anchored = fields == 7 && static_cast<size_t>(used) < setting.size();
  if (anchored) {
    anchored = swscanf(setting.c_str() + used, L",%lf%n", &anchor, &anchorUsed) == 1 &&
               static_cast<size_t>(used + anchorUsed) == setting.size() && anchor > 0;
  }
  // Written as !(speed > 0) so that a NaN is refused too.
  if (fields != 7 || (static_cast<size_t>(used) != setting.size() && !anchored) || mo < 1 || mo > 12 ||
      d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || y < 1900 || !(speed > 0) || speed > 1e6) {
    *error = L"KAVASSIST_TEST_CLOCK=\"" + setting +
             L"\" is not \"yyyy-mm-ddThh:mm:ss,speed[,anchor]\" (speed above 0)";
    return nullptr;
  }
  return std::make_unique<FakeClock>(ToOleDate(y, mo, d, h, mi, s), speed, anchored ? anchor : 0);
}

bool ClockSettingValid(std::wstring* error) {
  wchar_t setting[128] = {};
  const DWORD n = GetEnvironmentVariableW(L"KAVASSIST_TEST_CLOCK", setting, 128);
  if (n == 0) return true;
  // When the buffer is too small, the call returns the size needed instead of the length copied.
  if (n >= 128) {
    *error = L"KAVASSIST_TEST_CLOCK is too long";
    return false;
  }
  return MakeFakeClock(setting, error) != nullptr;
}

void WaitMs(int32_t ms) {
  Clock& clock = TheClock();
  const uint32_t deadline = clock.TickMs() + static_cast<uint32_t>(ms);
  for (;;) {
    // Read as signed, the difference survives a wrap of the tick count: deadline 5 at tick
    // 4294967290 leaves 11. Negative means the deadline has passed, so a negative ms returns at
    // once without serving messages.
    const int32_t left = static_cast<int32_t>(deadline - clock.TickMs());
    if (left < 0) return;
    const DWORD result =
        MsgWaitForMultipleObjects(0, nullptr, FALSE, clock.RealMs(static_cast<uint32_t>(left)),
                                  QS_ALLINPUT);
    if (result == WAIT_OBJECT_0) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Peeking removed the quit, so it is posted again with its exit code and the wait ends
        // early.
        if (message.message == WM_QUIT) {  // leave the quit for the main loop
          PostQuitMessage(static_cast<int>(message.wParam));
          return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
  }
}

double ToOleDate(int year, int month, int day, int hour, int minute, int second, int ms) {
  // Days from 1899-12-30 by the civil-from-days algorithm.
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  // Years are counted from March, which puts the leap day last: 1 March is day 0 and 1 January is
  // day 306.
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, era is 4, yoe 369 and doe 135080, so 584388 + 135080 - 719468 gives 0, and the
  // date becomes 25569.
  const long days = static_cast<long>(era) * 146097 + doe - 719468;  // since 1970-01-01
  const double oleDays = static_cast<double>(days) + 25569.0;
  return oleDays + (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + ms) / kMsPerDay;
}

void FromOleDate(double date, int* year, int* month, int* day, int* hour, int* minute,
                 int* second) {
  // Rounding to whole milliseconds first keeps a fraction stored slightly low from showing the
  // second before.
  long long totalMs = std::llround(date * kMsPerDay);
  long long days = totalMs / 86400000LL;
  long long rest = totalMs % 86400000LL;
  // Division truncates toward zero, so times before day 0 borrow a day: -0.25 becomes day -1 at
  // 18:00.
  if (rest < 0) {
    rest += 86400000LL;
    --days;
  }
  const long long z = days - 25569 + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  // Day 25569 gives doe 135080 and yoe 369, then doy 306 and mp 10, which is January; January and
  // February belong to the next calendar year, hence 1970.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  *month = m;
  *day = d;
  const long long seconds = rest / 1000;
  *hour = static_cast<int>(seconds / 3600);
  *minute = static_cast<int>(seconds / 60 % 60);
  *second = static_cast<int>(seconds % 60);
}

}  // namespace kav::forms
