// The one clock of the scheduler, its wake-up search and the expression preview. The
// system clock, unless the test setting TROVA_TEST_CLOCK="yyyymmddhhnnss,speed" is set:
// then the clock starts at that time when first read and runs `speed` times as fast, so
// that a test sees a minute pass in about a second.
#pragma once

#include <string_view>

namespace trova {

double ScheduleNow();

// The test clock's start (a date value) and speed from the setting's text; false when
// the text is no such setting.
bool ParseTestClock(std::wstring_view text, double& start, double& speed);

}  // namespace trova
