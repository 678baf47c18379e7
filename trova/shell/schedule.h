// The schedule: its rows as the settings file's section SCHEDULE keeps them (S, M and P
// of each row, the options WakeUp and Sound), the name tables of both display languages
// and the fixed condition words.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trova {

inline constexpr wchar_t kScheduleSection[] = L"SCHEDULE";
inline constexpr int32_t kMinScheduleCount = 40;
inline constexpr int32_t kMaxScheduleCount = 400;

// Interval, period and weekday names of one display language.
struct TScheduleNames {
  std::array<std::wstring_view, 16> Intervals;
  std::array<std::wstring_view, 3> Periods;   // Day, Week, Month
  std::array<std::wstring_view, 7> Weekdays;  // Sunday first
};
const TScheduleNames& ScheduleNamesFor(bool japanese);

// The conditions of both languages the scheduler recognises whatever the display.
bool IsStartCondition(std::wstring_view condition);
bool IsExpiredCondition(std::wstring_view condition);
bool IsWindowCondition(std::wstring_view condition);
bool IsOnceCondition(std::wstring_view condition);
std::wstring_view StartConditionText(bool japanese);
std::wstring_view ExpiredConditionText(bool japanese);
std::wstring_view OnceSuffix(bool japanese);  // ":ONESHOT" or ":一回"
// How a row's button shows the condition: "<#COLON>" as ":", "None" when empty.
std::wstring ConditionCaption(std::wstring_view condition, bool japanese);

// SCHEDULE/MaxNumber as the row count: truncated and kept within 40..400; empty or no
// number gives 40.
int32_t ScheduleCountFromSetting(const std::wstring& value);

struct TScheduleRow {
  std::wstring Script;     // S: command text
  std::wstring Condition;  // M: condition text as stored
  bool Separate = false;   // P "1": a script runs in a separate process
};

struct TScheduleFile {
  bool WakeUp = false;
  bool Sound = false;
  std::vector<TScheduleRow> Rows;
};

// `file` empty: the program's settings file. One reading of the file.
TScheduleFile ReadSchedule(int32_t count, const std::wstring& file = {});
// The options and every row in one rewrite: a row with neither command nor condition
// loses its three keys.
void WriteSchedule(const TScheduleFile& schedule, const std::wstring& file = {});
// M of row `row` (from 0), as a once-row that ran is marked.
void WriteScheduleCondition(int32_t row, const std::wstring& condition, const std::wstring& file = {});

}  // namespace trova
