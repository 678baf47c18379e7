/*
 * Covers the text scanners that split arguments, indexes and member names, and then the index
 * functions built around them. The scanners are tested on plain strings, while index splitting
 * needs the fixture's script and scope because it evaluates the indexes. The rows centre on
 * separators inside quotes, parentheses and brackets, where a simple search would cut in the wrong
 * place.
 */
#include "trova/interp/base/test_support.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/interp_test_support.h"
#include "trova/interp/eval/variables.h"
#include "trova/interp/host/error_report.h"

namespace trova::testing {
namespace {

TEST(TextScanTest, CountTopLevelChar) {
  struct Row {
    const wchar_t* text;
    bool brackets;
    bool parens;
    int32_t count;
  };
  // The flags say which nesting hides a comma. The text F(1, 2), A[1, 2], 3 has four commas: two
  // are at top level, a third counts when brackets are ignored, and the fourth when parentheses
  // are ignored as well.
  const Row rows[] = {
      {L"", true, true, 0},
      {L"1, 2, 3", true, true, 2},
      {L"\"a,b\", c", true, true, 1},
      {L"F(1, 2), A[1, 2], 3", true, true, 2},
      {L"F(1, 2), A[1, 2], 3", false, false, 4},
      {L"F(1, 2), A[1, 2], 3", false, true, 3},
      {L"), 1", true, true, 1},  // a depth below 0 still counts as top level
  };
  for (const Row& row : rows)
    EXPECT_EQ(CountTopLevelChar(L',', row.text, row.brackets, row.parens), row.count) << row.text;
}

TEST(TextScanTest, FindTopLevel) {
  struct Row {
    const wchar_t* text;
    bool quotes, parens, brackets;
    size_t pos;
  };
  // Positions count from 0. In F(A.B).C the outer dot is at 6; without the parentheses flag the
  // inner one at 3 is found first.
  const Row rows[] = {
      {L"", true, true, true, kNotFound},
      {L"A.B", true, true, true, 1},
      {L"\"a.b\".C", true, true, true, 5},
      {L"\"a.b\".C", false, true, true, 2},
      {L"F(A.B).C", true, true, true, 6},
      {L"F(A.B).C", true, false, true, 3},
      {L"A[B.C]", true, true, false, 3},
      {L"A[B.C]", true, true, true, kNotFound},
      {L")A.B", true, true, true, 2},  // a depth below 0 still counts as top level
  };
  for (const Row& row : rows)
    EXPECT_EQ(FindTopLevel(row.text, L".", row.quotes, row.parens, row.brackets), row.pos) << row.text;
}

TEST(TextScanTest, CutTopLevelRespectsQuotesAndNesting) {
  // The calls below share this view and each continues where the last one stopped, so their order
  // matters.
  std::wstring_view rest = L"A[1, 2] = F(3, \"x,y\"), B";
  wchar_t delim = 0;
  // The commas inside the brackets are skipped, and the delimiter found belongs neither to the
  // piece nor to the rest. Blanks are kept, so callers trim the piece themselves.
  EXPECT_EQ(CutTopLevel(rest, L",=", delim), L"A[1, 2] ");
  EXPECT_EQ(delim, L'=');
  EXPECT_EQ(CutTopLevel(rest, L",", delim), L" F(3, \"x,y\")");
  EXPECT_EQ(delim, L',');
  EXPECT_EQ(CutTopLevel(rest, L",", delim), L" B");
  // Delimiter 0 tells the last piece from one that ended at a separator.
  EXPECT_EQ(delim, 0);
  EXPECT_TRUE(rest.empty());
}

TEST(TextScanTest, LastDotOutsideQuotesParenthesesAndBrackets) {
  const struct {
    const wchar_t* text;
    // Positions count from 1 here, unlike FindTopLevel, so that 0 can mean no dot: the last dot of
    // A.B.C is at 4.
    int32_t pos;
  } rows[] = {{L"A.B.C", 4}, {L"ABC", 0}, {L"A.B(\"x.y\")", 2}, {L"A.B(C.D)", 2},
              {L"A.B[C.D]", 2}, {L".X", 1}, {L"\"a.b\"", 0}, {L"", 0}};
  for (const auto& row : rows) EXPECT_EQ(LastDotPos(row.text), row.pos) << row.text;
}

using IndexSplitTest = InterpTest;

// A call after a dot gets brackets in place of its parentheses, while a free call such as F(2)
// keeps them even inside the arguments of a member.
TEST(TextScanTest, RewriteCallMembersIndexesCallResults) {
  const struct Row {
    const wchar_t* text;
    const wchar_t* rewritten;
    bool balanced;
  } rows[] = {
      {L"OBJ.ITEM(1).NAME", L"OBJ.ITEM[1].NAME", true},
      {L"A.B(F(2), \").\").C(3).D", L"A.B[F(2), \").\"].C[3].D", true},
      {L"F(1) + G(2)", L"F(1) + G(2)", true},
      {L"X(1).Y(", L"X(1).Y(", false},  // unbalanced: left as it was
      {L"P(\"a).b\")", L"P(\"a).b\")", true},  // quoted: no member
  };
  for (const Row& row : rows) {
    std::wstring text = row.text;
    // The return value tells whether the parentheses balance, not whether something was rewritten.
    EXPECT_EQ(RewriteCallMembers(text), row.balanced) << ToUtf8(row.text);
    EXPECT_EQ(text, row.rewritten) << ToUtf8(row.text);
  }
}

TEST_F(IndexSplitTest, HjgnbukaiEvaluatesIndexesToTexts) {
  ResetErrors();
  PutValue(*s, L"I", Value(2.0), false, false, scope);
  struct Row {
    const wchar_t* text;
    const wchar_t* name;
    std::vector<std::wstring> indexes;
  };
  // Indexes in one bracket pair and in several pairs give the same flat list. The undefined C[1]
  // sits in a row whose first text is the expected error message, not an index.
  const Row rows[] = {
      {L"A", L"A", {}},
      {L"A[1]", L"A", {L"1"}},
      {L"A[I + 1][2]", L"A", {L"3", L"2"}},
      {L"A[I, \"k\"]", L"A", {L"2", L"k"}},
      {L"B[C[1]][2]", L"B", {L"It isn't defined: C", L"2"}},
      {L"H[\"a][b\"]", L"H", {L"a][b"}},
      {L"X[]", L"X", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "row " << (&row - rows));
    ResetErrors();
    std::wstring text = row.text;
    std::vector<std::wstring> indexes;
    const int32_t n = hjgnbukai(*s, text, indexes, scope);
    EXPECT_EQ(text, row.name);
    EXPECT_EQ(n, static_cast<int32_t>(row.indexes.size()));
    // For such a row the count must still be 2, but the message is compared instead of the index
    // texts.
    if (n > 0 && row.indexes[0].rfind(L"It isn't", 0) == 0) {
      EXPECT_EQ(s->LastErrorMessage, row.indexes[0]);
      continue;
    }
    EXPECT_EQ(indexes, row.indexes);
  }
  std::vector<int32_t> ints;
  // An empty text becomes 0 and halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  IndexStrsToInts(4, {L"3", L"", L"2.5", L"3.5"}, ints);
  EXPECT_EQ(ints, (std::vector<int32_t>{3, 0, 2, 4}));
  // A text that is no number raises an error and does not count as 0.
  EXPECT_THROW(IndexStrsToInts(1, {L"x"}, ints), ScriptRaise);
  // More than 16 indexes are refused.
  std::wstring many = L"A[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]";
  std::vector<std::wstring> indexes;
  ResetErrors();
  EXPECT_EQ(hjgnbukai(*s, many, indexes, scope), 0);
  // rfind from position 0 is a prefix test, so the wording after the function's name is left open.
  EXPECT_EQ(s->LastErrorMessage.rfind(L"hjgnbukai:", 0), 0u);
}

}  // namespace
}  // namespace trova::testing
