// The texts the target intake recognises: program-made target texts (a line with "(J2000)")
// and the star chart's object copy texts ("RA (2000.0):", "Dec (2000.0):").
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kav::plan {

inline constexpr wchar_t kJ2000[] = L"(J2000)";
inline constexpr wchar_t kStarChartRa[] = L"RA (2000.0):";

// One row of the three target lists.
struct TargetRow {
  std::wstring name;   // JobList
  std::wstring raDec;  // RaDecList
  std::wstring entry;  // AllList
};

bool IsTargetText(const std::wstring& text);
bool IsStarChartText(const std::wstring& text);

// The coordinate text of the first line holding "(J2000)": its words removed and its blanks
// turned into "," (05h35m17.3s,-05ﾟ23'28.0",). None without such a line.
std::optional<std::wstring> CoordinateTextOf(const std::vector<std::wstring>& lines);
// A target text as one row: its first line, its coordinate text, the text itself (its last
// line ended by CR LF). None without a "(J2000)" line.
std::optional<TargetRow> RowFromTargetText(const std::wstring& text);
// A star-chart object text as one row: the name, the position with one decimal of seconds and
// the entry with its coordinate line. None without a declination line.
std::optional<TargetRow> RowFromStarChart(const std::vector<std::wstring>& lines);
// A star-chart object text as a rectangle corner with whole seconds (05h35m17s,+22ﾟ00'52").
std::optional<std::wstring> CornerFromStarChart(const std::vector<std::wstring>& lines);

}  // namespace kav::plan
