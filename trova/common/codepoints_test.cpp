/*
 * Checks code point counting, cutting and conversion on text that mixes plain letters, a surrogate
 * pair and lone surrogates. One table drives CodePointRange and CopyCodePoints together, so the
 * positions and the copied text must agree for each row.
 */
#include "trova/common/codepoints.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace trova {
namespace {

// U+1F600 as a surrogate pair.
const std::wstring kSmile = L"\xD83D\xDE00";

TEST(CodePoints, LengthAndRanges) {
  EXPECT_EQ(CodePointLength(L""), 0);
  EXPECT_EQ(CodePointLength(kSmile), 1);
  EXPECT_EQ(CodePointLength(L"a" + kSmile + L"b"), 3);
  // The literal is split because "a" is a hexadecimal digit and would otherwise be read as part of
  // the escape.
  EXPECT_EQ(CodePointLength(L"\xD83D" L"a"), 2) << "a lone high surrogate counts";
  EXPECT_EQ(CodePointLength(L"\xDE00" L"a"), 1) << "a lone low surrogate does not";

  struct Row {
    std::wstring text;
    int start, count;
    CodeUnitRange range;
    std::wstring copy;
  };
  const std::wstring mixed = L"a" + kSmile + L"bc";  // units: a, hi, lo, b, c
  // The mixed text has four code points in five units, so start 5 lies past the end and expects
  // the empty range {6, 5, 0}.
  const Row rows[] = {
      {mixed, 1, 1, {1, 1, 1}, L"a"},
      {mixed, 2, 1, {2, 3, 2}, kSmile},
      {mixed, 2, 2, {2, 4, 3}, kSmile + L"b"},
      {mixed, 3, 10, {4, 5, 2}, L"bc"},
      {mixed, 5, 1, {6, 5, 0}, L""},
      {L"", 2, 3, {2, 4, 3}, L""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.start);
    const auto got = CodePointRange(r.text, r.start, r.count);
    EXPECT_EQ(got.first, r.range.first);
    EXPECT_EQ(got.last, r.range.last);
    EXPECT_EQ(got.count, r.range.count);
    EXPECT_EQ(CopyCodePoints(r.text, r.start, r.count), r.copy);
  }
  // A start below 1 copies nothing, although CodePointRange itself would move it up to 1.
  EXPECT_EQ(CopyCodePoints(mixed, 0, 2), L"");
  EXPECT_EQ(CopyCodePoints(mixed, -1, 2), L"");
}

TEST(CodePoints, Ucs4Arrays) {
  // The lone low surrogate leaves no entry in the array, so converting back cannot restore it.
  const auto ucs = TextToUCS4(L"a" + kSmile + L"\xDC00" L"b");
  EXPECT_EQ(ucs, (std::vector<uint32_t>{'a', 0x1F600, 'b', 0}));
  EXPECT_TRUE(TextToUCS4(L"").empty());
  EXPECT_EQ(UCS4ToText(ucs), L"a" + kSmile + L"b");
  EXPECT_EQ(UCS4ToText({0, 'a'}), L"");
  // Without a closing 0 the last element is text and must be kept.
  EXPECT_EQ(UCS4ToText({'x', 'y'}), L"xy");
  EXPECT_EQ(CodePointToText(0x1F600), kSmile);
  EXPECT_EQ(CodePointToText(0x41), L"A");
  EXPECT_EQ(FirstCodePoint(kSmile + L"x"), 0x1F600u);
  EXPECT_EQ(FirstCodePoint(L"Z"), uint32_t('Z'));
  EXPECT_THROW(FirstCodePoint(L""), std::out_of_range);
}

}  // namespace
}  // namespace trova
