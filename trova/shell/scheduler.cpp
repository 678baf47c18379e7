/*
 * Decides which schedule rows should run and hands them out through a first-in, first-out queue.
 * Start conditions are queued once by QueueStartRows, timed ones by QueueDueRows when the minute
 * changes, and TakeQueuedRow gives them to the caller. Window conditions bypass the queue:
 * FireWindowRow answers directly, using a list of row and window pairs already seen. Resize must
 * come before Load, which fills only the rows that exist, and QueueStartRows must come before the
 * first window check, or windows that are already open would fire.
 */
#include "trova/shell/scheduler.h"

#include <algorithm>

#include "trova/common/app_messages.h"
#include "trova/common/ole_dates.h"
#include "trova/common/tokens.h"
#include "trova/shell/schedule_due.h"

namespace trova {

namespace {

constexpr size_t kMaxClassPart = 999;

std::wstring SeenPair(int32_t row, HWND window) {
  return std::to_wstring(row) + L"," + std::to_wstring(reinterpret_cast<uintptr_t>(window));
}

std::wstring WithColons(const std::wstring& classPart) { return ReplaceAllText(classPart, L"<#COLON>", L":", false); }

// An empty part is refused because find would report it in any title.
bool TitleMatches(const std::wstring& title, const std::wstring& titlePart) {
  return !titlePart.empty() && title.find(titlePart) != std::wstring::npos;
}

int MinuteOfHour(double when) { return SplitOleDate(when).minute; }

}  // namespace

// "win:UNTITLED -:A<#COLON>B" gives the title "UNTITLED -" and the class "A<#COLON>B". The split
// is at the last colon, so a title may contain colons while those of a class must be written as
// <#COLON>. Without a second colon the whole rest is the title and the class is empty.
void SplitWindowCondition(const std::wstring& condition, std::wstring& titlePart, std::wstring& classPart) {
  const size_t first = condition.find(L':');
  const std::wstring rest = first == std::wstring::npos ? std::wstring() : condition.substr(first + 1);
  const size_t last = rest.rfind(L':');
  if (last == std::wstring::npos) {
    titlePart = rest;
    classPart.clear();
    return;
  }
  titlePart = rest.substr(0, last);
  classPart = rest.substr(last + 1, kMaxClassPart);
}

// Empties the rows as well as sizing them; the queue and the seen pairs are left alone.
void TScheduler::Resize(int32_t count) {
  ScheduleCount = count;
  const auto n = static_cast<size_t>(count);
  ScheduleScripts.assign(n, {});
  ScheduleConditions.assign(n, {});
  ScheduleSeparate.assign(n, false);
}

void TScheduler::Load(const TScheduleFile& schedule) {
  ScheduleSound = schedule.Sound;
  WakeUp = schedule.WakeUp;
  HasWindowRows = false;
  WindowRowsWhilePlaying = false;
  // Surplus rows of the file are ignored, and rows the file lacks keep their present content.
  const size_t n = std::min(schedule.Rows.size(), ScheduleConditions.size());
  for (size_t i = 0; i < n; ++i) {
    const TScheduleRow& row = schedule.Rows[i];
    ScheduleScripts[i] = row.Script;
    ScheduleConditions[i] = row.Condition;
    ScheduleSeparate[i] = row.Separate;
    if (IsWindowCondition(row.Condition)) HasWindowRows = true;
    if (HasWindowRows && row.Separate) WindowRowsWhilePlaying = true;
  }
}

// Parses the row anew on each call, so a changed condition takes effect at the next test. A row
// outside the table is not due.
bool TScheduler::IsScheduleEntryDue(int32_t row, bool markExpired, double when) {
  if (row < 0 || static_cast<size_t>(row) >= ScheduleConditions.size()) return false;
  const TScheduleNames& names = ScheduleNamesFor(Japanese);
  const TParsedCondition parsed = ParseScheduleCondition(ScheduleConditions[static_cast<size_t>(row)], names);
  // An unreadable number is shown to the user on each test of the row, not just the first.
  if (!parsed.Error.empty()) {
    MsgBox(nullptr, L"ChkScjl:" + parsed.Error, MB_OK, L"");
    return false;
  }
  if (!IsConditionDue(parsed, ScheduleMinuteOf(when), names)) return false;
  // A one-time row is replaced by the expired text in memory and in the settings file before it
  // runs, so neither a later test nor a restart finds it due again.
  if (markExpired && parsed.Kind == TConditionKind::Once) {
    ScheduleConditions[static_cast<size_t>(row)] = ExpiredConditionText(Japanese);
    WriteScheduleCondition(row, ScheduleConditions[static_cast<size_t>(row)], SettingsFile);
  }
  return true;
}

// True only the first time a row meets a window. The pair holds the row too, so one window can
// trigger several rows.
bool TScheduler::DecideWindow(int32_t row, HWND window) {
  const std::wstring pair = SeenPair(row, window);
  if (std::find(SeenTriggerWindows.begin(), SeenTriggerWindows.end(), pair) != SeenTriggerWindows.end()) return false;
  SeenTriggerWindows.push_back(pair);
  LastTriggerWindow = window;
  return true;
}

// Only the first matching window is decided on; if its pair is known, the result is false and
// later windows are not tried. An empty class accepts any class.
bool TScheduler::MatchWindowTrigger(int32_t row, const std::wstring& titlePart, const TWindowSearch& windows,
                                    const std::wstring& classPart) {
  const std::wstring cls = WithColons(classPart);
  for (size_t i = 0; i < windows.Handles.size(); ++i) {
    if (!cls.empty() && cls != windows.Classes[i]) continue;
    if (TitleMatches(windows.Titles[i], titlePart)) return DecideWindow(row, windows.Handles[i]);
  }
  // With no title part the loop above matches nothing, so the class alone decides here.
  if (titlePart.empty() && !cls.empty()) {
    for (size_t i = 0; i < windows.Handles.size(); ++i) {
      if (windows.Classes[i] == cls) return DecideWindow(row, windows.Handles[i]);
    }
  }
  // Reached only when no window matches: the row forgets its pairs and can fire again when such a
  // window returns. The comma in the prefix keeps row 1 from clearing the pairs of row 12.
  const std::wstring prefix = std::to_wstring(row) + L",";
  std::erase_if(SeenTriggerWindows, [&prefix](const std::wstring& pair) { return pair.starts_with(prefix); });
  return false;
}

// Uses the same matching rules as MatchWindowTrigger but records all matches, not just the first,
// and does not set LastTriggerWindow.
void TScheduler::RecordExistingTriggerWindows(int32_t row, const std::wstring& titlePart,
                                              const TWindowSearch& windows, const std::wstring& classPart) {
  const std::wstring cls = WithColons(classPart);
  bool any = false;
  for (size_t i = 0; i < windows.Handles.size(); ++i) {
    if (!cls.empty() && cls != windows.Classes[i]) continue;
    if (TitleMatches(windows.Titles[i], titlePart)) {
      SeenTriggerWindows.push_back(SeenPair(row, windows.Handles[i]));
      any = true;
    }
  }
  // The class-only pass is for conditions without a title; with both parts empty nothing is
  // recorded.
  if (any || !titlePart.empty() || cls.empty()) return;
  for (size_t i = 0; i < windows.Handles.size(); ++i) {
    if (windows.Classes[i] == cls) SeenTriggerWindows.push_back(SeenPair(row, windows.Handles[i]));
  }
}

bool TScheduler::Queued(int32_t row) const {
  return std::find(ScheduleQueue.begin(), ScheduleQueue.end(), row) != ScheduleQueue.end();
}

void TScheduler::QueueStartRows(const TWindowSearch& windows) {
  for (int32_t row = 0; row < static_cast<int32_t>(ScheduleConditions.size()); ++row) {
    if (IsStartCondition(ScheduleConditions[static_cast<size_t>(row)])) ScheduleQueue.push_back(row);
  }
  for (int32_t row = 0; row < static_cast<int32_t>(ScheduleConditions.size()); ++row) {
    const std::wstring& condition = ScheduleConditions[static_cast<size_t>(row)];
    if (!IsWindowCondition(condition)) continue;
    std::wstring title;
    std::wstring cls;
    SplitWindowCondition(condition, title, cls);
    RecordExistingTriggerWindows(row, title, windows, cls);
  }
}

// The stored times move on even when nothing is tested. Calls within one minute stop at the
// comparison, so a row isn't queued again in the minute it was due.
bool TScheduler::QueueDueRows(double now) {
  PreviousTick = StartTime;
  StartTime = now;
  if (MinuteOfHour(PreviousTick) == MinuteOfHour(StartTime)) return false;
  bool queued = false;
  for (int32_t row = 0; row < static_cast<int32_t>(ScheduleConditions.size()); ++row) {
    // The due test runs first, so a one-time row expires even if it is already queued.
    if (IsScheduleEntryDue(row, true, StartTime) && !Queued(row)) {
      ScheduleQueue.push_back(row);
      queued = true;
    }
  }
  return queued;
}

// Returns -1 when nothing may run now. A stopCount of 20 or more discards the whole queue.
int32_t TScheduler::TakeQueuedRow(bool busy, int32_t stopCount) {
  if (ScheduleQueue.empty()) return -1;
  if (stopCount >= 20) {
    ScheduleQueue.clear();
    return -1;
  }
  const int32_t row = ScheduleQueue.front();
  // The range check matters because RestoreQueue accepts row numbers without comparing them to the
  // table.
  const bool separate = row >= 0 && static_cast<size_t>(row) < ScheduleSeparate.size() &&
                        ScheduleSeparate[static_cast<size_t>(row)];
  // The front row stays queued while busy and holds back those behind it, even separate ones,
  // which preserves the order.
  if (busy && !separate) return -1;
  ScheduleQueue.erase(ScheduleQueue.begin());
  return row;
}

bool TScheduler::FireWindowRow(int32_t row, const TWindowSearch& windows) {
  if (row < 0 || static_cast<size_t>(row) >= ScheduleConditions.size()) return false;
  const std::wstring& condition = ScheduleConditions[static_cast<size_t>(row)];
  if (!IsWindowCondition(condition)) return false;
  std::wstring title;
  std::wstring cls;
  SplitWindowCondition(condition, title, cls);
  return MatchWindowTrigger(row, title, windows, cls);
}

// Rows 3 and 7 give ",3,7"; the queue itself is unchanged.
std::wstring TScheduler::QueueRestartText() const {
  std::wstring text;
  for (const int32_t row : ScheduleQueue) text += L"," + std::to_wstring(row);
  return text;
}

// Adds to the present queue instead of replacing it. The leading comma of ",3,7" can yield an
// empty item, which is skipped.
void TScheduler::RestoreQueue(const std::wstring& text) {
  std::wstring rest = text;
  while (!rest.empty()) {
    const std::wstring item = CutToken(rest, L",", true, false, false, false);
    if (item.empty()) continue;
    wchar_t* end = nullptr;
    const long row = wcstol(item.c_str(), &end, 10);
    // An item with anything after its digits is dropped whole.
    if (end != nullptr && *end == 0) ScheduleQueue.push_back(static_cast<int32_t>(row));
  }
}

}  // namespace trova
