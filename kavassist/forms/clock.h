// The one clock of KAV assist: Now, WaitMs and every window timer read time here, so that a
// fake clock (KAVASSIST_TEST_CLOCK) can run a whole night in seconds for tests and stand-ins.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kav::forms {

class Clock {
 public:
  virtual ~Clock() = default;
  // The millisecond counter; it wraps at 2^32 like the system's.
  virtual uint32_t TickMs() = 0;
  // Local date and time as an OLE date (days since 1899-12-30, time as the fraction).
  virtual double Now() = 0;
  // Real milliseconds that `clockMs` of this clock take (what a wait or a timer asks Windows for).
  virtual uint32_t RealMs(uint32_t clockMs) = 0;
};

// The clock in force: the one set for a test, else the fake one KAVASSIST_TEST_CLOCK describes,
// else the system's.
Clock& TheClock();
// Replaces the clock (nullptr restores the default); for unit tests.
void SetClockForTest(Clock* clock);

// KAVASSIST_TEST_CLOCK = "yyyy-mm-ddThh:mm:ss,speed[,anchor]" (local start time; speed > 0,
// e.g. 60 makes a minute pass each real second; anchor: the real time, in milliseconds since
// 1970-01-01 UTC, at which the clock shows the start time, so that several programs started at
// different moments agree; without it the clock starts when the program does). Null with an
// error text when the value is malformed.
std::unique_ptr<Clock> MakeFakeClock(const std::wstring& setting, std::wstring* error);
// Reads the variable; true when it is unset or valid (the fake clock then is in force).
bool ClockSettingValid(std::wstring* error);

// Waits `ms` clock milliseconds while serving window messages (handlers run meanwhile). The
// end is tested as a signed 32-bit difference, so a wait across the counter's wrap is right.
void WaitMs(int32_t ms);

// OLE date <-> calendar, for the clock's users.
double ToOleDate(int year, int month, int day, int hour, int minute, int second, int ms = 0);
void FromOleDate(double date, int* year, int* month, int* day, int* hour, int* minute,
                 int* second);

}  // namespace kav::forms
