// Cutting, quoting and replacing cells: the tables of the quote modes and the trim.
#include "trova/builtins/file_cells.h"

#include <gtest/gtest.h>

#include "trova/interp/core/file_hoji.h"

namespace trova {
namespace {

// Blanks inside the text have to survive, and a TAB stops the trimming, since it can be a cell
// delimiter.
TEST(FileCells, TrimKeepsTabsAndDropsOtherBlanks) {
  const struct {
    const wchar_t* text;
    const wchar_t* trimmed;
  } rows[] = {
      {L"  a b  ", L"a b"}, {L"\ta\t", L"\ta\t"}, {L" \r\n\x01x\x1f ", L"x"}, {L" \t ", L"\t"}, {L"   ", L""}, {L"", L""},
  };
  for (const auto& r : rows) EXPECT_EQ(TrimKeepTabs(r.text), r.trimmed) << r.text;
}

// The expected type matters as much as the text: AStr marks a value recognised as a number text,
// UStr an ordinary text.
TEST(FileCells, QuoteModesAndNumberTexts) {
  const struct {
    const wchar_t* cell;
    // The last row uses mode 1, which has no constant, to show a mode other than strip and CSV
    // leaving the quotes on.
    int64_t mode;
    const wchar_t* text;
    VType type;
  } rows[] = {
      {L"\"b,c\"", kQuotesStrip, L"b,c", VType::UStr},
      {L"\"12\"", kQuotesStrip, L"12", VType::UStr},  // quotes taken off: never a number
      {L"12", kQuotesStrip, L"12", VType::AStr},
      {L"-1.5E3", kQuotesStrip, L"-1.5E3", VType::AStr},
      {L"$FF", kQuotesStrip, L"$FF", VType::AStr},
      {L" 12 ", kQuotesStrip, L" 12 ", VType::UStr},  // a whole line keeps its blanks: no number
      {L"\"a\"b\"", kQuotesStrip, L"\"a\"b\"", VType::UStr},  // a quote inside: as cut
      {L"\"", kQuotesStrip, L"\"", VType::UStr},
      {L"\"say \"\"hi\"\"\"", kQuotesCsv, L"say \"hi\"", VType::UStr},
      {L"\"12\"", kQuotesCsv, L"12", VType::AStr},
      {L"\"open \"\"x", kQuotesCsv, L"\"open \"x", VType::UStr},  // no closing quote: only "" folds
      {L"\"b", kQuotesIgnore, L"\"b", VType::UStr},
      {L"\"12\"", 1, L"\"12\"", VType::UStr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.cell);
    const Value v = CellValue(r.cell, r.mode);
    // A wrong type ends the test here, so the accessor chosen below fits the value.
    ASSERT_EQ(v.type(), r.type);
    // A number text is plain ASCII, so widening it byte by byte gives the characters to compare.
    if (v.isAnsi()) EXPECT_EQ(std::wstring(v.bytes().begin(), v.bytes().end()), r.text);
    else EXPECT_EQ(v.wide(), r.text);
  }
}

// Cells before the replaced one are copied with their blanks, and columns the line lacks are
// filled up with delimiters.
TEST(FileCells, ReplaceKeepsTheOtherCellsAsTheyStand) {
  const struct {
    const wchar_t* line;
    int64_t column;
    const wchar_t* value;
    int64_t mode;
    const wchar_t* result;
  } rows[] = {
      {L"a,b,c", 2, L"x", 0, L"a,x,c"},
      {L",b", 2, L"x", 0, L",x"},
      {L"", 3, L"x", 0, L",,x"},
      {L"a", 1, L"x", 0, L"x"},
      {L" a , b , c ", 2, L"x", 0, L" a ,x, c "},
      {L"\"a,b\",c", 2, L"x", 0, L"\"a,b\",x"},
      {L"\"a,b\",c", 2, L"x", kQuotesIgnore, L"\"a,x,c"},
      {L"a,b,  ", 2, L"x", 0, L"a,x"},  // a blank rest is dropped
      {L"a,b", 1, L"say \"hi\"", kQuotesCsv, L"\"say \"\"hi\"\"\",b"},
      {L"a,b", 1, L"say \"hi\"", 0, L"say \"hi\",b"},
  };
  for (const auto& r : rows) EXPECT_EQ(ReplaceCell(r.line, r.column, r.value, r.mode, L','), r.result) << r.line;
  // With TAB as the delimiter a comma is an ordinary character, so b,c is one cell and is replaced
  // whole.
  EXPECT_EQ(ReplaceCell(L"a\tb,c\td", 2, L"x", 0, L'\t'), L"a\tx\td");
}

// The order of the reads matters, as each one finds the cache that the one before left behind.
TEST(FileCells, CellsReadLeftToRightContinueFromTheCache) {
  TFileHoji slot;
  slot.FileName = L";";
  slot.Lines = {L"a, b ,\"c,d\",e", L"x,y"};
  EXPECT_EQ(ReadCell(slot, 1, 1, 0).wide(), L"a");
  EXPECT_EQ(slot.CachedColumn, 1);
  EXPECT_EQ(slot.CachedRest, L" b ,\"c,d\",e");
  // Passes column 2 by cutting two cells from the cached rest; the comma inside the quotes does
  // not end the cell.
  EXPECT_EQ(ReadCell(slot, 1, 3, 0).wide(), L"c,d");
  EXPECT_EQ(slot.CachedRest, L"e");
  // The cache stands at column 3, so this read cuts from the start of the line and leaves the
  // cache at column 2, from where column 4 is two cuts away.
  EXPECT_EQ(ReadCell(slot, 1, 2, 0).wide(), L"b") << "a column left of the cache starts again";
  EXPECT_EQ(ReadCell(slot, 1, 4, 0).wide(), L"e");
  EXPECT_EQ(ReadCell(slot, 1, 5, 0).wide(), L"");
  EXPECT_EQ(ReadCell(slot, 2, 2, 0).wide(), L"y") << "another row starts again";
  EXPECT_EQ(slot.CachedRow, 2);
}

}  // namespace
}  // namespace trova
