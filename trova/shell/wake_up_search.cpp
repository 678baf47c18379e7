#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "trova/common/app_messages.h"
#include "trova/common/ole_dates.h"
#include "trova/shell/schedule_due.h"
#include "trova/shell/wake_up.h"

namespace trova {

namespace {

// Minutes are counted from the date value 0 (1899-12-30 00:00), so that the minute of the
// hour and the hour of the day follow from the count alone.
constexpr int64_t kSearchMinutes = 32 * 1440;
constexpr int64_t kNever = INT64_MAX;
constexpr int64_t kMinutesBefore2000 = 36526LL * 1440;
constexpr double kMinute = 1.0 / 1440;

}  // namespace

double MinuteStart(double when) {
  const TDateParts p = SplitOleDate(when);
  double date = 0;
  double time = 0;
  EncodeOleDate(p.year, p.month, p.day, date);
  EncodeOleTime(p.hour, p.minute, 0, time);
  return date + time;
}

namespace {

int64_t MinuteIndexOf(double when) {
  const TDateParts p = SplitOleDate(when);
  double date = 0;
  EncodeOleDate(p.year, p.month, p.day, date);
  return static_cast<int64_t>(std::llround(date)) * 1440 + p.hour * 60 + p.minute;
}

TScheduleMinute MinuteAt(int64_t index) {
  TScheduleMinute minute;
  minute.Parts = SplitOleDate(static_cast<double>(index / 1440));
  minute.Parts.hour = static_cast<int>(index / 60 % 24);
  minute.Parts.minute = static_cast<int>(index % 60);
  minute.MinutesSince2000 = index - kMinutesBefore2000;
  return minute;
}

// The search window [First, End) in minute counts; each row's answer is the first due
// minute in it, or kNever.
struct TWindow {
  int64_t First;
  int64_t End;
};

int64_t FirstIntervalMinute(const TParsedCondition& c, const TWindow& w) {
  if (c.Minutes <= 0 && c.Hours <= 0) return kNever;
  const int64_t period = c.Minutes > 0 ? 60 : 1440;  // the rule repeats every hour or day
  for (int64_t k = w.First; k < std::min(w.End, w.First + period); ++k) {
    const int64_t minute = k % 60;
    const int64_t hour = k / 60 % 24;
    if (c.Minutes > 0 ? minute % c.Minutes == 0 : minute == 0 && hour % c.Hours == 0) return k;
  }
  return kNever;
}

int64_t FirstOnceMinute(const TParsedCondition& c, const TWindow& w) {
  double date = 0;
  if (!EncodeOleDate(c.Year, c.Month, c.Day, date) || c.Hour < 0 || c.Hour > 23 || c.Minute < 0 || c.Minute > 59)
    return kNever;
  const int64_t k = static_cast<int64_t>(std::llround(date)) * 1440 + c.Hour * 60 + c.Minute;
  return k >= w.First && k < w.End ? k : kNever;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The time of day is matched as the text "hh:nn" of the minute: only two digits, a colon
// and two digits within range ever match.
int64_t FirstTimeOfDayMinute(const TParsedCondition& c, const TWindow& w, const TScheduleNames& names) {
  const std::wstring& t = c.HourMinute;
  if (t.size() != 5 || !IsDigit(t[0]) || !IsDigit(t[1]) || t[2] != L':' || !IsDigit(t[3]) || !IsDigit(t[4]))
    return kNever;
  const int hour = (t[0] - L'0') * 10 + (t[1] - L'0');
  const int minute = (t[3] - L'0') * 10 + (t[4] - L'0');
  if (hour > 23 || minute > 59) return kNever;
  for (int64_t day = w.First / 1440; day <= (w.End - 1) / 1440; ++day) {
    const int64_t k = day * 1440 + hour * 60 + minute;
    if (k < w.First || k >= w.End) continue;
    const TDateParts p = SplitOleDate(static_cast<double>(day));
    if (c.Period == TSchedulePeriod::Weekday && c.WeekdayName != names.Weekdays[static_cast<size_t>(p.weekday)])
      continue;
    if (c.Period == TSchedulePeriod::MonthDay && c.MonthDay != p.day) continue;
    return k;
  }
  return kNever;
}

// An expression's text changes only when a clock name it holds changes: it is evaluated
// once per minute, hour or day accordingly, and the first minute of a due stretch counts.
int64_t FirstExpressionMinute(const std::wstring& expression, const TWindow& w, const TScheduleNames& names) {
  const auto holds = [&](const wchar_t* name) { return expression.find(name) != std::wstring::npos; };
  const int64_t step = holds(L"NN") ? 1 : holds(L"HH") ? 60 : 1440;
  TParsedCondition c;
  c.Kind = TConditionKind::Expression;
  c.Expression = expression;
  for (int64_t k = w.First; k < w.End; k = (k / step + 1) * step) {
    if (IsConditionDue(c, MinuteAt(k), names)) return k;
  }
  return kNever;
}

}  // namespace

double FindNextWakeMinute(const std::vector<std::wstring>& conditions, bool japanese, double now) {
  const TScheduleNames& names = ScheduleNamesFor(japanese);
  const double base = MinuteStart(now + 119.0 / 86400);
  TWindow window{MinuteIndexOf(base), 0};
  window.End = window.First + kSearchMinutes;
  std::vector<std::wstring> expressions;
  bool timed = false;
  for (const std::wstring& condition : conditions) {
    const TParsedCondition c = ParseScheduleCondition(condition, names);
    if (!c.Error.empty()) {
      MsgBox(nullptr, L"ChkScjl:" + c.Error, MB_OK, L"");
      continue;
    }
    int64_t due = kNever;
    switch (c.Kind) {
      case TConditionKind::Never: continue;
      case TConditionKind::Interval: due = FirstIntervalMinute(c, window); break;
      case TConditionKind::Once: due = FirstOnceMinute(c, window); break;
      case TConditionKind::TimeOfDay: due = FirstTimeOfDayMinute(c, window, names); break;
      case TConditionKind::Expression: expressions.push_back(c.Expression); break;
    }
    timed = true;
    window.End = std::min(window.End, due);
  }
  if (!timed) return 0;
  // The expressions last, each only up to the earliest minute found so far; one text
  // shared by several rows is searched once.
  std::sort(expressions.begin(), expressions.end());
  expressions.erase(std::unique(expressions.begin(), expressions.end()), expressions.end());
  int64_t best = window.End;
  bool found = best < window.First + kSearchMinutes;
  for (const std::wstring& expression : expressions) {
    const int64_t due = FirstExpressionMinute(expression, window, names);
    if (due == kNever) continue;
    found = true;
    window.End = best = due;
  }
  if (!found) return 0;
  return base + static_cast<double>(best - window.First) * kMinute;
}

}  // namespace trova
