/*
 * Converts a schedule condition between its stored text and the editor's fields, and lists the
 * coming minutes at which an expression holds. Reading tests the kinds in a fixed order, each test
 * relying on those before it; building writes the text of the one kind chosen, in a form that the
 * reader recognises under the same display language. Expressions are evaluated as text, after
 * their variable names have been replaced by numbers. Nothing is kept between calls, and the
 * current time comes in as `now`, an OLE date whose whole part is the day and whose fraction is
 * the time.
 */
#include "trova/shell/condition_editor.h"

#include <algorithm>
#include <cmath>

#include "trova/common/condition_eval.h"
#include "trova/common/numbers.h"
#include "trova/common/ole_dates.h"
#include "trova/common/strconv.h"
#include "trova/common/tokens.h"

namespace trova {

namespace {

constexpr size_t kMaxClassPart = 999;
constexpr int kMaxPreviewRuns = 12;
constexpr int kPreviewDays = 93;

int32_t NumberOr0(std::wstring_view text) {
  const double n = TrimToNumber(text);
  // Text that is no number gives 0, so a damaged condition still opens in the editor. A fraction
  // is cut off, and the range is not checked.
  return n == kNumberFailure ? 0 : static_cast<int32_t>(n);
}

std::wstring TwoDigits(int value) {
  wchar_t buf[16];
  // The precision pads with zeros, 5 to "05", but cuts nothing off a longer number.
  swprintf(buf, 16, L"%2.2d", value);
  return buf;
}

int32_t IndexOf(std::wstring_view item, const auto& table) {
  // The comparison is exact, case included, and -1 means that the name is not in the table.
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i] == item) return static_cast<int32_t>(i);
  }
  return -1;
}

std::wstring Replaced(std::wstring text, std::wstring_view name, const std::wstring& value) {
  // The preview comes through here for up to 133920 minutes (93 days of 1440), mostly for names
  // that the expression does not contain.
  if (text.find(name) == std::wstring::npos) return text;
  return ReplaceAllText(text, name, value, false);
}

std::wstring Refusal(bool japanese, const wchar_t* japaneseText, const wchar_t* englishText) {
  return japanese ? japaneseText : englishText;
}

}  // namespace

TConditionFields ReadConditionFields(const std::wstring& stored, const TScheduleNames& names) {
  TConditionFields f;
  const std::wstring c = TrimText(stored);
  if (c.empty() || IsExpiredCondition(c)) return f;
  if (IsStartCondition(c)) {
    f.Kind = TConditionEditorKind::AtStart;
    return f;
  }
  // Only the names of the given display language match. An interval stored in the other language
  // goes on to the tests below and, having no colon, opens as an expression.
  if (const int32_t interval = IndexOf(c, names.Intervals); interval >= 0) {
    f.Kind = TConditionEditorKind::Interval;
    f.IntervalIndex = interval;
    return f;
  }
  std::wstring_view rest = c;
  if (IsOnceCondition(c)) {
    f.Kind = TConditionEditorKind::Once;
    f.Year = NumberOr0(c.substr(0, 4));
    // substr throws when its start lies past the end, so the start is held to the length; a text
    // that is too short gives 0.
    f.Month = NumberOr0(c.substr(std::min<size_t>(4, c.size()), 2));
    f.Day = NumberOr0(c.substr(std::min<size_t>(6, c.size()), 2));
    // The date was read by position above, so its token is dropped. "20260105:10:01:ONESHOT" then
    // gives hour 10 and minute 1.
    CutToken(rest, L" :", true, false, false, false);
    f.OnceHour = NumberOr0(CutToken(rest, L" :", true, false, false, false));
    f.OnceMinute = NumberOr0(CutToken(rest, L" :", true, false, false, false));
    return f;
  }
  if (!IsWindowCondition(c)) {
    // Start, interval and once conditions are already gone here, so the colon alone tells a time
    // of day from an expression.
    if (c.find(L':') == std::wstring::npos) {
      f.Kind = TConditionEditorKind::Expression;
      f.Expression = c;
      return f;
    }
    f.Kind = TConditionEditorKind::TimeOfDay;
    f.Hour = NumberOr0(CutToken(rest, L" :", true, false, false, false));
    f.Minute = NumberOr0(CutToken(rest, L" :", true, false, false, false));
    // An unknown period name gives -1, which becomes 0, the first period. "08:05:Week:Tue" gives
    // 8, 5, index 1 and "Tue".
    f.PeriodIndex = std::max(0, IndexOf(CutToken(rest, L" :", true, false, false, false), names.Periods));
    f.PeriodItem = CutToken(rest, L" :", true, false, false, false);
    return f;
  }
  f.Kind = TConditionEditorKind::Window;
  const std::wstring afterWin = c.substr(c.find(L':') + 1);
  // The last colon divides title and class, because a title may hold colons of its own while those
  // of the class are stored as "<#COLON>": "win:A:B:C<#COLON>D" gives "A:B" and "C:D".
  const size_t last = afterWin.rfind(L':');
  f.TitlePart = last == std::wstring::npos ? afterWin : afterWin.substr(0, last);
  f.ClassPart = last == std::wstring::npos ? std::wstring()
                                          : ReplaceAllText(afterWin.substr(last + 1, kMaxClassPart), L"<#COLON>", L":", false);
  return f;
}

