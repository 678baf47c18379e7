/*
 * Turns a condition text into a kind with its fields, then answers whether that condition holds in
 * a given minute. Parsing needs no clock, so one parsed result can be tested against many minutes.
 * The asked time goes through ScheduleMinuteOf first, because the due test compares calendar parts
 * and the expression names need the minute count. A number that can't be read is kept as an error
 * text in the parsed result, and such a condition is not due.
 */
#include "trova/shell/schedule_due.h"

#include <windows.h>

#include <cmath>

#include "trova/common/condition_eval.h"
#include "trova/common/tokens.h"

namespace trova {

namespace {

constexpr double kFirstDayOf2000 = 36526;  // 2000-01-01 as a date value

bool Contains(std::wstring_view text, std::wstring_view part) { return text.find(part) != std::wstring_view::npos; }

// A whole decimal number as the conversion of the settings' texts reads it; the error
// text names the text otherwise.
bool ReadInteger(std::wstring_view text, int32_t& value, std::wstring& error) {
  // Despite the name nothing is trimmed: a space makes the text unreadable. The limit of ten
  // characters includes a sign, and a sign alone fails.
  const std::wstring trimmed(text);
  bool ok = !trimmed.empty() && trimmed.size() <= 10;
  int64_t n = 0;
  size_t i = 0;
  const bool negative = ok && (trimmed[0] == L'-' || trimmed[0] == L'+');
  if (negative) i = 1;
  ok = ok && i < trimmed.size();
  for (; ok && i < trimmed.size(); ++i) {
    if (trimmed[i] < L'0' || trimmed[i] > L'9') ok = false;
    else n = n * 10 + (trimmed[i] - L'0');
  }
  if (!ok) {
    // Only the first error is kept, so the report names the leftmost bad field. The value stays as
    // it was on failure.
    if (error.empty()) error = L"'" + trimmed + L"' is not a valid integer value";
    return false;
  }
  value = static_cast<int32_t>(trimmed[0] == L'-' ? -n : n);
  return true;
}

std::wstring TwoDigits(int value) {
  wchar_t buf[16];
  swprintf(buf, 16, L"%2.2d", value);
  return buf;
}

// Minutes are looked for before hours, and text after the unit is ignored. Full-width digits are
// narrowed first, so "１０分毎" gives Minutes 10.
void ParseInterval(std::wstring_view c, TParsedCondition& parsed) {
  size_t at = c.find(L"分");
  if (at == std::wstring_view::npos) at = c.find(L"min");
  if (at != std::wstring_view::npos) {
    parsed.Kind = TConditionKind::Interval;
    ReadInteger(LCMapText(c.substr(0, at), LCMAP_HALFWIDTH), parsed.Minutes, parsed.Error);
    return;
  }
  at = c.find(L"時");
  if (at == std::wstring_view::npos) at = c.find(L"h");
  parsed.Kind = TConditionKind::Interval;
  ReadInteger(LCMapText(c.substr(0, at), LCMAP_HALFWIDTH), parsed.Hours, parsed.Error);
}

// "20150406:10:30:一回" gives 2015, 4 and 6 by position, then 10 and 30 by token.
void ParseOnce(std::wstring_view c, TParsedCondition& parsed) {
  parsed.Kind = TConditionKind::Once;
  ReadInteger(c.substr(0, 4), parsed.Year, parsed.Error);
  // The clamp keeps substr from throwing on a short text; the empty piece then becomes an error.
  ReadInteger(c.substr(std::min<size_t>(4, c.size()), 2), parsed.Month, parsed.Error);
  ReadInteger(c.substr(std::min<size_t>(6, c.size()), 2), parsed.Day, parsed.Error);
  std::wstring_view rest = c;
  // Drops the date token, already read by position.
  CutToken(rest, L" :", true, false, false, false);
  ReadInteger(CutToken(rest, L" :", true, false, false, false), parsed.Hour, parsed.Error);
  ReadInteger(CutToken(rest, L" :", true, false, false, false), parsed.Minute, parsed.Error);
}

// "07:30:Week:Mon" gives HourMinute "07:30" and WeekdayName "Mon". A missing or unknown period
// word leaves the default, every day.
void ParseTimeOfDay(std::wstring_view c, TParsedCondition& parsed) {
  parsed.Kind = TConditionKind::TimeOfDay;
  std::wstring_view rest = c;
  const std::wstring_view hour = CutToken(rest, L" :", true, false, false, false);
  const std::wstring_view minute = CutToken(rest, L" :", true, false, false, false);
  parsed.HourMinute = std::wstring(hour) + L":" + std::wstring(minute);
  const std::wstring_view period = CutToken(rest, L" :", true, false, false, false);
  const std::wstring_view fourth = CutToken(rest, L" :", true, false, false, false);
  if (period == L"毎週" || period == L"Week") {
    parsed.Period = TSchedulePeriod::Weekday;
    parsed.WeekdayName = fourth;
  } else if (period == L"毎月" || period == L"Month") {
    parsed.Period = TSchedulePeriod::MonthDay;
    ReadInteger(fourth, parsed.MonthDay, parsed.Error);
  }
}

std::wstring ReplaceName(std::wstring text, std::wstring_view name, int64_t value) {
  if (!Contains(text, name)) return text;
  return ReplaceAllText(text, name, std::to_wstring(value), false);
}

}  // namespace

TParsedCondition ParseScheduleCondition(std::wstring_view c, const TScheduleNames& names) {
  TParsedCondition parsed;
  // These conditions stay Never, since no clock time makes them due. Window conditions contain
  // colons and would otherwise be read as a time of day.
  if (c.empty() || IsStartCondition(c) || IsExpiredCondition(c) || IsWindowCondition(c)) return parsed;
  for (const std::wstring_view interval : names.Intervals) {
    // Only listed texts count as intervals; another text without a colon, even one like an
    // interval, becomes an expression.
    if (c == interval) {
      ParseInterval(c, parsed);
      return parsed;
    }
  }
  // Must precede the colon test, because one-time conditions contain colons too.
  if (IsOnceCondition(c)) {
    ParseOnce(c, parsed);
  } else if (!Contains(c, L":")) {
    parsed.Kind = TConditionKind::Expression;
    parsed.Expression = c;
  } else {
    ParseTimeOfDay(c, parsed);
  }
  return parsed;
}

TScheduleMinute ScheduleMinuteOf(double when) {
  TScheduleMinute minute;
  minute.Parts = SplitOleDate(when);
  double day = 0;
  EncodeOleDate(minute.Parts.year, minute.Parts.month, minute.Parts.day, day);
  // 2000-01-02 01:05 gives 1 * 1440 + 60 + 5 = 1505.
  minute.MinutesSince2000 = static_cast<int64_t>(std::llround(day - kFirstDayOf2000)) * 1440 +
                            minute.Parts.hour * 60 + minute.Parts.minute;
  return minute;
}

std::wstring ExpressionAt(std::wstring_view expression, const TScheduleMinute& when) {
  const TDateParts& p = when.Parts;
  std::wstring text(expression);
  // YMDNN goes first because it contains NN, which would otherwise be replaced inside it. At
  // 12:05, "HH=12" becomes "12=12".
  text = ReplaceName(std::move(text), L"YMDNN", when.MinutesSince2000);
  text = ReplaceName(std::move(text), L"YY", p.year);
  text = ReplaceName(std::move(text), L"MM", p.month);
  text = ReplaceName(std::move(text), L"DD", p.day);
  text = ReplaceName(std::move(text), L"HH", p.hour);
  text = ReplaceName(std::move(text), L"NN", p.minute);
  return ReplaceName(std::move(text), L"WW", p.weekday);
}

bool IsConditionDue(const TParsedCondition& c, const TScheduleMinute& when, const TScheduleNames& names) {
  if (!c.Error.empty()) return false;
  const TDateParts& p = when.Parts;
  switch (c.Kind) {
    case TConditionKind::Never:
      return false;
    case TConditionKind::Interval:
      // Intervals count from the full hour, not from the last run: 5 is due at minutes 0, 5 and so
      // on to 55. Hours count from midnight in the same way.
      if (c.Minutes > 0) return p.minute % c.Minutes == 0;
      return c.Hours > 0 && p.minute == 0 && p.hour % c.Hours == 0;
    case TConditionKind::Once:
      return c.Year == p.year && c.Month == p.month && c.Day == p.day && c.Hour == p.hour &&
             c.Minute == p.minute;
    case TConditionKind::Expression:
      return FEnzanKisan(ExpressionAt(c.Expression, when), true) == 1;
    case TConditionKind::TimeOfDay:
      // Compared as text with two-digit parts, so "7:30" does not equal "07:30".
      if (c.HourMinute != TwoDigits(p.hour) + L":" + TwoDigits(p.minute)) return false;
      if (c.Period == TSchedulePeriod::Weekday) return c.WeekdayName == names.Weekdays[static_cast<size_t>(p.weekday)];
      // A day such as 31 is simply not due in shorter months.
      if (c.Period == TSchedulePeriod::MonthDay) return c.MonthDay == p.day;
      return true;
  }
  return false;
}

}  // namespace trova
