/*
 * Checks which minute the schedule search picks and how it is armed. Two tests replace the arming
 * function with a recorder, so no thread starts and the wake time can be compared; one test starts
 * the real thread and waits for its message. The direct search is also compared with a slow one
 * that evaluates the conditions minute by minute. Recorded wake times and the box count are kept
 * in statics shared by the tests, so a test that uses them clears them first.
 */
#include "trova/shell/wake_up.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "trova/common/app_messages.h"
#include "trova/common/ole_dates.h"
#include "trova/shell/schedule_due.h"
#include "trova/shell/shell_test_data.h"

namespace trova {
namespace {

using testing::TestDate;

// TWakeUp::Arm is a plain function pointer and cannot carry a capture, so the recorder needs a
// list it can reach without an argument.
std::vector<double>& Armed() {
  static std::vector<double> armed;
  return armed;
}
void RecordArm(double wakeTime, HWND) { Armed().push_back(wakeTime); }

// Date values are fractions of a day, and two ways of computing one minute may differ in the last
// bits; the tests therefore compare text down to the second. A result of 0 becomes 18991230
// 00:00:00, so two searches that find nothing also compare equal.
std::wstring Text(double when) {
  const TDateParts p = SplitOleDate(when);
  wchar_t buf[32];
  swprintf(buf, 32, L"%04d%02d%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
  return buf;
}

int g_boxes = 0;
// Takes the place of the message box through SetMsgBoxHook: a report is counted and answered with
// IDOK, and the test does not stop for a click.
int CountBox(HWND, std::wstring_view, UINT, std::wstring_view) {
  ++g_boxes;
  return IDOK;
}

TEST(WakeUp, ArmsTheFirstDueMinuteFromTheBaseMinute) {
  // 10:00:30 plus 1:59 is 10:02:29, and without its seconds 10:02. The wake time is 30 seconds
  // before the due minute, so a row due at 10:02 is armed for 10:01:30.
  const double now = TestDate(2026, 1, 5, 10, 0, 30);  // base minute 10:02
  const struct {
    std::vector<std::wstring> conditions;
    bool wakeUp;
    const wchar_t* armed;  // wake time, or empty: nothing armed
  } rows[] = {
      {{L"20260105:10:01:ONESHOT"}, true, L""},
      {{L"20260105:10:01:ONESHOT", L"20260105:10:02:ONESHOT"}, true, L"20260105 10:01:30"},
      {{L"1min"}, true, L"20260105 10:01:30"},
      {{L"10:00:Day:"}, true, L"20260106 09:59:30"},
      {{L"", L"STARTS", L"EXPIRY", L"済み", L"win:NOTEPAD:"}, true, L""},
      {{L"20260301:10:00:ONESHOT"}, true, L""},  // beyond the 32 days
      {{L"1min"}, false, L""},
      {{L"HH=12 AND NN=0"}, true, L"20260105 11:59:30"},
  };
  for (const auto& row : rows) {
    Armed().clear();
    // A new object for each row, because LastArmedWakeTime suppresses a repeated minute: the
    // second and third rows are both due at 10:02, and with a shared object the third would arm
    // nothing.
    TWakeUp wakeUp;
    wakeUp.Arm = &RecordArm;
    wakeUp.ScheduleWakeUp(row.wakeUp, row.conditions, false, now, nullptr);
    if (*row.armed == 0) {
      EXPECT_TRUE(Armed().empty()) << row.conditions[0];
    } else {
      // ASSERT leaves the test here, so the next line cannot read the first element of an empty
      // list.
      ASSERT_EQ(Armed().size(), 1u) << row.conditions[0];
      EXPECT_EQ(Text(Armed()[0]), row.armed) << row.conditions[0];
    }
  }
}

TEST(WakeUp, AnUnchangedScheduleArmsOnceAndAMalformedRowIsReportedOnce) {
  Armed().clear();
  g_boxes = 0;
  SetMsgBoxHook(&CountBox);
  TWakeUp wakeUp;
  wakeUp.Arm = &RecordArm;
  const std::vector<std::wstring> conditions{L"2026ab05:10:30:ONESHOT", L"5min"};
  // Both calls have the base minute 10:02 (10:02:29 and 10:02:39 before the seconds are dropped).
  // The next multiple of five is 10:05, so the first call arms 10:04:30 and the second finds the
  // same minute and arms nothing. The malformed row is still parsed in both searches.
  wakeUp.ScheduleWakeUp(true, conditions, false, TestDate(2026, 1, 5, 10, 0, 30), nullptr);
  wakeUp.ScheduleWakeUp(true, conditions, false, TestDate(2026, 1, 5, 10, 0, 40), nullptr);
  // Removed before the first ASSERT, which could leave the function with the hook still installed
  // for later tests.
  SetMsgBoxHook(nullptr);
  ASSERT_EQ(Armed().size(), 1u);
  EXPECT_EQ(Text(Armed()[0]), L"20260105 10:04:30");
  EXPECT_EQ(g_boxes, 2);  // once per search, not once per minute
}

TEST(WakeUp, AFiredTimerPostsTheMessage) {
  // A message-only window is never shown but has a message queue, which is all that the posted
  // message needs.
  const HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  StartWakeUpThread(NowOleDate() - 1.0 / 1440, window);  // already due
  MSG msg{};
  bool posted = false;
  // The message comes from another thread at a time of its own, so the queue is polled: at most
  // 500 tries with 10 ms between them, about five seconds, before the test fails.
  for (int i = 0; i < 500 && !posted; ++i) {
    posted = PeekMessageW(&msg, window, WM_APP_SCHEDULEWAKE, WM_APP_SCHEDULEWAKE, PM_REMOVE) != FALSE;
    if (!posted) Sleep(10);
  }
  DestroyWindow(window);
  EXPECT_TRUE(posted);
}

// The minute-by-minute search the direct one replaces: the reference for its results.
double SteppedSearch(const std::vector<std::wstring>& conditions, bool japanese, double now) {
  const TScheduleNames& names = ScheduleNamesFor(japanese);
  const double base = MinuteStart(now + 119.0 / 86400);
  // Minutes are the outer loop, so the earliest minute wins whatever the order of the rows. Each
  // minute is computed from the base, not added to the last one, so rounding does not build up
  // over the 46080 steps.
  for (int k = 0; k < 32 * 1440; ++k) {
    const TScheduleMinute minute = ScheduleMinuteOf(base + k / 1440.0);
    for (const std::wstring& condition : conditions) {
      if (IsConditionDue(ParseScheduleCondition(condition, names), minute, names)) return base + k / 1440.0;
    }
  }
  return 0;
}

TEST(WakeUp, TheDirectSearchFindsTheMinuteTheSteppedOneFinds) {
  // The window ends before the base minute plus 32 days. From 5 January 10:02 that is 6 February
  // 10:02, so a row for 10:01 on that day is found and one for 10:02 is not. Other rows cross an
  // hour, a day, a month or a year, or start inside a due stretch: HH=12 at 12:30 is already due
  // at the base minute 12:31.
  const struct {
    std::vector<std::wstring> conditions;
    bool japanese;
    double now;
  } rows[] = {
      {{L"5min"}, false, TestDate(2026, 1, 5, 10, 58, 30)},
      {{L"2h"}, false, TestDate(2026, 1, 5, 23, 30, 0)},
      {{L"12h", L"30min"}, false, TestDate(2026, 1, 5, 11, 58, 10)},
      {{L"１０分毎", L"３時間毎"}, true, TestDate(2026, 1, 5, 10, 51, 0)},
      {{L"１０分毎"}, false, TestDate(2026, 1, 5, 10, 51, 0)},  // a Japanese name on an English display
      {{L"07:30:Week:Mon"}, false, TestDate(2026, 1, 5, 7, 29, 0)},  // Monday, past the base minute
      {{L"07:30:毎週:月"}, true, TestDate(2026, 1, 5, 7, 20, 0)},
      {{L"23:05:Month:31"}, false, TestDate(2026, 2, 1, 0, 0, 0)},   // February: into March
      {{L"23:05:Month:31"}, false, TestDate(2026, 4, 1, 0, 0, 0)},   // April: 31 May is too far
      {{L"7:30:Day:", L"24:00:Day:", L"10:60:Day:"}, false, TestDate(2026, 1, 5, 7, 0, 0)},
      {{L"00:00:Day:"}, false, TestDate(2026, 12, 31, 23, 58, 30)},  // over the year's end
      {{L"20260105:10:02:ONESHOT", L"20260105:10:01:ONESHOT"}, false, TestDate(2026, 1, 5, 10, 0, 30)},
      {{L"20260206:10:02:ONESHOT"}, false, TestDate(2026, 1, 5, 10, 0, 30)},  // one minute too far
      {{L"20260206:10:01:ONESHOT"}, false, TestDate(2026, 1, 5, 10, 0, 30)},  // the last minute searched
      {{L"20261305:10:02:ONESHOT"}, false, TestDate(2026, 1, 5, 10, 0, 30)},
      {{L"HH=12"}, false, TestDate(2026, 1, 5, 12, 30, 0)},
      {{L"HH=12 AND NN=0", L"DD=7"}, false, TestDate(2026, 1, 5, 12, 30, 0)},
      {{L"YMDNN MOD 90 = 0"}, false, TestDate(2026, 1, 5, 12, 30, 0)},
      {{L"WW=3 AND MM=1", L"YY=2027"}, false, TestDate(2026, 12, 20, 8, 0, 0)},
      {{L"HHNN=1234", L"NN=HH"}, false, TestDate(2026, 1, 5, 12, 30, 0)},
      {{L"HH=(", L"DD=32"}, false, TestDate(2026, 1, 5, 12, 30, 0)},
      {{L"HH=13", L"15min", L"12:45:Day:"}, false, TestDate(2026, 1, 5, 12, 30, 0)},
  };
  for (const auto& row : rows) {
    std::wstring all;
    for (const std::wstring& c : row.conditions) all += c + L" ";
    EXPECT_EQ(Text(FindNextWakeMinute(row.conditions, row.japanese, row.now)),
              Text(SteppedSearch(row.conditions, row.japanese, row.now)))
        << std::string(all.begin(), all.end());
  }
}

TEST(WakeUp, TheWorstCaseSearchFindsNothingAndStillSeesAClockRow) {
  // 400 expression rows that use the minute and are never due (the text of the
  // hand-measured worst case), then a once-row beyond the 32 days, then one within them.
  std::vector<std::wstring> conditions(400, L"YMDNN MOD 100000000 = 7 AND NN = 61");
  // A minute never reaches 61, so the expression is tried at all 46080 minutes of the window. The
  // 400 equal texts are reduced to one before that, which keeps this test short.
  const double now = TestDate(2026, 1, 5, 10, 0, 30);
  EXPECT_EQ(FindNextWakeMinute(conditions, false, now), 0);
  conditions.push_back(L"20260301:10:00:ONESHOT");
  EXPECT_EQ(FindNextWakeMinute(conditions, false, now), 0);
  // 31 January is 26 days ahead, inside the window, while 1 March is 55 days ahead. The once-row
  // shortens the window before the expressions are tried, so they are evaluated only up to that
  // minute.
  conditions.push_back(L"20260131:23:59:ONESHOT");
  EXPECT_EQ(Text(FindNextWakeMinute(conditions, false, now)), L"20260131 23:59:00");
}

// By hand: the worst-case search, 400 rows of one expression that uses the minute, then
// 400 different ones (each text is evaluated at every minute: about 28 s under Wine).
TEST(WakeUp, DISABLED_WorstCaseSearchTime) {
  // The number makes each text different, so none is dropped as a duplicate and the search makes
  // 400 times 46080 evaluations, over 18 million. GoogleTest skips a test with the DISABLED_
  // prefix unless it is asked to run such tests.
  std::vector<std::wstring> distinct;
  for (int i = 0; i < 400; ++i) distinct.push_back(L"YMDNN MOD 100000000 = " + std::to_wstring(i) + L" AND NN = 61");
  for (const auto& conditions : {std::vector<std::wstring>(400, L"YMDNN MOD 100000000 = 7 AND NN = 61"), distinct}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FindNextWakeMinute(conditions, false, TestDate(2026, 1, 5, 10, 0, 30)), 0);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("worst-case wake-up search: %lld ms\n", static_cast<long long>(ms.count()));
  }
}

}  // namespace
}  // namespace trova
