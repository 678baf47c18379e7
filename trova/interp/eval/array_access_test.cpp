/*
 * Checks how array references turn into blocks and lists, using tables of inputs run against
 * variables in the fixture's scope. The tests declare their arrays with the interpreter's own
 * declaration and assignment routines, then compare positions, texts and the last error message. A
 * stored range is also used after a redimension, to show that it is worked out again.
 */
#include "trova/interp/eval/array_access.h"

#include "trova/interp/base/script_raise.h"
#include "trova/interp/core/builtin_args_record.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/interp_test_support.h"
#include "trova/interp/eval/variables.h"

namespace trova::testing {
namespace {

class ArrayAccessTest : public InterpTest {
 protected:
  void Run(const std::wstring& dim) { ExecDim(*s, dim, scope); }
  void Set(const std::wstring& target, const Value& v) { PutValue(*s, target, v, false, false, scope); }
  // A two-dimensional variant array [0..1][0..2] holding "r0c0" ...
  Value Grid() {
    // ArrayDim takes the lower bound and then the number of elements, so this is 2 rows of 3, and
    // item r * 3 + c is column c of row r.
    Value grid = Value::NewArray(VType::Variant, {ArrayDim{0, 2}, ArrayDim{0, 3}});
    ArrayData& a = grid.mutableArray();
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c)
        a.items[size_t(r * 3 + c)] = Value::Str(L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c));
    return grid;
  }
  std::vector<std::wstring> Expand(std::vector<std::wstring> texts, bool keepEmpty) {
    TBuiltinArgs args;
    args.Count = static_cast<int32_t>(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) args.Arg[i].Text = texts[i];
    // Starts with an entry so that a missing clear in ExpandArgsToList would show up in the
    // result.
    std::vector<std::wstring> list{L"stale"};
    // An error left by an earlier row would otherwise be taken for this one's.
    ResetErrors();
    ExpandArgsToList(*s, list, args, 0, args.Count, keepEmpty, scope);
    return list;
  }
};

TEST_F(ArrayAccessTest, ResolveArrayRefGivesBlocksInsideTheBoundsOnly) {
  Run(L"A[2][3]");
  Run(L"V[4]");
  Run(L"X");
  // A bound of -1 declares an array without elements.
  Run(L"E[-1]");
  struct Row {
    const wchar_t* ref;
    bool isRange;
    size_t start, count;
  };
  // A has 3 * 4 = 12 elements, so A[2] starts at 2 * 4 = 8. An extra index is accepted only as 0,
  // which makes V[2][0] a block of one where V[2][1] is none; E is a range of length 0, not a
  // failure.
  const Row rows[] = {
      {L"A", true, 0, 12},       {L"A[1]", true, 4, 4},     {L"A[2]", true, 8, 4},
      {L"A[1][2]", false, 0, 0}, {L"A[-1]", false, 0, 0},   {L"A[3]", false, 0, 0},
      {L"A[7]", false, 0, 0},    {L"V", true, 0, 5},        {L"V[5]", false, 0, 0},
      {L"V[2][0]", true, 2, 1},  {L"V[2][1]", false, 0, 0}, {L"X", false, 0, 0},
      {L"X[0]", true, 0, 1},     {L"X[1]", false, 0, 0},    {L"E", true, 0, 0},
      {L"A[0].VALUE", false, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "reference " << std::string(row.ref, row.ref + wcslen(row.ref)));
    TArrayRange range;
    const int32_t vi = ResolveArrayRef(*s, row.ref, true, scope, range);
    EXPECT_EQ(vi >= 0, row.isRange);
    if (vi < 0) continue;
    EXPECT_EQ(range.Start, row.start);
    EXPECT_EQ(range.Count, row.count);
    EXPECT_EQ(RangeElements(range).size(), row.count);
  }
  // A range taken before the array shrank no longer reaches past it.
  TArrayRange row2;
  ASSERT_GE(ResolveArrayRef(*s, L"A[2]", true, scope, row2), 0);
  // Leaves 2 * 4 = 8 elements; the stored start of 8 would now lie at the end of the storage.
  Run(L"A[1][3]");
  EXPECT_TRUE(RangeElements(row2).empty());
  // A variable holding one two-dimensional variant array is read as a value instead.
  Set(L"G", Grid());
  TArrayRange grid;
  EXPECT_LT(ResolveArrayRef(*s, L"G", true, scope, grid), 0);
  EXPECT_LT(ResolveArrayRef(*s, L"G[1]", true, scope, grid), 0);
}

TEST_F(ArrayAccessTest, LookupArrayVarReportsAnUndefinedNameUnlessQuiet) {
  THensuFmt* owner = nullptr;
  EXPECT_LT(LookupArrayVar(*s, L"NOPE[1]", true, scope, owner), 0);
  EXPECT_EQ(s->LastErrorMessage, L"");
  ResetErrors();
  EXPECT_LT(LookupArrayVar(*s, L"NOPE[1]", false, scope, owner), 0);
  EXPECT_EQ(s->LastErrorMessage, L"It isn't defined: NOPE[1]");
  ResetErrors();
  Run(L"A[1]");
  EXPECT_GE(LookupArrayVar(*s, L"A[0]", false, scope, owner), 0);
  EXPECT_EQ(owner, &scope);
}

TEST_F(ArrayAccessTest, ExpandArgsToListTable) {
  Run(L"A[1]");
  Set(L"A[0]", Value::Str(L"x"));
  // This empty element shows up in the expected lists only where keepEmpty is set.
  Set(L"A[1]", Value::Str(L""));
  Run(L"T[1]");
  Set(L"T[0]", Value::Str(L"a<#TAB>b"));
  DeclareHashTables(*s, L"H", scope);
  Set(L"H[\"a\"]", Value::Str(L"one"));
  Set(L"H[\"b\"]", Value::Str(L"two"));
  Set(L"G", Grid());
  Set(L"N", Value(2.5));
  struct Row {
    std::vector<std::wstring> args;
    bool keepEmpty;
    std::vector<std::wstring> list;
  };
  const Row rows[] = {
      {{L"\"\"", L"A", L"\"y\""}, false, {L"x", L"y"}},
      {{L"\"\"", L"A", L"\"y\""}, true, {L"", L"x", L"", L"y"}},
      {{L"T"}, false, {L"a\tb"}},  // script array elements are decoded
      {{L"H"}, false, {L"one", L"two"}},
      {{L"\"p\" + \"q\"", L"N + 1"}, false, {L"pq", L"3.5"}},
      {{L"G"}, false, {L"r0c0", L"r0c1", L"r0c2", L"r1c0", L"r1c1", L"r1c2"}},
      {{L"G[1]"}, false, {L"r1c0", L"r1c1", L"r1c2"}},
      {{L"N"}, false, {L"2.5"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "row " << (&row - rows));
    EXPECT_EQ(Expand(row.args, row.keepEmpty), row.list);
    EXPECT_EQ(s->LastErrorMessage, L"");
  }
  // A row outside the array fails for the caller to report.
  EXPECT_THROW(Expand({L"G[5]"}, false), ScriptRaise);
}

}  // namespace
}  // namespace trova::testing
