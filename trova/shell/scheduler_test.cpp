/*
 * Drives a TScheduler through its public calls with made-up dates and window lists, so the results
 * depend on no timer, running clock or open window. The fixture tests load rows or fill the queue,
 * call a decision method, then check both its result and the public state it leaves behind.
 * Message boxes go through a hook into a shared list, which lets a test assert that a condition
 * was reported or passed over quietly. The fixture points the settings file into a scratch folder
 * because expiring a once-row writes to it.
 */
#include "trova/shell/scheduler.h"

#include <gtest/gtest.h>

#include "trova/common/app_messages.h"
#include "trova/common/ini.h"
#include "trova/common/ole_dates.h"
#include "trova/interp/base/test_support.h"
#include "trova/shell/schedule_due.h"
#include "trova/shell/shell_test_data.h"

namespace trova {
namespace {

using testing::TestDate;

// The hook is a plain function that can't reach the fixture, so the texts live in a static list.
// It outlasts a single test, which is why the fixture's constructor empties it.
std::vector<std::wstring>& Boxes() {
  static std::vector<std::wstring> boxes;
  return boxes;
}
// Answers IDOK at once, so a reported condition doesn't stop the test run to wait for a click.
int RecordBox(HWND, std::wstring_view text, UINT, std::wstring_view) {
  Boxes().emplace_back(text);
  return IDOK;
}

// A scheduler with the given conditions; message boxes are recorded.
class SchedulerTest : public ::testing::Test {
 protected:
  SchedulerTest() {
    Boxes().clear();
    SetMsgBoxHook(&RecordBox);
    scheduler_.SettingsFile = folder_.File(L"trova.ini");
  }
  // Takes the hook out again, so that later tests outside this fixture don't record into the list.
  ~SchedulerTest() override { SetMsgBoxHook(nullptr); }
  // May be called repeatedly in one test, each time with a fresh set of rows. The size and the
  // language are set before Load, and the row numbers used by the tests count from 0 in list
  // order.
  void Rows(std::initializer_list<TScheduleRow> rows, bool japanese = false) {
    TScheduleFile file;
    file.Rows = rows;
    scheduler_.Resize(static_cast<int32_t>(file.Rows.size()));
    scheduler_.Japanese = japanese;
    scheduler_.Load(file);
  }
  testing::ScratchFolder folder_;
  TScheduler scheduler_;
};

// Intervals are tested against the clock, not against the time since the last run: "5min" holds at
// 10:00 and 10:05 but not at 10:03, and "2h" needs an even hour and minute 0, so 02:01 fails.
TEST_F(SchedulerTest, DueTable) {
  const struct {
    const wchar_t* condition;
    double when;
    bool japanese;
    bool due;
  } rows[] = {
      {L"5min", TestDate(2026, 1, 5, 10, 0), false, true},
      {L"5min", TestDate(2026, 1, 5, 10, 5), false, true},
      {L"5min", TestDate(2026, 1, 5, 10, 3), false, false},
      {L"2h", TestDate(2026, 1, 5, 0, 0), false, true},
      {L"2h", TestDate(2026, 1, 5, 2, 0), false, true},
      {L"2h", TestDate(2026, 1, 5, 3, 0), false, false},
      {L"2h", TestDate(2026, 1, 5, 2, 1), false, false},
      {L"１０分毎", TestDate(2026, 1, 5, 10, 20), true, true},
      {L"１０分毎", TestDate(2026, 1, 5, 10, 25), true, false},
      {L"１２時間毎", TestDate(2026, 1, 5, 12, 0), true, true},
      {L"１０分毎", TestDate(2026, 1, 5, 10, 20), false, false},  // Japanese name, English display
      {L"07:30:Week:Mon", TestDate(2015, 4, 6, 7, 30), false, true},
      {L"07:30:Week:Mon", TestDate(2015, 4, 7, 7, 30), false, false},
      {L"07:30:Week:Mon", TestDate(2015, 4, 6, 7, 31), false, false},
      {L"07:30:毎週:月", TestDate(2015, 4, 6, 7, 30), false, false},
      {L"07:30:毎週:月", TestDate(2015, 4, 6, 7, 30), true, true},
      {L"23:05:Month:31", TestDate(2015, 4, 30, 23, 5), false, false},
      {L"23:05:Month:31", TestDate(2015, 5, 31, 23, 5), false, true},
      {L"07:30:Day:", TestDate(2015, 4, 6, 7, 30), false, true},
      {L"7:30:Day:", TestDate(2015, 4, 6, 7, 30), false, false},
      {L"20150406:10:30:ONESHOT", TestDate(2015, 4, 6, 10, 29), false, false},
      {L"20150406:10:30:ONESHOT", TestDate(2015, 4, 7, 10, 30), false, false},
      {L"HH=12", TestDate(2026, 1, 5, 12, 37), false, true},
      {L"HH=12", TestDate(2026, 1, 5, 13, 0), false, false},
      {L"HH=12 AND NN=0", TestDate(2026, 1, 5, 12, 0), false, true},
      {L"HH=12 AND NN=0", TestDate(2026, 1, 5, 12, 1), false, false},
      {L"YMDNN MOD 90 = 0", TestDate(2000, 1, 1, 1, 30), false, true},
      {L"YMDNN MOD 90 = 0", TestDate(2015, 4, 6, 0, 0), false, true},  // 5575 days
      {L"YMDNN MOD 90 = 0", TestDate(2015, 4, 6, 0, 1), false, false},
      {L"WW=1 AND DD=6 AND MM=4 AND YY=2015", TestDate(2015, 4, 6, 9, 9), false, true},
      {L"HH=(", TestDate(2026, 1, 5, 12, 0), false, false},
      {L"STARTS", TestDate(2026, 1, 5, 12, 0), false, false},
      {L"EXPIRY", TestDate(2026, 1, 5, 12, 0), false, false},
      {L"win:NOTEPAD:", TestDate(2026, 1, 5, 12, 0), false, false},
      {L"", TestDate(2026, 1, 5, 12, 0), false, false},
  };
  for (const auto& row : rows) {
    // Marking is on throughout, yet nothing expires here: the ONESHOT rows are asked one minute
    // early and one day late.
    Rows({{L"a.TQV", row.condition, false}}, row.japanese);
    EXPECT_EQ(scheduler_.IsScheduleEntryDue(0, true, row.when), row.due) << row.condition;
  }
  // The malformed formula "HH=(", the empty condition and the start, expired and window rows are
  // not due without any report.
  EXPECT_TRUE(Boxes().empty());
}

// The once-row stands second on purpose: row 1 in memory must be written under the key M2, which
// counts from 1. Both languages accept the same ONESHOT text but leave different expiry marks.
TEST_F(SchedulerTest, OnceRowExpiresInMemoryAndFileAndIsNeverDueAgain) {
  for (const bool japanese : {false, true}) {
    Rows({{L"a.TQV", L"x", false}, {L"b.TQV", L"20150406:10:30:ONESHOT", false}}, japanese);
    const double when = TestDate(2015, 4, 6, 10, 30, 45);
    EXPECT_FALSE(scheduler_.IsScheduleEntryDue(0, true, when));
    // This has to come before the marking call, which replaces the condition text and with it the
    // date.
    EXPECT_TRUE(scheduler_.IsScheduleEntryDue(1, false, when));  // the wake-up search marks nothing
    EXPECT_EQ(scheduler_.ScheduleConditions[1], L"20150406:10:30:ONESHOT");
    EXPECT_TRUE(scheduler_.IsScheduleEntryDue(1, true, when));
    const wchar_t* expired = japanese ? L"済み" : L"EXPIRY";
    EXPECT_EQ(scheduler_.ScheduleConditions[1], expired);
    EXPECT_EQ(ReadIniString(L"SCHEDULE", L"M2", scheduler_.SettingsFile), expired);
    // The time is still the matching minute, so only the rewritten condition can make this false.
    EXPECT_FALSE(scheduler_.IsScheduleEntryDue(1, true, when));
  }
}

TEST_F(SchedulerTest, UnreadableNumbersAreReportedAndNotDue) {
  for (const wchar_t* condition : {L"2015ab06:10:30:ONESHOT", L"20150406:1x:30:ONESHOT", L"23:05:Month:x"}) {
    // Emptied for each condition, so that the count below means exactly one report per condition.
    Boxes().clear();
    Rows({{L"a.TQV", condition, false}});
    EXPECT_FALSE(scheduler_.IsScheduleEntryDue(0, true, TestDate(2015, 4, 6, 23, 5))) << condition;
    // ASSERT stops the test here when the list is empty, because the next line reads its first
    // element.
    ASSERT_EQ(Boxes().size(), 1u) << condition;
    EXPECT_TRUE(Boxes()[0].starts_with(L"ChkScjl:")) << Boxes()[0];
  }
}

TEST_F(SchedulerTest, MinuteChangeQueuesDueRowsOnceInRowOrder) {
  Rows({{L"a.TQV", L"1min", false}, {L"b.TQV", L"STARTS", false}, {L"c.TQV", L"HH=10", false}});
  // No tick has happened yet, so the start time supplies the minute that the first call is
  // compared with. Without a minute change even the "1min" row is not queued.
  scheduler_.StartTime = TestDate(2026, 1, 5, 10, 0, 10);
  EXPECT_FALSE(scheduler_.QueueDueRows(TestDate(2026, 1, 5, 10, 0, 50)));  // same minute
  EXPECT_TRUE(scheduler_.QueueDueRows(TestDate(2026, 1, 5, 10, 1, 1)));
  // At 10:01 the every-minute row and the hour-10 row hold; the start row between them is left to
  // QueueStartRows.
  EXPECT_EQ(scheduler_.ScheduleQueue, (std::vector<int32_t>{0, 2}));
  EXPECT_FALSE(scheduler_.QueueDueRows(TestDate(2026, 1, 5, 10, 2, 0)));  // both still waiting
  EXPECT_EQ(scheduler_.ScheduleQueue, (std::vector<int32_t>{0, 2}));
  // A jump of whole hours with the same minute is no change.
  EXPECT_FALSE(scheduler_.QueueDueRows(TestDate(2026, 1, 5, 12, 2, 0)));
}

TEST_F(SchedulerTest, QueueRunsHeadWhenIdleSeparateRowsAtOnceAndStopEmptiesIt) {
  // The conditions can stay empty because the queue is filled by hand below. Only the
  // separate-process mark of row 1 matters.
  Rows({{L"a.TQV", L"", false}, {L"b.TQV", L"", true}});
  const struct {
    std::vector<int32_t> queue;
    bool busy;
    int32_t stopCount;
    int32_t taken;
    std::vector<int32_t> left;
  } rows[] = {
      {{}, false, 0, -1, {}},
      {{0, 1}, false, 0, 0, {1}},
      {{0, 1}, true, 0, -1, {0, 1}},  // busy: the head waits
      {{1, 0}, true, 0, 1, {0}},      // a separate-process head runs at once
      {{0, 1}, false, 19, 0, {1}},
      {{0, 1}, false, 20, -1, {}},    // two stop hotkey presses empty the queue
  };
  for (const auto& row : rows) {
    // Replaces the whole queue, so no case depends on what the one before it left. With {0, 1} and
    // a busy program, row 1 could run separately but doesn't overtake the waiting head.
    scheduler_.ScheduleQueue = row.queue;
    EXPECT_EQ(scheduler_.TakeQueuedRow(row.busy, row.stopCount), row.taken);
    // A busy program and a stop both give -1; only the remaining queue tells them apart.
    EXPECT_EQ(scheduler_.ScheduleQueue, row.left);
  }
}

TEST_F(SchedulerTest, StartRowsAndRestartQueueText) {
  // The Japanese start word is accepted under the English display too, unlike the Japanese
  // interval names in DueTable.
  Rows({{L"a.TQV", L"起動時", false}, {L"b.TQV", L"5min", false}, {L"c.TQV", L"STARTS", false}});
  scheduler_.QueueStartRows(TWindowSearch{});
  EXPECT_EQ(scheduler_.ScheduleQueue, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(scheduler_.QueueRestartText(), L",0,2");
  // Has no rows loaded: a restored queue may arrive before its rows. The empty piece and the "x"
  // in the text are dropped rather than read as row 0.
  TScheduler resumed;
  resumed.RestoreQueue(L",0,,2,x");
  EXPECT_EQ(resumed.ScheduleQueue, (std::vector<int32_t>{0, 2}));
}

// Builds the three parallel lists of a search, where one index stands for one window. The handles
// are made-up numbers, used only to tell windows apart.
TWindowSearch Windows(std::initializer_list<std::tuple<uintptr_t, const wchar_t*, const wchar_t*>> list) {
  TWindowSearch search;
  for (const auto& [handle, title, cls] : list) {
    search.Handles.push_back(reinterpret_cast<HWND>(handle));
    search.Titles.emplace_back(title);
    search.Classes.emplace_back(cls);
  }
  return search;
}

// Title and class parts match by containing text for the title, as NOTEPAD in "A - NOTEPAD", and
// by the class A:B for row 1, whose colon is written <#COLON> because a bare one separates the
// parts.
TEST_F(SchedulerTest, WindowTriggersFireOncePerAppearance) {
  Rows({{L"a.TQV", L"win:NOTEPAD:", false}, {L"b.TQV", L"win::A<#COLON>B", false}, {L"c.TQV", L"5min", false}});
  const TWindowSearch none = Windows({{1, L"OTHER", L"X"}});
  const TWindowSearch present = Windows({{1, L"OTHER", L"X"}, {7, L"A - NOTEPAD", L"EDIT"}, {8, L"T", L"A:B"}});
  // Window 7 is replaced by window 9 while window 8 stays, so only row 0 has something new to fire
  // on.
  const TWindowSearch newOne = Windows({{9, L"NOTEPAD 2", L"EDIT"}, {1, L"OTHER", L"X"}, {8, L"T", L"A:B"}});
  scheduler_.QueueStartRows(present);  // present at the first tick: never fire
  const struct {
    const TWindowSearch* windows;
    bool row0;
    bool row1;
  } steps[] = {
      {&present, false, false},
      {&newOne, true, false},   // a new matching window; the class window is still seen
      {&newOne, false, false},  // once only
      {&none, false, false},    // a test without a match forgets the row's windows
      {&newOne, true, true},    // so the same windows fire again
  };
  int step = 0;
  for (const auto& s : steps) {
    // The steps build on each other through SeenTriggerWindows, so their order matters and the
    // step number is printed on failure.
    EXPECT_EQ(scheduler_.FireWindowRow(0, *s.windows), s.row0) << step;
    EXPECT_EQ(scheduler_.FireWindowRow(1, *s.windows), s.row1) << step;
    EXPECT_FALSE(scheduler_.FireWindowRow(2, *s.windows));
    ++step;
  }
  // In the last step row 0 fires on window 9 and then row 1 on window 8, so the later one is kept.
  EXPECT_EQ(scheduler_.LastTriggerWindow, reinterpret_cast<HWND>(8));
}

// The title may itself contain colons: "win:A:B:C" gives "A:B" and "C". In "win:" the first and
// the last colon are the same one, and both parts come out empty.
TEST(ScheduleWindowCondition, SplitsAtFirstAndLastColon) {
  const struct {
    const wchar_t* condition;
    const wchar_t* title;
    const wchar_t* cls;
  } rows[] = {{L"win:UNTITLED -:A<#COLON>B", L"UNTITLED -", L"A<#COLON>B"},
              {L"win:NOTEPAD:", L"NOTEPAD", L""},
              {L"win:A:B:C", L"A:B", L"C"},
              {L"win:", L"", L""}};
  for (const auto& row : rows) {
    std::wstring title;
    std::wstring cls;
    SplitWindowCondition(row.condition, title, cls);
    EXPECT_EQ(title, row.title) << row.condition;
    EXPECT_EQ(cls, row.cls) << row.condition;
  }
}

}  // namespace
}  // namespace trova
