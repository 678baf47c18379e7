#include "trova/shell/wake_up.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "trova/common/app_messages.h"
#include "trova/common/ole_dates.h"
#include "trova/shell/shell_test_data.h"

namespace trova {
namespace {

using testing::TestDate;

std::vector<double>& Armed() {
  static std::vector<double> armed;
  return armed;
}
void RecordArm(double wakeTime, HWND) { Armed().push_back(wakeTime); }

std::wstring Text(double when) {
  const TDateParts p = SplitOleDate(when);
  wchar_t buf[32];
  swprintf(buf, 32, L"%04d%02d%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
  return buf;
}

int g_boxes = 0;
int CountBox(HWND, std::wstring_view, UINT, std::wstring_view) {
  ++g_boxes;
  return IDOK;
}

TEST(WakeUp, ArmsTheFirstDueMinuteFromTheBaseMinute) {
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
    TWakeUp wakeUp;
    wakeUp.Arm = &RecordArm;
    wakeUp.ScheduleWakeUp(row.wakeUp, row.conditions, false, now, nullptr);
    if (*row.armed == 0) {
      EXPECT_TRUE(Armed().empty()) << row.conditions[0];
    } else {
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
  wakeUp.ScheduleWakeUp(true, conditions, false, TestDate(2026, 1, 5, 10, 0, 30), nullptr);
  wakeUp.ScheduleWakeUp(true, conditions, false, TestDate(2026, 1, 5, 10, 0, 40), nullptr);
  SetMsgBoxHook(nullptr);
  ASSERT_EQ(Armed().size(), 1u);
  EXPECT_EQ(Text(Armed()[0]), L"20260105 10:04:30");
  EXPECT_EQ(g_boxes, 2);  // once per search, not once per minute
}

TEST(WakeUp, AFiredTimerPostsTheMessage) {
  const HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  StartWakeUpThread(NowOleDate() - 1.0 / 1440, window);  // already due
  MSG msg{};
  bool posted = false;
  for (int i = 0; i < 500 && !posted; ++i) {
    posted = PeekMessageW(&msg, window, WM_APP_SCHEDULEWAKE, WM_APP_SCHEDULEWAKE, PM_REMOVE) != FALSE;
    if (!posted) Sleep(10);
  }
  DestroyWindow(window);
  EXPECT_TRUE(posted);
}

// By hand: the worst-case search (400 expression rows that use the minute, nothing due).
TEST(WakeUp, DISABLED_WorstCaseSearchTime) {
  const std::vector<std::wstring> conditions(400, L"YMDNN MOD 100000000 = 7 AND NN = 61");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FindNextWakeMinute(conditions, false, TestDate(2026, 1, 5, 10, 0, 30)), 0);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::printf("worst-case wake-up search: %lld ms\n", static_cast<long long>(ms.count()));
}

}  // namespace
}  // namespace trova
