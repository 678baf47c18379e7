// What the extraction dialog computes from a rectangle of sky between two corners: the
// catalogue objects inside it that pass the filter, and a grid of overlapping camera fields
// over it (a mosaic). Pure: the dialog reads the catalogue file and shows the results.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kavassist/plan/catalogue_record.h"

namespace kav::plan {

// One corner text "RA,Dec" (05h35m17s,-05ﾟ23'28"), read by character positions.
struct Corner {
  std::wstring raText;    // "hh mm.m", as the catalogue writes right ascension
  double raDegrees = 0;
  long decSeconds = 0;    // whole arc seconds
};
Corner ReadCorner(const std::wstring& text);

// The two corners ordered: right ascension by text (lower, upper), declination by value.
struct SkyRectangle {
  Corner lower, upper;
  long decLow = 0, decHigh = 0;
  bool wraps = false;  // the hour difference is more than 12: the rectangle runs through 0 h
};
SkyRectangle ReadRectangle(const std::wstring& first, const std::wstring& second);

// The catalogue, type and magnitude filter of the dialog's boxes.
struct CatalogueFilter {
  std::array<bool, 4> catalogues{};  // M, NGC, IC, UGC
  std::array<bool, 6> types{};       // Gb, OC, Pl, Nb, Gx, any other code
  bool magnitudeOn = false;
  float brightest = 0, faintest = 0;
};
bool PassesFilter(const CatalogueRecord& record, const CatalogueFilter& filter);
// The catalogue lines inside the rectangle (corners included), in catalogue order; through
// 0 h the lines up to 24 h first, then those from 0 h.
std::vector<CatalogueRecord> RecordsInRectangle(const std::vector<std::wstring>& lines,
                                                const SkyRectangle& rectangle);

// The count label: 該当件数： 12件.
std::wstring CountCaption(size_t count);

// The mosaic's inputs as the boxes give them (mm and %).
struct MosaicInputs {
  double sensorRa = 0, sensorDec = 0, focal = 0, overlapRa = 0, overlapDec = 0;
};
struct FieldAngles {
  double ra = 0, dec = 0;  // degrees; -1 when not computable
};
FieldAngles FieldAnglesOf(const MosaicInputs& inputs);
// 画角 64.6' × 43.1', or 画角 -------- unless both angles are above 0.
std::wstring FieldAngleCaption(const FieldAngles& angles);
// The tiles' sort entries in ascending text order: key, declination, "," and the coordinate line.
// None when a step along either axis is not above 0, or when the grid would exceed kMaxTiles.
inline constexpr long kMaxTiles = 99999;
std::vector<std::wstring> MosaicSortEntries(const SkyRectangle& rectangle, const MosaicInputs& inputs,
                                            const FieldAngles& angles);
// The tiles' target texts MS-001, MS-002, ... from the sorted entries.
std::vector<std::wstring> MosaicTargets(const std::vector<std::wstring>& sortedEntries);

}  // namespace kav::plan