std::vector<std::wstring> PeriodItems(int32_t periodIndex, const TScheduleNames& names) {
  std::vector<std::wstring> items;
  if (periodIndex == 1) {
    for (const auto day : names.Weekdays) items.emplace_back(day);
  } else if (periodIndex == 2) {
    for (int day = 1; day <= 31; ++day) items.push_back(std::to_wstring(day));
  }
  return items;
}

bool BuildCondition(const TConditionFields& f, bool japanese, double now, std::wstring& condition,
                    std::wstring& refusal) {
  const TScheduleNames& names = ScheduleNamesFor(japanese);
  // Cleared before anything is tested, so a refusal leaves the condition empty, and kind None
  // succeeds with an empty one.
  condition.clear();
  refusal.clear();
  switch (f.Kind) {
    case TConditionEditorKind::None:
      return true;
    case TConditionEditorKind::AtStart:
      condition = StartConditionText(japanese);
      return true;
    case TConditionEditorKind::Interval:
      // Any index outside the range takes the nearest name, so -1 gives the first.
      condition = names.Intervals[static_cast<size_t>(std::clamp(f.IntervalIndex, 0, 15))];
      return true;
    case TConditionEditorKind::TimeOfDay: {
      const auto period = names.Periods[static_cast<size_t>(std::clamp(f.PeriodIndex, 0, 2))];
      condition = TwoDigits(f.Hour) + L":" + TwoDigits(f.Minute) + L":" + std::wstring(period) + L":" + f.PeriodItem;
      return true;
    }
    case TConditionEditorKind::Expression: {
      const std::wstring expression = UnicodeUpperCase(TrimText(f.Expression));
      std::wstring test = expression;
      // "YMDNN" has to come first: replacing "NN" before it would leave "YMD1", which is no longer
      // a name.
      for (const wchar_t* name : {L"YMDNN", L"YY", L"MM", L"DD", L"HH", L"NN", L"WW"}) test = Replaced(test, name, L"1");
      // Only a failed evaluation refuses; the value does not matter. "HH=12 AND NN=0" is tried as
      // "1=12 AND 1=0" and is accepted although it is not true.
      if (FEnzanKisan(test, true) == kNumberFailure) {
        refusal = Refusal(japanese, L"式がおかしいです", L"Equation is strange");
        return false;
      }
      condition = expression;
      return true;
    }
    case TConditionEditorKind::Once: {
      double date = 0;
      double time = 0;
      // A date or time that cannot be encoded gets the same refusal as a past one. The seconds are
      // 0 and equality is refused, so at 10:00 sharp the first time accepted is 10:01.
      if (!EncodeOleDate(f.Year, f.Month, f.Day, date) || !EncodeOleTime(f.OnceHour, f.OnceMinute, 0, time) ||
          date + time <= now) {
        refusal = Refusal(japanese, L"設定時刻は既に過ぎてます", L"Time has already passed");
        return false;
      }
      wchar_t day[16];
      // The fixed widths matter, as ReadConditionFields takes year, month and day by position.
      swprintf(day, 16, L"%04d%02d%02d", f.Year, f.Month, f.Day);
      condition = std::wstring(day) + L":" + TwoDigits(f.OnceHour) + L":" + TwoDigits(f.OnceMinute) +
                  std::wstring(OnceSuffix(japanese));
      return true;
    }
    case TConditionEditorKind::Window: {
      const std::wstring title = UnicodeUpperCase(TrimText(f.TitlePart));
      const std::wstring cls = UnicodeUpperCase(TrimText(f.ClassPart));
      if (title.empty() && cls.empty()) {
        refusal = Refusal(japanese, L"設定がありません", L"no setting");
        return false;
      }
      // The colons of the class are replaced so that the last colon stays the divider; the title
      // can keep its own.
      condition = L"win:" + title + L":" + ReplaceAllText(cls, L":", L"<#COLON>", false);
      return true;
    }
  }
  return true;
}

