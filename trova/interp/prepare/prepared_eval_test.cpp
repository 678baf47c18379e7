// Expressions evaluated against a script prepared from a file: the load-time
// declarations (CONST, PUBLIC, TEXTBLOCK, module-level DIM and HASHTBL, OPTION) are
// what the evaluator and the variable access read.
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/interp_test_support.h"
#include "trova/interp/eval/variables.h"
#include "trova/interp/load/reader.h"
#include "trova/interp/prepare/prepare.h"
#include "trova/interp/prepare/prepare_test_support.h"

namespace trova::testing {
namespace {

std::wstring ValuesFixture(const wchar_t* name) { return InterpTestDataDir() + L"\\values\\" + name; }

// Prepares the declarations fixture into the script of the base class before each test. A failed
// ASSERT in SetUp keeps the test body from running, so the tests can rely on a loaded script.
class PreparedEvalTest : public InterpTest {
 protected:
  void SetUp() override {
    TReadTqvFile reader;
    std::vector<std::wstring> lines;
    reader.creUscrptFil(lines, ValuesFixture(L"declarations.tqv"));
    ASSERT_EQ(reader.LoadError, L"");
    FReLoad(*s, lines);
    ASSERT_EQ(s->AbortFlag, 0) << "preparation failed";
  }
};

TEST_F(PreparedEvalTest, DeclarationsAreVisibleToExpressions) {
  struct Row {
    const wchar_t* expr;
    const wchar_t* text;
  };
  // The GRID rows cover both index forms. Their values fit a 3 by 3 table filled with 1 to 9 row
  // by row: [2][0] is 2 * 3 + 0 + 1 = 7 and [1, 2] is 1 * 3 + 2 + 1 = 6.
  const Row rows[] = {
      {L"LIMIT", L"20"},
      {L"NAME + \"!\"", L"Trova!"},
      {L"NAME = \"TROVA\"", L"False"},  // OPTION SAMESTR
      {L"TABLE[3]", L"4"},
      {L"GRID[2][0]", L"7"},
      {L"GRID[1, 2]", L"6"},
      {L"NOTE", L"first line\r\nsecond line"},
      {L"M.COUNT", L"5"},
      {L"M.STEP * LIMIT", L"40"},
  };
  for (const Row& row : rows) {
    const Outcome o = Eval(row.expr);
    EXPECT_EQ(o.error, L"") << row.expr;
    EXPECT_EQ(TextOf(o.value), row.text) << row.expr;
  }
  EXPECT_EQ(s->OptionFlags.ShortCircuit, 1);
  // Bounds are the highest index of each dimension, not its size: 2 means indexes 0 to 2.
  EXPECT_EQ(s->GlobalScope.VarBounds[s->GlobalScope.VarNames->IndexOf(L"GRID")],
            (std::vector<int32_t>{2, 2}));
  // TABLE[3] above is valid, so 4 is the first index past the end.
  EXPECT_EQ(Eval(L"TABLE[4]").error, L"It exceeded array: TABLE");
}

TEST_F(PreparedEvalTest, ModuleMembersAndPrivacy) {
  // A hand-made scope inside module M, in which the bare name COUNT must reach M.COUNT.
  THensuFmt inModule;
  inModule.VarNames = std::make_unique<TUHashedStrList>(true);
  inModule.ModuleName = L"M";
  Value v;
  GetValue(*s, L"COUNT", inModule, v, false);
  EXPECT_EQ(TextOf(v), L"5");
  const int32_t count = FindGlobalIndex(*s, L"M.COUNT", scope, kGlobalVariable);
  // ModulePrivateVars is indexed by the global variable index, so the index is checked before use.
  ASSERT_GE(count, 0);
  ASSERT_LT(count, static_cast<int32_t>(s->ModulePrivateVars.size()));
  EXPECT_EQ(s->ModulePrivateVars[count], 1);
  EXPECT_EQ(s->ModulePrivateVars[FindGlobalIndex(*s, L"TABLE", scope, kGlobalVariable)], 0);
  std::wstring module;
  int32_t kind = 0;
  // The assignment sets module and passes that same variable on; it must still name M afterwards.
  EXPECT_GT(FindProcedure(*s, L"TWICE", kProcFunction, kind, inModule, module = L"M", false), 0);
  EXPECT_EQ(module, L"M");
}

// The keys go in as b, then a, yet position 0 gives a, so the table is sorted. Looking up "B"
// finds "b", so letter case in keys does not matter.
TEST_F(PreparedEvalTest, GlobalHashTableKeepsItsSortFlag) {
  PutValue(*s, L"GH[\"b\"]", Value(2.0), false, false, scope);
  PutValue(*s, L"GH[\"a\"]", Value(1.0), false, false, scope);
  EXPECT_EQ(TextOf(Eval(L"GH[0, HASH_KEY]").value), L"a");
  EXPECT_EQ(TextOf(Eval(L"GH[\"B\"]").value), L"2");
}

}  // namespace
}  // namespace trova::testing
