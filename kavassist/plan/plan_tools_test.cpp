// The plan tools' pure parts: the sky maths and the mosaic grid, the coordinate dialog's
// readers, and the texts the pop-up menu rebuilds the plan from.
#include <gtest/gtest.h>

#include "kavassist/plan/coordinate_entry.h"
#include "kavassist/plan/plan_rebuild.h"
#include "kavassist/plan/rectangle_plan.h"
#include "kavassist/plan/sky_math.h"

namespace kav::plan {
namespace {

// Sensor sides of 36 and 24 mm, focal length 1916 mm, 10 % overlap on both axes. The fields are
// about 1.0765 by 0.7177 degrees, so the largest steps are 90 % of that: 0.9688 degrees in right
// ascension and 0.6459 in declination. The tile counts expected below follow from these two steps.
const MosaicInputs kDesign{36.0, 24.0, 1916, 10, 10};

// Runs the whole chain from corner texts to named targets, so a wrong count or order may come from
// any of its four functions.
std::vector<std::wstring> Tiles(const wchar_t* first, const wchar_t* second, const MosaicInputs& inputs = kDesign) {
  return MosaicTargets(MosaicSortEntries(ReadRectangle(first, second), inputs, FieldAnglesOf(inputs)));
}

// The right ascension of a tile's target text ("赤経 05h35m24.0s ...") in seconds of time.
int TileRa(const std::wstring& tile) {
  // The label and its space are three characters, so the position found plus 3 is the first hour
  // digit. Minutes and seconds follow at offsets 3 and 6, and the tenths are left out.
  const size_t at = tile.find(L"赤経 ") + 3;
  return std::stoi(tile.substr(at, 2)) * 3600 + std::stoi(tile.substr(at + 3, 2)) * 60 + std::stoi(tile.substr(at + 6, 2));
}

TEST(SkyMath, FieldAnglesSeparationsAndRounding) {
  EXPECT_EQ(L"画角 64.6' \u00D7 43.1'", FieldAngleCaption(FieldAnglesOf(kDesign)));
  // A focal length of 0 yields -1 instead of a division by zero; the caption then shows dashes.
  EXPECT_EQ(-1, GakakuCal(36, 0));
  EXPECT_EQ(L"画角 --------", FieldAngleCaption(FieldAnglesOf({0, 24, 1916, 10, 10})));
  EXPECT_NEAR(90.0, RikakuCal(0, 0, 90, 0), 1e-9);
  EXPECT_NEAR(2.0, RikakuCal(0, 10, 0, 12), 1e-9);
  EXPECT_EQ(0.0, RikakuCal(33.3, 44.4, 33.3, 44.4));  // identical positions are 0 apart, not an error
  // Rounding goes away from zero on both sides, and whole numbers stay as they are. The mosaic
  // relies on this: 3.0 steps must not become 4, while 3.0001 must.
  const struct {
    double in, out;
  } rounding[] = {{3.2, 4}, {3.0, 3}, {-1.5, -2}, {0, 0}, {-3.0, -3}, {0.0001, 1}};
  for (const auto& r : rounding) EXPECT_EQ(r.out, Kiriage(r.in)) << r.in;
}

TEST(SkyMath, MosaicRowsColumnsAndNames) {
  // A 2.0 degree span: step 0.64591 degrees, n = 4, rows every 0.5 degrees; one column (same RA).
  const std::vector<std::wstring> rows = Tiles(L"05h00m00s,+00\xFF9F" L"00'00\"", L"05h00m00s,+02\xFF9F" L"00'00\"");
  // 2.0 / 0.6459 is 3.1, rounded up to 4 steps, and both ends get a row, which makes 5.
  ASSERT_EQ(5u, rows.size());
  const wchar_t* decs[] = {L"+00\xFF9F" L"00'00\"", L"+00\xFF9F" L"30'00\"", L"+01\xFF9F" L"00'00\"",
                           L"+01\xFF9F" L"30'00\"", L"+02\xFF9F" L"00'00\""};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(L"MS-00" + std::to_wstring(k + 1) + L"\r\n赤経 05h00m00.0s 赤緯 " + decs[k] + L" (J2000)\r\n", rows[k]);
  }

  // Corners at 23 h and 01 h on one declination: one row from 23 h eastwards through 0 h, the
  // tiles past 0 h last.
  const std::vector<std::wstring> wrap = Tiles(L"23h00m00s,+10\xFF9F" L"00'00\"", L"01h00m00s,+10\xFF9F" L"00'00\"");
  // The row is 29.53 degrees long at declination +10. Divided by 0.9688 that is 30.5, so 31 steps
  // and 32 tiles.
  ASSERT_GT(wrap.size(), 20u);
  EXPECT_EQ(23 * 3600, TileRa(wrap.front()));
  EXPECT_EQ(1 * 3600, TileRa(wrap.back()));
  int pastZero = 0;
  for (size_t i = 1; i < wrap.size(); ++i) {
    // Tiles past 0 h get a day added so that the times can be compared across midnight: 00h01m56s
    // counts as 86516, after 23h58m03s at 86283.
    const int before = TileRa(wrap[i - 1]) + (TileRa(wrap[i - 1]) < 12 * 3600 ? 86400 : 0);
    const int now = TileRa(wrap[i]) + (TileRa(wrap[i]) < 12 * 3600 ? 86400 : 0);
    EXPECT_LT(before, now) << i;
    if (TileRa(wrap[i]) < 12 * 3600) ++pastZero;
  }
  // Without a tile past 0 h the loop above would prove nothing about the wrap.
  EXPECT_GT(pastZero, 0);