std::wstring PreviewExpressionText(const std::wstring& expression, bool japanese, double now) {
  if (expression.empty()) return {};
  const TDateParts today = SplitOleDate(now);
  double firstDay = 0;
  // Midnight of today, so the scan also passes the hours already gone; the comparison with `now`
  // below drops them.
  EncodeOleDate(today.year, today.month, today.day, firstDay);
  double day2000 = 0;
  EncodeOleDate(2000, 1, 1, day2000);
  std::wstring lines;
  int found = 0;
  for (int d = 0; d < kPreviewDays && found <= kMaxPreviewRuns; ++d) {
    const double day = firstDay + d;
    const TDateParts p = SplitOleDate(day);
    // Each name is replaced in the outermost loop where its value is fixed, which spares work for
    // every minute. "YY" becomes the full year, such as 2026.
    std::wstring dayText = Replaced(expression, L"YY", std::to_wstring(p.year));
    dayText = Replaced(std::move(dayText), L"MM", TwoDigits(p.month));
    dayText = Replaced(std::move(dayText), L"DD", TwoDigits(p.day));
    dayText = Replaced(std::move(dayText), L"WW", std::to_wstring(p.weekday));
    // Minutes from the start of 2000 to this midnight: 2000-01-02 00:05 has 1440 + 5 = 1445 as its
    // YMDNN. The day difference is a double and is rounded before the cast.
    const auto dayMinutes = static_cast<int64_t>(std::llround(day - day2000)) * 1440;
    for (int h = 0; h < 24 && found <= kMaxPreviewRuns; ++h) {
      const std::wstring hourText = Replaced(dayText, L"HH", TwoDigits(h));
      for (int m = 0; m < 60; ++m) {
        // Replaced before "NN" for the same reason as in BuildCondition.
        std::wstring text = Replaced(hourText, L"YMDNN", std::to_wstring(dayMinutes + h * 60 + m));
        text = Replaced(std::move(text), L"NN", TwoDigits(m));
        // The result must be exactly 1, and the minute must lie after `now`.
        if (FEnzanKisan(text, true) != 1 || day + (h * 60 + m) / 1440.0 <= now) continue;
        wchar_t entry[32];
        swprintf(entry, 32, L"%04d/%02d/%02d %02d:%02d", p.year, p.month, p.day, h, m);
        lines += L"\r\n";
        lines += entry;
        // The twelfth run adds the line that stands for further ones and lifts `found` to 13,
        // which ends the hour and day loops; the break ends only the minutes.
        if (++found == kMaxPreviewRuns) {
          lines += L"\r\n        :";
          ++found;
          break;
        }
      }
    }
  }
  const std::wstring title = japanese ? L"式による設定" : L"Expression";
  if (lines.empty()) return title + L"\r\n\r\n" + (japanese ? L"３ヶ月以内での実行は無し" : L"No execution within 3 month");
  return title + lines;
}

}  // namespace trova
