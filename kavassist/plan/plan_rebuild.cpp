/*
 * Works on plan entries purely as text and touches no window or list. An entry starts with its
 * name line, and its declination is found between "赤緯" and "(J2000)". The sort and offset
 * functions return lists of entries, which the callers pass to RebuildText to get one scenario
 * text for the plan reader. Renaming yields a single entry that goes back in place without a
 * rebuild.
 */
#include "kavassist/plan/plan_rebuild.h"

#include <cmath>

#include "kavassist/plan/condition_line.h"
#include "kavassist/plan/coord_text.h"
#include "kavassist/plan/scenario_file.h"
#include "kavassist/plan/text_edit.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::plan {
namespace {

using settings::LeadingNumber;

constexpr wchar_t kTelescope[] = L"//Telescope//\r\n";
constexpr wchar_t kRowSeparator[] = L"%%%%";
// A pole's declination in arc seconds, 324000.
constexpr long kPoleSeconds = 90L * 3600;

// Takes the first two characters, so the coordinate text must begin with two-digit hours.
double Hours(const std::wstring& row) { return LeadingNumber(row.substr(0, 2)); }

// Cuts at the first separator, whose four characters are the 4 added below; a row without one
// gives an empty entry.
std::wstring EntryOf(const std::wstring& row) {
  const size_t at = row.find(kRowSeparator);
  return at == std::wstring::npos ? L"" : row.substr(at + 4);
}

// A declination written as a sign, two-digit degrees, a degree mark, two-digit minutes, "'" and
// the seconds, with "赤緯" and "(J2000)" around it: arc seconds.
double DeclinationOf(std::wstring text) {
  RemoveAll(text, L"赤緯");
  RemoveAll(text, L"(J2000)");
  RemoveAll(text, L" ");
  ReplaceAll(text, L"\u00B0", L"\xFF9F");
  // Positions count from 1. "+22", mark, "00'52" gives 22 * 3600 + 0 * 60 + 52 = 79252.
  const double arc = LeadingNumber(Mid(text, 2, 2)) * 3600 + LeadingNumber(Mid(text, 5, 2)) * 60 +
                     LeadingNumber(Mid(text, 8));
  // The sign is read on its own because "-00" has the number 0, which would lose it.
  return Mid(text, 1, 1) == L"-" ? -arc : arc;
}

}  // namespace

// Nothing is added after an entry, so each must end with its own line break for the next separator
// to start a line.
std::wstring RebuildText(const std::vector<std::wstring>& entries, bool leadingSeparator) {
  std::wstring text = std::wstring(kScenarioMark) + L"\r\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0 || leadingSeparator) text += kTelescope;
    text += entries[i];
  }
  return text;
}

std::vector<std::wstring> RaSortedEntries(const std::vector<std::wstring>& sortedRows) {
  std::vector<std::wstring> entries;
  if (sortedRows.empty()) return entries;
  // Looks only at the first and last row, so the rows must come in ascending order. Hours 1, 3, 22
  // and 23 span 22 and become 22, 23, 1, 3.
  const bool wraps = Hours(sortedRows.back()) - Hours(sortedRows.front()) >= 13;
  if (!wraps) {
    for (const std::wstring& row : sortedRows) entries.push_back(EntryOf(row));
    return entries;
  }
  for (const std::wstring& row : sortedRows) {
    if (Hours(row) >= 12) entries.push_back(EntryOf(row));
  }
  for (const std::wstring& row : sortedRows) {
    if (Hours(row) < 12) entries.push_back(EntryOf(row));
  }
  return entries;
}

std::vector<std::wstring> OffsetCopies(const std::wstring& entry, int copies, int arcMinutes) {
  std::vector<std::wstring> result;
  const size_t decAt = entry.find(L"赤緯");
  const size_t j2000 = entry.find(L"(J2000)");
  if (decAt == std::wstring::npos || j2000 == std::wstring::npos || j2000 < decAt) return result;
  // The 7 is the length of "(J2000)", so the part includes it.
  const std::wstring part = entry.substr(decAt, j2000 + 7 - decAt);
  const double dec = DeclinationOf(part);
  const std::wstring name = FirstLine(entry);
  static const int kFactors[] = {1, -1, 2, -2, 3, -3};
  // Capped at 6, the number of factors, whatever count is asked for.
  for (int j = 1; j <= copies && j <= 6; ++j) {
    const double offset = dec + arcMinutes * 60.0 * kFactors[j - 1];
    // A copy exactly on a pole is kept. Skipping does not renumber: from +89 degrees 58 minutes
    // with 5', copy 1 would reach 324180 and drops out, and the next is still "(2)".
    if (std::fabs(offset) > kPoleSeconds) continue;
    std::wstring copy = name + L"(" + std::to_wstring(j) + L")" + AfterFirstLine(entry);
    ReplaceAll(copy, part, L"赤緯 " + DecDisp(settings::RoundEven(offset)) + L" (J2000)");
    result.push_back(std::move(copy));
  }
  return result;
}

std::wstring RenamedEntry(const std::wstring& entry, const std::wstring& name) {
  // AfterFirstLine keeps the break that ends the name line, so the name must come without one.
  return name + AfterFirstLine(entry);
}

}  // namespace kav::plan
