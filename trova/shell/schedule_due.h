// The due test of a schedule row: a condition text parsed once into its kind and fields,
// then asked for any minute. The wake-up search parses each row once per search.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "trova/common/ole_dates.h"
#include "trova/shell/schedule.h"

namespace trova {

enum class TConditionKind { Never, Interval, Once, Expression, TimeOfDay };
enum class TSchedulePeriod { EveryDay, Weekday, MonthDay };

struct TParsedCondition {
  TConditionKind Kind = TConditionKind::Never;
  int32_t Minutes = 0;  // interval in minutes, or
  int32_t Hours = 0;    // interval in hours (due at minute 0)
  int32_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0;  // once
  std::wstring HourMinute;                                      // time of day as written
  TSchedulePeriod Period = TSchedulePeriod::EveryDay;
  std::wstring WeekdayName;
  int32_t MonthDay = 0;
  std::wstring Expression;
  // An unreadable number: the row is not due, and the text is what the report shows.
  std::wstring Error;
};

TParsedCondition ParseScheduleCondition(std::wstring_view condition, const TScheduleNames& names);

// The minute a condition is asked for.
struct TScheduleMinute {
  TDateParts Parts;
  int64_t MinutesSince2000 = 0;
};
TScheduleMinute ScheduleMinuteOf(double when);

// The expression with the clock names replaced, as the due test evaluates it.
std::wstring ExpressionAt(std::wstring_view expression, const TScheduleMinute& when);

// Whether the parsed condition holds at `when` (an Error never does).
bool IsConditionDue(const TParsedCondition& condition, const TScheduleMinute& when,
                    const TScheduleNames& names);

}  // namespace trova