  // An hour difference of exactly 12 does not wrap: the tiles lie between 6 h and 18 h.
  const SkyRectangle half = ReadRectangle(L"06h00m00s,+00\xFF9F" L"00'00\"", L"18h00m00s,+01\xFF9F" L"00'00\"");
  EXPECT_FALSE(half.wraps);
  for (const std::wstring& tile : Tiles(L"06h00m00s,+00\xFF9F" L"00'00\"", L"18h00m00s,+01\xFF9F" L"00'00\"")) {
    EXPECT_TRUE(TileRa(tile) >= 6 * 3600 && TileRa(tile) <= 18 * 3600) << tile;
  }

  // More than 999 tiles: four-digit names from MS-1000 on.
  const std::vector<std::wstring> many = Tiles(L"00h00m00s,+00\xFF9F" L"00'00\"", L"10h00m00s,+20\xFF9F" L"00'00\"");
  // Stops the test here if there are too few tiles, because the next lines index up to 999.
  ASSERT_GT(many.size(), 1000u);
  // Names count from 1, so index 998 holds number 999. A find result of 0 means that the text
  // starts with the name.
  EXPECT_EQ(0u, many[998].find(L"MS-999\r\n"));
  EXPECT_EQ(0u, many[999].find(L"MS-1000\r\n"));
}

TEST(SkyMath, MosaicWithoutAStepGivesNoTilesAndNeverHangs) {
  const wchar_t* a = L"05h00m00s,+00\xFF9F" L"00'00\"";
  const wchar_t* b = L"06h00m00s,+02\xFF9F" L"00'00\"";
  EXPECT_TRUE(Tiles(a, b, {36, 24, 1916, 10, 100}).empty());  // overlap 100 %
  EXPECT_TRUE(Tiles(a, b, {36, 0, 1916, 10, 10}).empty());    // sensor size 0
  EXPECT_TRUE(Tiles(a, b, {36, 24, 0, 10, 10}).empty());      // focal length 0
  EXPECT_TRUE(Tiles(a, b, {36, 24, 1916, 110, 10}).empty());  // overlap above 100 %
  // An overlap of 99.9999 % leaves a declination step of about 0.0000007 degrees, or some 2.8
  // million rows for 2 degrees. The row count alone must stop this before any loop starts.
  EXPECT_TRUE(Tiles(a, b, {36, 24, 1916, 99.9999, 99.9999}).empty());  // beyond the tile limit
  // Both corners on one declination: one row at the corner.
  const std::vector<std::wstring> row = Tiles(L"05h00m00s,-05\xFF9F" L"00'00\"", L"05h10m00s,-05\xFF9F" L"00'00\"");
  // 10 minutes of time are 2.5 degrees, narrowed to 2.49 at declination -5. Divided by 0.9688 that
  // is 2.57, rounded up to 3.
  ASSERT_EQ(4u, row.size());  // 2.49 degrees wide: three steps
  for (const std::wstring& tile : row) EXPECT_NE(std::wstring::npos, tile.find(L"赤緯 -05\xFF9F" L"00'00\""));
}

TEST(CoordinateEntry, TypedCoordinates) {
  // Missing digits count as zero and so do the letters of an untouched mask; spaces and the point
  // are skipped. Hours above 23, minutes of 60 and a sign are refused.
  const struct {
    const wchar_t* typed;
    const wchar_t* ra;  // null: invalid
  } ras[] = {{L"23595999", L"23h59m59.99s"}, {L"24", nullptr}, {L"1260", nullptr}, {L"-0500", nullptr},
             {L"05", L"05h00m00.00s"},       {L"0535173", L"05h35m17.30s"},  {L"hhmmssss", L"00h00m00.00s"},
             {L"05 35 17.3", L"05h35m17.30s"}};
  for (const auto& c : ras) {
    const std::optional<std::wstring> text = TypedRaText(c.typed);
    EXPECT_EQ(c.ra != nullptr, text.has_value()) << c.typed;
    // A failed EXPECT does not end the test, so both sides must be present before they are read.
    if (c.ra && text) {
      EXPECT_EQ(c.ra, *text) << c.typed;
    }
  }
  // The sign has to survive zero degrees, as in -0030. Exactly 90 is accepted, but one second
  // beyond it is not.
  const struct {
    const wchar_t* typed;
    const wchar_t* dec;
  } decs[] = {{L"-0030", L"-00d30'00.0\""},  {L"90", L"+90d00'00.0\""}, {L"9030", nullptr},
              {L"91", nullptr},              {L"-900001", nullptr},      {L"-052328", L"-05d23'28.0\""},
              {L"\x00B1" L"ddmmsss", L"+00d00'00.0\""}, {L"+1260", nullptr}};
  for (const auto& c : decs) {
    const std::optional<std::wstring> text = TypedDecText(c.typed);
    EXPECT_EQ(c.dec != nullptr, text.has_value()) << c.typed;
    if (c.dec && text) {
      EXPECT_EQ(c.dec, *text) << c.typed;
    }
  }
}

TEST(CoordinateEntry, DesignationsAndClipboardTexts) {
  // The number is padded to a width that depends on the catalogue: 3 digits for M, 4 for NGC and
  // IC, 5 for UGC. A word without a number or a number without a catalogue gives no key.
  const struct {
    const wchar_t* designation;
    const wchar_t* key;
  } keys[] = {{L"m42", L"M042"},       {L"NGC 224", L"NGC0224"}, {L"ic434", L"IC0434"}, {L"UGC 12", L"UGC00012"},
              {L"Messier 42", L"M042"}, {L"Orion", nullptr},      {L"42", nullptr},       {L"", nullptr}};
  for (const auto& k : keys) {
    const std::optional<std::wstring> key = CatalogueKeyOf(k.designation);
    EXPECT_EQ(k.key != nullptr, key.has_value()) << k.designation;
    if (k.key && key) {
      EXPECT_EQ(k.key, *key);
    }
  }
  // With several equals signs the name is the part next to the position, and text after the first
  // line is ignored.
  const std::optional<ClipboardPosition> two = ReadClipboardPosition(L"A = B = 05351730-0523280\r\nmore");
  ASSERT_TRUE(two);
  EXPECT_EQ(L"B", two->name);
  EXPECT_EQ(L"05351730", two->ra);
  EXPECT_EQ(L"-0523280", two->dec);
  EXPECT_EQ(L"M42", ReadClipboardPosition(L"M42 = 05351730+0523280")->name);
  // Refused in turn: no equals sign, no position, a letter among the digits, a wrong sign
  // character, no name, and a position that stands only on the second line.
  for (const wchar_t* other : {L"just a note", L"a = b", L"x = 0535173X-0523280", L"x = 05351730*0523280",
                               L"05351730-0523280", L"note\r\nM42 = 05351730-0523280"}) {
    EXPECT_FALSE(ReadClipboardPosition(other)) << other;
  }
}

const wchar_t kM42Entry[] = L"M42\r\n赤経 05h35m17.3s 赤緯 -05\xFF9F" L"23'28.0\" (J2000)\r\n//Camera//\r\nFL=00\r\n";

TEST(PlanRebuild, OffsetCopiesAndRenames) {
  // The first copy would lie 5' north at 90 degrees 03', beyond the pole, so it is dropped. The
  // second keeps its own number 2 and is not renumbered.
  const std::wstring pole = L"P\r\n赤経 01h00m00.0s 赤緯 +89\xFF9F" L"58'00\" (J2000)\r\n";
  EXPECT_EQ(std::vector<std::wstring>{L"P(2)\r\n赤経 01h00m00.0s 赤緯 +89\xFF9F" L"53'00\" (J2000)\r\n"},
            OffsetCopies(pole, 2, 5));

  // Odd copies go north and even ones south, and the distance grows by 9' after each pair: 9, 18,
  // 27.
  const std::vector<std::wstring> six = OffsetCopies(L"Z\r\n赤経 02h00m00.0s 赤緯 +00\xFF9F" L"00'00\" (J2000)\r\n", 6, 9);
  const wchar_t* offsets[] = {L"+00\xFF9F" L"09'00\"", L"-00\xFF9F" L"09'00\"", L"+00\xFF9F" L"18'00\"",
                              L"-00\xFF9F" L"18'00\"", L"+00\xFF9F" L"27'00\"", L"-00\xFF9F" L"27'00\""};
  ASSERT_EQ(6u, six.size());
  for (int j = 0; j < 6; ++j) {
    EXPECT_EQ(L"Z(" + std::to_wstring(j + 1) + L")\r\n赤経 02h00m00.0s 赤緯 " + offsets[j] + L" (J2000)\r\n", six[j]);
  }
  // The name line alone is numbered; the conditions come along.
  EXPECT_EQ(L"M42(1)\r\n赤経 05h35m17.3s 赤緯 -05\xFF9F" L"14'28\" (J2000)\r\n//Camera//\r\nFL=00\r\n",
            OffsetCopies(kM42Entry, 1, 9)[0]);
  EXPECT_TRUE(OffsetCopies(L"X\r\nno position\r\n", 3, 1).empty());

  // Only the name line is replaced; the same name within a later line stays.
  EXPECT_EQ(L"M1 (crab)\r\nnear M101 and M1\r\n", RenamedEntry(L"M1\r\nnear M101 and M1\r\n", L"M1 (crab)"));
  EXPECT_EQ(L"//KAVassistScriptFile//\r\n//Telescope//\r\nA\r\n//Telescope//\r\nB\r\n",
            RebuildText({L"A\r\n", L"B\r\n"}, true));
}

}  // namespace
}  // namespace kav::plan
