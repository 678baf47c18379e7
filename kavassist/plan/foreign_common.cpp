// What the foreign-list readers share: lines, fields, exposure texts and target texts.
#include <cmath>

#include "kavassist/plan/coord_text.h"
#include "kavassist/plan/foreign_lists.h"
#include "kavassist/plan/scenario_entry.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::plan {

std::vector<std::wstring> ForeignLines(const std::wstring& text) {
  std::vector<std::wstring> lines = SplitCrLf(text);
  // A closing line break leaves one empty piece after the split, which is no line. Just that one
  // is dropped; earlier empty lines stay for the reader to judge.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::vector<std::wstring> SplitFields(const std::wstring& line) { return settings::SplitText(line, L','); }

// Trims only the plain blank; tabs and full-width blanks stay.
std::wstring TrimBlanks(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

std::wstring ExposureText(double seconds) {
  // Rounding comes before the split, so the parts carry properly: 59.6 gives 60 and shows as
  // 00:01:00. 86461 leaves 61, shown as 00:01:01.
  long s = static_cast<long>(std::nearbyint(seconds)) % 86400;
  // The remainder of a negative number is negative or zero in C++; -1 becomes 86399, shown as
  // 23:59:59.
  if (s < 0) s += 86400;
  return Padded(s / 3600, 2) + L":" + Padded((s / 60) % 60, 2) + L":" + Padded(s % 60, 2);
}

std::wstring ForeignConditionLine(const std::wstring& exposure, bool unset) {
  return std::wstring(unset ? L"FL=-1,BN=-1,DF=-1,FF=-1," : L"FL=0,BN=0,DF=0,FF=0,") + L"EX=" + exposure +
         L",IT=01/000,IN=0000";
}

std::wstring ForeignTargetText(const std::wstring& name, const std::wstring& ra, const std::wstring& dec,
                               const std::vector<std::wstring>& conditions) {
  std::wstring text = name + kCrLf + L"赤経 " + ra + L" 赤緯 " + dec + L" (J2000)" + kCrLf + kCameraLine;
  // Each condition line gets its own line break, the last one included.
  for (const std::wstring& line : conditions) text += line + kCrLf;
  return text;
}

ForeignItem SkippedRowsMessage(int rows) {
  return MessageItem(L"項目の足りない行または読めない行を " + std::to_wstring(rows) + L" 行読み飛ばしました。",
                     L"フォーマットエラー");
}

}  // namespace kav::plan
