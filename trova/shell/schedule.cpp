/*
 * Translates the schedule between its text form in the settings file and rows in memory, and holds
 * the condition words and name tables of both display languages. ReadSchedule loads the file once
 * and looks up each key in those lines. WriteSchedule collects its changes as a list of edits and
 * hands them over in one call, while WriteScheduleCondition touches a single key. Both directions
 * build key names with RowKey, so reader and writer agree on the numbering.
 */
#include "trova/shell/schedule.h"

#include "trova/common/ini.h"
#include "trova/common/numbers.h"
#include "trova/common/paths.h"
#include "trova/common/text_routines.h"
#include "trova/common/textfile.h"

namespace trova {

namespace {

const TScheduleNames kEnglishNames{
    {L"1min", L"2min", L"3min", L"4min", L"5min", L"10min", L"15min", L"20min", L"30min", L"1h",
     L"2h", L"3h", L"4h", L"6h", L"8h", L"12h"},
    {L"Day", L"Week", L"Month"},
    {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"}};

// Keeps the order of the English table, since the condition editor works with list indexes.
const TScheduleNames kJapaneseNames{
    {L"１分毎", L"２分毎", L"３分毎", L"４分毎", L"５分毎", L"１０分毎", L"１５分毎", L"２０分毎",
     L"３０分毎", L"１時間毎", L"２時間毎", L"３時間毎", L"４時間毎", L"６時間毎", L"８時間毎",
     L"１２時間毎"},
    {L"毎日", L"毎週", L"毎月"},
    {L"日", L"月", L"火", L"水", L"木", L"金", L"土"}};

constexpr std::wstring_view kColonMark = L"<#COLON>";

// Rows count from 0 in memory and from 1 in the file: row 0 has the keys S1, M1 and P1.
std::wstring RowKey(wchar_t letter, int32_t row) { return letter + std::to_wstring(row + 1); }

}  // namespace

const TScheduleNames& ScheduleNamesFor(bool japanese) { return japanese ? kJapaneseNames : kEnglishNames; }

bool IsStartCondition(std::wstring_view c) { return c == L"起動時" || c == L"STARTS"; }
bool IsExpiredCondition(std::wstring_view c) { return c == L"済み" || c == L"EXPIRY"; }
bool IsWindowCondition(std::wstring_view c) { return c.find(L"win:") != std::wstring_view::npos; }
// The mark may stand anywhere in the text, and either language's mark is accepted.
bool IsOnceCondition(std::wstring_view c) {
  return c.find(L":一回") != std::wstring_view::npos || c.find(L":ONESHOT") != std::wstring_view::npos;
}
std::wstring_view StartConditionText(bool japanese) { return japanese ? L"起動時" : L"STARTS"; }
std::wstring_view ExpiredConditionText(bool japanese) { return japanese ? L"済み" : L"EXPIRY"; }
std::wstring_view OnceSuffix(bool japanese) { return japanese ? L":一回" : L":ONESHOT"; }

std::wstring ConditionCaption(std::wstring_view condition, bool japanese) {
  if (condition.empty()) return japanese ? L"設定なし" : L"None";
  std::wstring caption(condition);
  // The search resumes just after the inserted colon: "a<#COLON>b" becomes "a:b".
  for (size_t at = caption.find(kColonMark); at != std::wstring::npos; at = caption.find(kColonMark, at + 1)) {
    caption.replace(at, kColonMark.size(), L":");
  }
  return caption;
}

int32_t ScheduleCountFromSetting(const std::wstring& value) {
  const double number = TrimToNumber(value);
  if (value.empty() || number == kNumberFailure) return kMinScheduleCount;
  // The limits are tested on the double, because converting a value beyond int32_t would be
  // undefined. So 12 gives 40, 57.9 gives 57 and 1000 gives 400.
  if (number < kMinScheduleCount) return kMinScheduleCount;
  if (number > kMaxScheduleCount) return kMaxScheduleCount;
  return static_cast<int32_t>(number);
}

TScheduleFile ReadSchedule(int32_t count, const std::wstring& file) {
  TScheduleFile schedule;
  // The rows exist before the file is read, so a missing or unreadable file still yields `count`
  // blank rows. A negative count yields none.
  schedule.Rows.resize(static_cast<size_t>(count < 0 ? 0 : count));
  TextLines lines;
  int32_t encoding = 0;
  const std::wstring path = GetIniPath(file);
  if (!FileExists(path) || LoadTextFile(path, lines, encoding)) return schedule;
  const auto read = [&lines](const std::wstring& key) {
    return StripQuotes(FindIniEntry(kScheduleSection, key, lines));
  };
  schedule.WakeUp = read(L"WakeUp") == L"1";
  schedule.Sound = read(L"Sound") == L"1";
  for (int32_t i = 0; i < count; ++i) {
    TScheduleRow& row = schedule.Rows[static_cast<size_t>(i)];
    row.Script = read(RowKey(L'S', i));
    row.Condition = read(RowKey(L'M', i));
    row.Separate = read(RowKey(L'P', i)) == L"1";
  }
  return schedule;
}

void WriteSchedule(const TScheduleFile& schedule, const std::wstring& file) {
  std::vector<TIniEdit> edits;
  // Three keys for each row and the two options.
  edits.reserve(schedule.Rows.size() * 3 + 2);
  edits.push_back({L"WakeUp", schedule.WakeUp ? L"1" : L"0", false});
  edits.push_back({L"Sound", schedule.Sound ? L"1" : L"0", false});
  for (size_t i = 0; i < schedule.Rows.size(); ++i) {
    const TScheduleRow& row = schedule.Rows[i];
    // A row with just one of the two texts keeps all three keys, the empty one included.
    const bool remove = row.Script.empty() && row.Condition.empty();
    const auto n = static_cast<int32_t>(i);
    edits.push_back({RowKey(L'S', n), row.Script, remove});
    edits.push_back({RowKey(L'M', n), row.Condition, remove});
    edits.push_back({RowKey(L'P', n), row.Separate ? L"1" : L"0", remove});
  }
  WriteIniEntries(kScheduleSection, edits, false, file);
}

void WriteScheduleCondition(int32_t row, const std::wstring& condition, const std::wstring& file) {
  WriteIniString(kScheduleSection, RowKey(L'M', row), condition, false, file);
}

}  // namespace trova
