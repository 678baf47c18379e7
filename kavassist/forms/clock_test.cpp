/*
 * Checks the clock functions of clock.h through gtest: the wait loop, the fake clock's parsing and
 * speed, and the OLE date conversions. The wait tests install a SteppingClock with
 * SetClockForTest, run WaitMs and restore the default with nullptr, because the installed clock is
 * a local object that must not stay in force after its test. The fake clock tests build clocks
 * directly from setting strings and leave the clock in force alone.
 */
#include "kavassist/forms/clock.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace kav::forms {
namespace {

// A clock that moves on by a fixed step at every read.
class SteppingClock : public Clock {
 public:
  // Time advances by reads, not by real time: with a step of 16, a wait of 500 takes about 32
  // reads.
  SteppingClock(uint32_t start, uint32_t step) : tick_(start), step_(step) {}
  uint32_t TickMs() override {
    ++reads;
    const uint32_t now = tick_;
    tick_ += step_;
    return now;
  }
  double Now() override { return 0; }
  uint32_t RealMs(uint32_t) override { return 0; }
  uint32_t tick_;
  uint32_t step_;
  int reads = 0;
};

TEST(WaitMs, WaitsTheRequestedTimeAlsoAcrossTheCounterWrap) {
  struct Case {
    uint32_t start;
    // 0xFFFFFF00 + 0x200 wraps to 0x100, and 0x7FFFFF00 + 0x200 crosses the sign bit to
    // 0x80000100; a plain comparison of tick values could fail at either.
    int32_t ms;
  } cases[] = {{0xFFFFFF00u, 0x200}, {1000, 500}, {0x7FFFFF00u, 0x200}, {5, 0}};
  for (const Case& c : cases) {
    SteppingClock clock(c.start, 16);
    SetClockForTest(&clock);
    WaitMs(c.ms);
    SetClockForTest(nullptr);
    const uint32_t waited = clock.tick_ - c.start;
    // tick_ stands one step past the last value handed out, so once the clock is read even the
    // wait of 0 shows more than 0.
    EXPECT_GT(waited, static_cast<uint32_t>(c.ms)) << c.start;
    EXPECT_LE(waited, static_cast<uint32_t>(c.ms) + 3 * 16) << c.start;
  }
}

TEST(WaitMs, ServesMessagesWhileItWaits) {
  SteppingClock clock(0, 500);
  SetClockForTest(&clock);
  bool ran = false;
  // A member function of a local class cannot use the automatic variable `ran`, so it is reached
  // through a static pointer.
  static bool* seen;
  seen = &ran;
  struct Local {
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
      *seen = true;
      KillTimer(nullptr, id);
    }
  };
  SetTimer(nullptr, 0, 1, Local::Tick);
  // Lets the timer fall due before the wait starts; its callback runs only when messages are
  // dispatched.
  Sleep(20);
  WaitMs(100000);
  SetClockForTest(nullptr);
  EXPECT_TRUE(ran);
}

TEST(FakeClock, StartsAtTheGivenTimeAndRunsFaster) {
  std::wstring error;
  auto clock = MakeFakeClock(L"2025-01-15T21:30:00,60", &error);
  ASSERT_TRUE(clock) << error;
  int y, mo, d, h, mi, s;
  FromOleDate(clock->Now(), &y, &mo, &d, &h, &mi, &s);
  EXPECT_EQ(2025, y);
  EXPECT_EQ(1, mo);
  EXPECT_EQ(15, d);
  EXPECT_EQ(21, h);
  EXPECT_EQ(30, mi);
  EXPECT_LE(s, 2);
  EXPECT_EQ(1000u, clock->RealMs(60000));
  // 10 / 60 is rounded up to 1, while 0 stays 0.
  EXPECT_EQ(1u, clock->RealMs(10));
  EXPECT_EQ(0u, clock->RealMs(0));

  for (const wchar_t* bad : {L"", L"2025-01-15 21:30:00,60", L"2025-01-15T21:30:00", L"2025-13-01T00:00:00,1",
                             L"2025-01-15T21:30:00,0", L"2025-01-15T21:30:00,2x", L"2025-01-15T21:30:00,60,",
                             L"2025-01-15T21:30:00,60,-5", L"2025-01-15T21:30:00,60,1x"}) {
    EXPECT_FALSE(MakeFakeClock(bad, &error)) << bad;
    EXPECT_NE(std::wstring::npos, error.find(L"KAVASSIST_TEST_CLOCK"));
  }
}

// Programs started at different moments agree when they share an anchor.
TEST(FakeClock, AnAnchorPutsTheStartAtThatRealMoment) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // FILETIME counts 100 ns units since 1601: dividing by 10000 gives milliseconds, and the
  // constant is the span from 1601 to 1970.
  const double unixMs = static_cast<double>((static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime) /
                            10000.0 - 11644473600000.0;
  std::wstring error;
  auto clock = MakeFakeClock(L"2025-01-15T21:30:00,60," + std::to_wstring(static_cast<long long>(unixMs - 10000)), &error);
  ASSERT_TRUE(clock) << error;
  int y, mo, d, h, mi, s;
  FromOleDate(clock->Now(), &y, &mo, &d, &h, &mi, &s);
  EXPECT_EQ(2140, h * 100 + mi);  // ten real seconds at 60 times: ten minutes on
}

TEST(OleDate, RoundTripsCalendarDates) {
  // Day 0 is 1899-12-30, so 1900-01-01 is day 2.
  EXPECT_DOUBLE_EQ(2.0, ToOleDate(1900, 1, 1, 0, 0, 0));
  EXPECT_DOUBLE_EQ(45672.5, ToOleDate(2025, 1, 15, 12, 0, 0));
  int y, mo, d, h, mi, s;
  FromOleDate(ToOleDate(2024, 2, 29, 23, 59, 58), &y, &mo, &d, &h, &mi, &s);
  EXPECT_EQ(2024 * 10000 + 229, y * 10000 + mo * 100 + d);
  EXPECT_EQ(235958, h * 10000 + mi * 100 + s);
}

}  // namespace
}  // namespace kav::forms
