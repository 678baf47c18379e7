#include "kavassist/plan/target_text.h"

#include <cmath>

#include "kavassist/plan/coord_text.h"
#include "kavassist/plan/scenario_entry.h"
#include "kavassist/plan/text_edit.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::plan {
namespace {

constexpr wchar_t kStarChartDec[] = L"Dec (2000.0):";
constexpr wchar_t kObjectName[] = L"Object Name: ";

bool Holds(const std::wstring& text, const wchar_t* word) { return text.find(word) != std::wstring::npos; }

// The text up to and including the first `mark` and the number after it (single precision, as
// the star chart's seconds are held).
void SplitAtMark(const std::wstring& text, wchar_t mark, std::wstring* taken, float* number) {
  const size_t at = text.find(mark);
  *taken = at == std::wstring::npos ? L"" : text.substr(0, at + 1);
  *number = static_cast<float>(settings::LeadingNumber(at == std::wstring::npos ? text : text.substr(at + 1)));
}

std::wstring WithoutBlanks(std::wstring text) {
  RemoveAll(text, L" ");
  return text;
}

std::wstring DeclinationText(std::wstring text) {
  ReplaceAll(text, L"\u00B0", L"\xFF9F");
  return WithoutBlanks(text);
}

}  // namespace

bool IsTargetText(const std::wstring& text) { return Holds(text, kJ2000); }
bool IsStarChartText(const std::wstring& text) { return Holds(text, kStarChartRa); }

std::optional<std::wstring> CoordinateTextOf(const std::vector<std::wstring>& lines) {
  for (std::wstring line : lines) {
    if (!Holds(line, kJ2000)) continue;
    RemoveAll(line, kJ2000);
    // The words go in this order, as long as the line holds them.
    for (const wchar_t* word : {L"赤経 ", L"赤緯 "}) {
      if (!Holds(line, word)) break;
      RemoveAll(line, word);
    }
    ReplaceAll(line, L"  ", L" ");
    ReplaceAll(line, L" ", L",");
    return line;
  }
  return std::nullopt;
}

std::optional<TargetRow> RowFromTargetText(const std::wstring& text) {
  const std::vector<std::wstring> lines = SplitCrLf(text);
  std::optional<std::wstring> raDec = CoordinateTextOf(lines);
  if (!raDec) return std::nullopt;
  // An entry ends its last line, so that "//Camera//" and "//Telescope//" stand on lines of their own.
  return TargetRow{lines[0], std::move(*raDec), WithFinalLineBreak(text)};
}

namespace {

// Where a star-chart text gives its position: the right ascension up to its "m" and the seconds
// after it (when a line gave them before), and the first declination line without its label.
struct StarChartPosition {
  bool hasRa = false;
  std::wstring raTaken;
  float raSeconds = 0;
  std::wstring decLine;
};

std::optional<StarChartPosition> FindStarChartPosition(const std::vector<std::wstring>& lines) {
  StarChartPosition p;
  for (const std::wstring& line : lines) {
    std::wstring text = line;
    if (Holds(text, kStarChartRa)) {
      RemoveAll(text, kStarChartRa);
      SplitAtMark(text, L'm', &p.raTaken, &p.raSeconds);
      p.hasRa = true;
    }
    if (!Holds(text, kStarChartDec)) continue;
    RemoveAll(text, kStarChartDec);
    p.decLine = std::move(text);
    return p;
  }
  return std::nullopt;
}

}  // namespace

std::optional<TargetRow> RowFromStarChart(const std::vector<std::wstring>& lines) {
  const std::optional<StarChartPosition> p = FindStarChartPosition(lines);
  if (!p) return std::nullopt;
  const std::wstring ra = p->hasRa ? WithoutBlanks(p->raTaken + Pad00_0(p->raSeconds) + L"s") : L"";
  std::wstring taken;
  float seconds = 0;
  SplitAtMark(p->decLine, L'\'', &taken, &seconds);
  const std::wstring dec = DeclinationText(taken + Pad00_0(seconds) + L"\"");

  TargetRow row;
  row.name = lines[0];
  RemoveAll(row.name, kObjectName);
  row.raDec = ra + L"," + dec;
  bool magnitude = false;
  for (size_t k = 0; k < lines.size() && !magnitude; ++k) {
    row.entry += (k == 0 ? row.name : lines[k]) + kCrLf;
    magnitude = Holds(lines[k], L"Magnitude:");
  }
  if (magnitude) row.entry += L"赤経 " + ra + L" 赤緯 " + dec + L" " + kJ2000 + kCrLf;
  return row;
}

std::optional<std::wstring> CornerFromStarChart(const std::vector<std::wstring>& lines) {
  const std::optional<StarChartPosition> p = FindStarChartPosition(lines);
  if (!p) return std::nullopt;
  const std::wstring corner = p->hasRa ? p->raTaken + Padded(p->raSeconds, 2) + L"s," : L"";
  std::wstring taken;
  float seconds = 0;
  SplitAtMark(corner + p->decLine, L'\'', &taken, &seconds);
  return DeclinationText(taken + Padded(seconds, 2) + L"\"");
}

}  // namespace kav::plan
