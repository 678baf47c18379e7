// Condition lines: the writer, the reader into ten values and the reading that shows a line.
#include "kavassist/plan/condition_line.h"

#include <gtest/gtest.h>

namespace kav::plan {
namespace {

// Only the filter is padded, so -1 appears as -01 there and as -1 in the other lists.
TEST(ConditionLine, BuildWritesSevenFields) {
  PanelState p;
  p.digits = {L"00", L"05", L"00", L"10", L"030"};
  EXPECT_EQ(L"FL=-01,BN=-1,DF=-1,FF=-1,EX=00:05:00,IT=10/030,IN=0000", BuildConditionLine(p));
  p.filter = 2;
  p.binning = 1;
  p.dark = 0;
  p.flat = 12;
  p.interrupts = {true, false, false, true};
  EXPECT_EQ(L"FL=02,BN=1,DF=0,FF=12,EX=00:05:00,IT=10/030,IN=1001", BuildConditionLine(p));
  // Two digits need no padding; position 0 means the line begins with the filter field.
  p.filter = 12;
  EXPECT_EQ(0u, BuildConditionLine(p).find(L"FL=12,"));
}

// Each array starts filled with 7, a number no line here contains, so a 7 in the expected values
// marks an element the parser left alone. The last element is 0 once any field has been read; only
// "X", which stops at once, leaves it at 7.
TEST(ConditionLine, ParseKeepsWhatTheLineLacks) {
  struct Case {
    const wchar_t* line;
    ConditionValues expected;
  } cases[] = {
      {L"FL=02,BN=0,DF=-1,FF=1,EX=01:05:30,IT=10/030,IN=1001", {2, 0, -1, 1, 1, 5, 30, 10, 30, 1001}},
      {L"FL=1,BN=0", {1, 0, 7, 7, 7, 7, 7, 7, 7, 0}},
      {L"FL=1,X,BN=2", {1, 7, 7, 7, 7, 7, 7, 7, 7, 0}},  // a field without "=" ends the reading
      {L"FL=00,BN=0,DF=0,FF=0,EX=00:01:30,IT=02/005,IN=0100,XX=1", {0, 0, 0, 0, 0, 1, 30, 2, 5, 0}},
      {L"FL=00,BN=0,DF=0,FF=0,EX=00:00:10,IT=01/000,IN=1x", {0, 0, 0, 0, 0, 0, 10, 1, 0, 0}},  // not whole: 0000
      {L"FL=2.5,BN=3.5", {2, 4, 7, 7, 7, 7, 7, 7, 7, 0}},  // halves to the even neighbour
      {L"X", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
  };
  for (const Case& c : cases) {
    ConditionValues v;
    // Refilled for each case, so no result carries over into the next.
    v.fill(7);
    ParseConditionLine(c.line, v);
    EXPECT_EQ(c.expected, v) << c.line;
  }
}

TEST(ConditionLine, ShownLineIgnoresBlanksAndSwitchesTheTogglesOff) {
  // The blanks around "=" and before the comma must vanish for "07" to read as 7.
  const ShownLine all = ReadShownLine(L"FL = 07 , BN=1,DF=-1,FF=0,EX=01:02:03,IT=05/120,IN=0110");
  EXPECT_EQ(7, *all.indexes[0]);
  EXPECT_EQ(-1, *all.indexes[2]);
  EXPECT_EQ(L"01", *all.digits[0]);
  EXPECT_EQ(L"03", *all.digits[2]);
  EXPECT_EQ(L"05", *all.digits[3]);
  EXPECT_EQ(L"120", *all.digits[4]);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((std::array<bool, 4>{false, true, true, false}), *all.interrupts);

  // The fields before a missing IN already set the toggles to off, so the optional holds a value
  // here.
  const ShownLine noIn = ReadShownLine(L"FL=1,BN=0,DF=0,FF=0,EX=00:01:00,IT=01/000");
  EXPECT_EQ((std::array<bool, 4>{}), *noIn.interrupts);
  const ShownLine empty = ReadShownLine(L"");
  EXPECT_FALSE(empty.interrupts);  // nothing read: the toggles stay
  EXPECT_FALSE(empty.indexes[0]);

  struct Range {
    long index;
    int rows, shown;
  } ranges[] = {{7, 5, -1}, {4, 5, 4}, {-1, 5, -1}, {-2, 5, -1}, {0, 5, 0}};
  // The cases surround the edges of a five-row list: row 4 is kept, 7 and -2 become -1.
  for (const Range& r : ranges) EXPECT_EQ(r.shown, ShownIndex(r.index, r.rows)) << r.index;
}

}  // namespace
}  // namespace kav::plan
