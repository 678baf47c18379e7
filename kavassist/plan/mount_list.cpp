// "$TEMMA": line pairs; the first line of a pair holds the position, the second the exposure.
#include "kavassist/plan/condition_line.h"
#include "kavassist/plan/coord_text.h"
#include "kavassist/plan/foreign_lists.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::plan {

// Turns each pair of lines into one target named by its pair number; a pair with fewer than three
// fields in either line is counted and reported in one message at the end.
ForeignRead ReadMountList(const std::wstring& text) {
  using settings::LeadingNumber;
  ForeignRead read;
  read.resetStartDigits = true;
  const std::vector<std::wstring> lines = ForeignLines(text);
  int skipped = 0;
  // pair advances for skipped pairs too, so names keep their place in the list: if the second pair
  // is skipped, S-001 is followed by S-003.
  for (size_t first = 0, pair = 1; first < lines.size(); first += 2, ++pair) {
    const std::vector<std::wstring> position = SplitFields(lines[first]);
    // An odd last line has no partner; its empty exposure makes it count as skipped.
    const std::vector<std::wstring> exposure =
        first + 1 < lines.size() ? SplitFields(lines[first + 1]) : std::vector<std::wstring>{};
    if (position.size() < 3 || exposure.size() < 3) {
      ++skipped;
      continue;
    }
    // The digit at place 7 is a tenth of a minute, hence times 6: a 4 becomes 24 seconds.
    const std::wstring ra = Mid(position[1], 1, 5) + L"m" + Pad00_0(LeadingNumber(Mid(position[1], 7, 1)) * 6) + L"s";
    const std::wstring dec = Mid(position[2], 1, 3) + L"\xFF9F" + Padded(LeadingNumber(Mid(position[2], 5, 2)), 2) +
                             L"'00.0\"";
    read.items.push_back(TargetItem(ForeignTargetText(L"S-" + Padded(static_cast<double>(pair), 3), ra, dec,
                                            {ForeignConditionLine(ExposureText(LeadingNumber(exposure[2])), true)})));
  }
  if (skipped > 0) read.items.push_back(SkippedRowsMessage(skipped));
  return read;
}

}  // namespace kav::plan
