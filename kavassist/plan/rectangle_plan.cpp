/*
 * Turns two corner texts into an ordered rectangle of sky, then either picks the catalogue records
 * inside it or covers it with a grid of camera fields. For the mosaic, the field angles give the
 * largest allowed steps, the grid is built as sortable text entries, and MosaicTargets strips the
 * sort key and numbers them. Right ascension is compared as fixed-width text for the catalogue but
 * computed in degrees for the grid. A rectangle through 0 h needs its own branch in both uses. The
 * functions share no state; results pass only through arguments and return values.
 */
#include "kavassist/plan/rectangle_plan.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "kavassist/plan/condition_line.h"
#include "kavassist/plan/coord_text.h"
#include "kavassist/plan/sky_math.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::plan {
namespace {

using settings::LeadingNumber;

// Positions count from 1, so NumberAt(ra, 4, 2) reads the minutes of 05h35m24s.
double NumberAt(const std::wstring& text, size_t start, size_t count = std::wstring::npos) {
  return LeadingNumber(Mid(text, start, count));
}

bool Holds(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

// The separations carry rounding noise: a value a hair below a whole second is that second.
long DownToWhole(double value) { return static_cast<long>(std::floor(value + 1e-7)); }

// The width includes the decimal point and is filled with zeros: 0.5 with width 6 and 3 decimals
// gives 00.500.
std::wstring Fixed(double value, int width, int decimals) {
  wchar_t text[48];
  swprintf(text, 48, L"%0*.*f", width, decimals, value);
  return text;
}

}  // namespace

// For 05h35m24s the minutes become 35.4 and the degrees 20124 * 15 / 3600 = 83.85. Without a comma
// the declination is empty; text after a second comma is ignored.
Corner ReadCorner(const std::wstring& text) {
  const size_t comma = text.find(L',');
  const std::wstring ra = text.substr(0, comma);
  const std::wstring dec = comma == std::wstring::npos ? L"" : text.substr(comma + 1, text.find(L',', comma + 1) - comma - 1);
  const double hours = NumberAt(ra, 1, 2), minutes = NumberAt(ra, 4, 2), seconds = NumberAt(ra, 7);
  Corner c;
  c.raText = Padded(hours, 2) + L" " + Pad00_0((minutes * 60 + seconds) / 60);
  c.raDegrees = (hours * 3600 + minutes * 60 + seconds) * 15 / 3600;
  const long arc = settings::RoundEven(NumberAt(dec, 2, 2) * 3600 + NumberAt(dec, 5, 2) * 60 + NumberAt(dec, 8, 4));
  // The sign is read apart from the degrees, since a number read from -00 would lose it. -05 23 28
  // gives 18000 + 1380 + 28 = 19408, stored as -19408.
  c.decSeconds = Mid(dec, 1, 1) == L"-" ? -arc : arc;
  return c;
}

SkyRectangle ReadRectangle(const std::wstring& first, const std::wstring& second) {
  SkyRectangle r;
  r.lower = ReadCorner(first);
  r.upper = ReadCorner(second);
  if (r.upper.raText < r.lower.raText) std::swap(r.lower, r.upper);
  r.decLow = std::min(r.lower.decSeconds, r.upper.decSeconds);
  r.decHigh = std::max(r.lower.decSeconds, r.upper.decSeconds);
  // Only whole hours count. Corners at 23 h and 01 h are ordered as 01, 23; the difference of 22
  // marks the short way through 0 h.
  r.wraps = NumberAt(r.upper.raText, 1, 2) - NumberAt(r.lower.raText, 1, 2) > 12;
  return r;
}

bool PassesFilter(const CatalogueRecord& record, const CatalogueFilter& filter) {
  const wchar_t* catalogues[] = {L"M", L"NGC", L"IC", L"UGC"};
  bool catalogue = false;
  for (int i = 0; i < 4; ++i) catalogue = catalogue || (filter.catalogues[i] && Holds(record.name, catalogues[i]));
  if (!catalogue) return false;

  const wchar_t* types[] = {L"Gb", L"OC", L"Pl", L"Nb", L"Gx"};
  bool known = false, type = false;
  for (int i = 0; i < 5; ++i) {
    const bool is = Holds(record.type, types[i]);
    known = known || is;
    type = type || (filter.types[i] && is);
  }
  // The sixth box takes only records whose type holds none of the five listed codes.
  if (!type && !(filter.types[5] && !known)) return false;

  if (!filter.magnitudeOn) return true;
  // With the magnitude filter on, a record without a magnitude is left out.
  if (record.magnitude.find_first_not_of(L' ') == std::wstring::npos) return false;
  // Narrowed to the type of the limits. As a double, 8.4 would exceed a float limit of 8.4 and
  // miss its own bound.
  const float magnitude = static_cast<float>(LeadingNumber(record.magnitude));
  return filter.brightest <= magnitude && magnitude <= filter.faintest;
}

std::vector<CatalogueRecord> RecordsInRectangle(const std::vector<std::wstring>& lines,
                                                const SkyRectangle& rectangle) {
  std::vector<CatalogueRecord> records;
  auto pass = [&](auto takes) {
    for (const std::wstring& line : lines) {
      CatalogueRecord record = ReadCatalogueRecord(line);
      long arc = record.degrees * 3600L + record.decMinutes * 60L;
      // The sign is applied after the sum, so that -00 23 becomes -1380 and not +1380.
      if (record.sign == L'-') arc = -arc;
      if (takes(record.raText) && rectangle.decLow <= arc && arc <= rectangle.decHigh) {
        records.push_back(std::move(record));
      }
    }
  };
  const std::wstring& low = rectangle.lower.raText;
  const std::wstring& high = rectangle.upper.raText;
  // When wrapping, upper is the western corner before 0 h. Two passes over the lines put its side
  // first.
  if (rectangle.wraps) {
    pass([&](const std::wstring& ra) { return ra >= high; });
    pass([&](const std::wstring& ra) { return ra <= low; });
  } else {
    pass([&](const std::wstring& ra) { return low <= ra && ra <= high; });
  }
  return records;
}

std::wstring CountCaption(size_t count) {
  return L"該当件数：" + settings::NumberForm(static_cast<long>(count)) + L"件";
}

FieldAngles FieldAnglesOf(const MosaicInputs& inputs) {
  return {GakakuCal(inputs.sensorRa, inputs.focal), GakakuCal(inputs.sensorDec, inputs.focal)};
}

std::wstring FieldAngleCaption(const FieldAngles& angles) {
  if (!(angles.ra > 0 && angles.dec > 0)) return L"画角 --------";
  return L"画角 " + settings::DecimalForm(angles.ra * 60) + L"' \u00D7 " + settings::DecimalForm(angles.dec * 60) + L"'";
}

std::vector<std::wstring> MosaicSortEntries(const SkyRectangle& rectangle, const MosaicInputs& inputs,
                                            const FieldAngles& angles) {
  double ra0 = rectangle.lower.raDegrees, ra1 = rectangle.upper.raDegrees;
  if (rectangle.wraps) std::swap(ra0, ra1);  // from the corner before 0 h eastwards
  double diff = ra1 - ra0;
  // From 345 to 15 degrees the difference is -330, which becomes 30 eastwards.
  if (diff < 0) diff += 360;
  const double dec0 = rectangle.decLow / 3600.0, dec1 = rectangle.decHigh / 3600.0;
  const double span = RikakuCal(0, dec0, 0, dec1);
  const double stepDec = (100 - inputs.overlapDec) * angles.dec / 100;
  const double stepRa = (100 - inputs.overlapRa) * angles.ra / 100;
  // Written as "not above 0" so that a NaN step is caught too.
  if (!(stepDec > 0) || !(stepRa > 0) || span < 0) return {};
  // A span of 0 is one row (or column) at the corner; the counts are checked before the grid is built.
  const double rows = Kiriage(span / stepDec);
  if (rows + 1 > kMaxTiles) return {};
  const long n = static_cast<long>(rows);

  struct Row {
    double dec;
    long columns;
  };
  std::vector<Row> grid;
  double tiles = 0;
  for (long k = 0; k <= n; ++k) {
    const double decRow = n == 0 ? dec0 : dec0 + span / n * k;
    // The width is measured anew for each row, because the same right ascension range narrows
    // towards the poles and needs fewer columns there.
    const double width = RikakuCal(ra0, decRow, ra1, decRow);
    // A failed separation gives -1 columns: the row adds 0 tiles and the loop below skips it.
    const double columns = width < 0 ? -1 : Kiriage(width / stepRa);
    tiles += columns + 1;
    if (tiles > kMaxTiles) return {};
    grid.push_back({decRow, static_cast<long>(columns)});
  }

  std::vector<std::wstring> entries;
  entries.reserve(static_cast<size_t>(tiles));
  for (const Row& row : grid) {
    for (long j = 0; j <= row.columns; ++j) {
      double ra = row.columns == 0 ? ra0 : ra0 + diff / row.columns * j;
      if (ra >= 360) ra -= 360;
      // Tiles past 0 h sort after those before it: 0.484 becomes 360.484, behind 359.516.
      const double key = rectangle.wraps && ra < 180 ? ra + 360 : ra;
      // The zero-padded key makes text order follow right ascension first, then declination. One
      // degree is 240 seconds of time, so 75 degrees are 18000 s, or 05h00m00s.
      entries.push_back(Fixed(key, 7, 3) + (row.dec >= 0 ? L"+" : L"-") + Fixed(std::fabs(row.dec), 6, 3) + L"," +
                        L"赤経 " + RaDisp(static_cast<double>(DownToWhole(ra * 240))) + L" 赤緯 " +
                        DecDisp(DownToWhole(row.dec * 3600)) + L" (J2000)\r\n");
    }
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::vector<std::wstring> MosaicTargets(const std::vector<std::wstring>& sortedEntries) {
  std::vector<std::wstring> targets;
  targets.reserve(sortedEntries.size());
  long i = 0;
  for (const std::wstring& entry : sortedEntries) {
    // The first comma ends the sort key; what follows is the finished coordinate line.
    targets.push_back(L"MS-" + Padded(++i, 3) + L"\r\n" + entry.substr(entry.find(L',') + 1));
  }
  return targets;
}

}  // namespace kav::plan
