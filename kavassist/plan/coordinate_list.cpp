// "//KAVassist@02//": names with coordinate texts, each with an optional exposure.
#include <cwctype>

#include "kavassist/plan/coord_text.h"
#include "kavassist/plan/foreign_lists.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::plan {

ForeignRead ReadCoordinateList(const std::wstring& text) {
  ForeignRead read;
  const std::vector<std::wstring> lines = ForeignLines(text);
  // Lives outside the loop, so a row without a third field takes the exposure of the last row that
  // had one.
  double exposure = 0;
  int skipped = 0;
  // Starts at 1 because the first line is the list's mark.
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::wstring line = TrimBlanks(lines[i]);
    if (line.empty()) continue;
    const std::vector<std::wstring> fields = SplitFields(line);
    // Read before the row is judged, so even a "//" row or one with bad coordinates sets the
    // exposure for the rows after it.
    if (fields.size() > 2) exposure = settings::LeadingNumber(fields[2]);
    std::wstring name = TrimBlanks(fields[0]);
    for (wchar_t& c : name) c = static_cast<wchar_t>(towlower(c));
    // Rows whose name starts with "//" are passed over without being counted as skipped.
    if (name.compare(0, 2, L"//") == 0) continue;
    if (fields.size() < 2) {
      ++skipped;
      continue;
    }
    // The parser edits its text in place; the copy keeps the field as written for the message.
    std::wstring coordinates = fields[1];
    int32_t rasec = 0, decsec = 0;
    if (!strRadecToRadecSec(coordinates, &rasec, &decsec)) {
      read.items.push_back(MessageItem(fields[1] + L"は、座標フォーマットが不適切です。\r無視して続行します",
                            L"座標フォーマットエラー"));
      continue;
    }
    read.items.push_back(TargetItem(ForeignTargetText(name, RaDisp(rasec), DecDisp(decsec),
                                            {ForeignConditionLine(ExposureText(exposure))})));
  }
  if (skipped > 0) read.items.push_back(SkippedRowsMessage(skipped));
  return read;
}

}  // namespace kav::plan
