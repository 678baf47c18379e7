// The program's own daily imaging log read back as a plan: one target per run of rows at the
// same position, one condition line per logged series.
#include <optional>

#include "kavassist/plan/condition_line.h"
#include "kavassist/plan/coord_text.h"
#include "kavassist/plan/foreign_lists.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::plan {
namespace {

constexpr size_t kLogFields = 12;

struct Position {
  std::wstring ra, dec;
};

// The logged position in any of its forms: (HH:MM:SS±DD:MM:SS), HHhMMmSS.Ss±DDdMMmSSs and
// HHhMMmSSs±DDdMMmSSs; read by its numbers.
std::optional<Position> LoggedPosition(const std::wstring& field) {
  const size_t sign = field.find_first_of(L"+-", 1);
  if (sign == std::wstring::npos) return std::nullopt;
  const std::vector<TextNumber> ra = NumbersIn(field.substr(0, sign));
  const std::vector<TextNumber> dec = NumbersIn(field.substr(sign + 1));
  if (ra.size() != 3 || dec.size() != 3) return std::nullopt;
  return Position{Padded(ra[0].value, 2) + L"h" + Padded(ra[1].value, 2) + L"m" + Pad00_0(ra[2].value) + L"s",
                  field.substr(sign, 1) + Padded(dec[0].value, 2) + L"\xFF9F" + Padded(dec[1].value, 2) + L"'" +
                      Pad00_0(dec[2].value) + L"\""};
}

std::wstring FileExtension(const std::wstring& name) {
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? L"" : name.substr(dot + 1);
}

struct Row {
  std::vector<std::wstring> fields;
  Position position;
};

}  // namespace

ForeignRead ReadImagingLog(const std::wstring& text) {
  ForeignRead read;
  std::vector<Row> rows;
  std::optional<std::wstring> extension;
  int skipped = 0;
  for (const std::wstring& line : ForeignLines(text)) {
    if (line.empty()) continue;
    std::vector<std::wstring> fields = SplitFields(line);
    if (fields.size() < 3) {
      ++skipped;
      continue;
    }
    // Only rows naming an image of the first row's type (not "--------", not another type).
    const std::wstring type = FileExtension(fields[2]);
    if (!extension) extension = type;
    if (type != *extension) continue;
    const std::optional<Position> position = fields.size() >= kLogFields ? LoggedPosition(fields[4]) : std::nullopt;
    if (!position) {
      ++skipped;
      continue;
    }
    rows.push_back({std::move(fields), *position});
  }

  for (size_t i = 0; i < rows.size();) {
    const Row& first = rows[i];
    std::vector<std::wstring> conditions;
    for (;;) {
      const std::vector<std::wstring>& f = rows[i].fields;
      std::wstring condition = f[6];
      for (size_t k = 7; k < kLogFields; ++k) condition += L"," + f[k];
      conditions.push_back(condition);
      // The other exposures of the same series follow it; a count below 1 counts as 1.
      const long count = static_cast<long>(settings::LeadingNumber(Mid(f[11], 4, 2)));
      i += count < 1 ? 1 : static_cast<size_t>(count);
      if (i >= rows.size() || rows[i].fields[4] != first.fields[4]) break;
    }
    read.items.push_back(TargetItem(ForeignTargetText(first.fields[3], first.position.ra, first.position.dec, conditions)));
  }
  if (skipped > 0) read.items.push_back(SkippedRowsMessage(skipped));
  return read;
}

}  // namespace kav::plan
