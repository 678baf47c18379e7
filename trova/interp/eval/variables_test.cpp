/*
 * Runs script text through the interpreter and checks what DIM, assignments, array elements, hash
 * tables and missing names leave behind. Dim, Assign and Read wrap the calls, and most checks
 * compare a value's text, the stored bounds or an error message. The rows of a table run one after
 * another on the same scope, so a later row or check may depend on what an earlier one declared,
 * stored or removed.
 */
#include "trova/common/value_convert.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/interp_test_support.h"
#include "trova/interp/eval/variables.h"

namespace trova::testing {
namespace {

class VariablesTest : public InterpTest {
 protected:
  // Returns the error text, so an empty string means that the declaration worked.
  std::wstring Dim(const std::wstring& text) {
    return ErrorOf([&] { ExecDim(*s, text, scope); });
  }
  // Evaluates first and stores only when that succeeds, so the text returned may come from either
  // step.
  std::wstring Assign(const std::wstring& target, const std::wstring& expr) {
    return ErrorOf([&] {
      Value v;
      if (EvalExpr(*s, expr, scope, v)) PutValue(*s, target, v, false, false, scope);
    });
  }
  // Drops the error part of the outcome; checks on errors use Eval directly.
  std::wstring Read(const std::wstring& expr) { return TextOf(Eval(expr).value); }
  // The name must exist in the scope: IndexOf gives -1 otherwise, and that would be used as a
  // position.
  std::vector<int32_t> Bounds(const std::wstring& name) {
    return scope.VarBounds[scope.VarNames->IndexOf(name)];
  }
  size_t ElementCount(const std::wstring& name) {
    return scope.VarValues[scope.VarNames->IndexOf(name)].size();
  }
};

TEST_F(VariablesTest, DimForms) {
  struct Row {
    const wchar_t* dim;
    const wchar_t* name;
    std::vector<int32_t> bounds;
    size_t elements;
  };
  // A bound is the last index, not the size: A[3] has 4 elements and M[2][3] has 3 * 4 = 12. B[-1]
  // is an empty array, and F is a scalar with no bounds and one element. In E[][2] the open bound
  // comes from the 7 values: rows of 3 need 3 rows, so the bound is 2 and there are 9 elements.
  const Row rows[] = {
      {L"A[3]", L"A", {3}, 4},
      {L"B[-1]", L"B", {-1}, 0},
      {L"M[2][3]", L"M", {2, 3}, 12},
      {L"N[2, 3]", L"N", {2, 3}, 12},
      {L"K[1 + 1]", L"K", {2}, 3},
      {L"C[] = 10, 20, 30", L"C", {2}, 3},
      {L"D[] = 1, 2,", L"D", {2}, 3},
      {L"E[][2] = 1, 2, 3, 4, 5, 6, 7", L"E", {2, 2}, 9},
      {L"F", L"F", {}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "row " << (&row - rows));
    EXPECT_EQ(Dim(row.dim), L"");
    EXPECT_EQ(Bounds(row.name), row.bounds);
    EXPECT_EQ(ElementCount(row.name), row.elements);
  }
  EXPECT_EQ(Read(L"C[1]"), L"20");
  // The trailing comma in D's list makes a third element that holds nothing.
  EXPECT_EQ(Eval(L"D[2]").value.type(), VType::Empty);
  EXPECT_EQ(Read(L"E[0][0]"), L"1");
  // The last index runs fastest: 1 * 3 + 2 = 5 is the sixth value in the list.
  EXPECT_EQ(Read(L"E[1, 2]"), L"6");
  EXPECT_EQ(Read(L"E[2][0]"), L"7");
  // Position 2 * 3 + 2 = 8 lies past the seven values given, so the element exists but is empty.
  EXPECT_EQ(Eval(L"E[2][2]").value.type(), VType::Empty);
  // M[1][2] is flat position 6.
  EXPECT_EQ(Assign(L"M[1][2]", L"42"), L"");
  // Reads the storage directly to pin the layout: 1 * 4 + 2 = 6, as the second dimension holds 4
  // elements.
  EXPECT_EQ(TextOf(scope.VarValues[scope.VarNames->IndexOf(L"M")][6]), L"42");
  EXPECT_EQ(Read(L"M[1, 2]"), L"42");
}

TEST_F(VariablesTest, RedimensionKeepsValues) {
  Dim(L"A[2]");
  Assign(L"A[0]", L"1");
  Assign(L"A[2]", L"3");
  Dim(L"A[5]");
  EXPECT_EQ(Bounds(L"A"), std::vector<int32_t>{5});
  EXPECT_EQ(Read(L"A[0]"), L"1");
  EXPECT_EQ(Read(L"A[2]"), L"3");
  // Growing from 3 to 6 elements adds empty ones after the kept values.
  EXPECT_EQ(Eval(L"A[5]").value.type(), VType::Empty);
  Assign(L"X", L"5");
  // DIM on an existing scalar must not clear it either.
  Dim(L"X");
  EXPECT_EQ(Read(L"X"), L"5");
}

TEST_F(VariablesTest, ErrorsOfArraysAndNames) {
  struct Row {
    const wchar_t* setup;  // DIM text, may be empty
    const wchar_t* action;  // expression to read, or "target=expr" to assign
    const wchar_t* error;
  };
  // Each row uses a name of its own because the scope is shared. A row with an empty action checks
  // the error of its DIM; any other action replaces that text with its own error. G would need
  // 100001 * 100001 elements, which is refused by size.
  const Row rows[] = {
      {L"A[2] = 1, 2, 3, 4", L"", L"It exceeded array"},
      {L"B[2]", L"B[3]", L"It exceeded array: B"},
      {L"C[2]", L"C[1][0]", L"Does not match the number of dimensions: C"},
      {L"D[2]", L"D", L"Does not match the number of dimensions: D"},
      {L"", L"UNDECLARED", L"It isn't defined: UNDECLARED"},
      {L"", L"U[1]=5", L"U[1]: Array without declaration"},
      {L"F[-2]", L"", L"Size of the array is wrong: F"},
      {L"G[100000][100000]", L"", L"Size of the array is wrong: G"},
      {L"H[][] = 1, 2", L"", L"Index of the array is wrong"},
      {L"I[2]", L"I[\"x\"]", L"GetValue:'x' is not a valid integer value"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "row " << (&row - rows));
    std::wstring error;
    if (*row.setup) error = Dim(row.setup);
    const std::wstring action = row.action;
    // The first equals sign parts target from expression: U[1]=5 assigns 5 to U[1], and text
    // without one is read.
    const size_t eq = action.find(L'=');
    if (eq != std::wstring::npos) error = Assign(action.substr(0, eq), action.substr(eq + 1));
    else if (!action.empty()) error = Eval(action).error;
    EXPECT_EQ(error, row.error);
  }
}

// PARAM_STR is the exception to the bounds error that B[3] gives in the table above: reading past
// its end is quiet and gives an empty value.
TEST_F(VariablesTest, ParamStrBeyondItsEndIsEmpty) {
  Dim(L"PARAM_STR[1]");
  const Outcome o = Eval(L"PARAM_STR[5]");
  EXPECT_EQ(o.error, L"");
  EXPECT_EQ(o.value.type(), VType::Empty);
}

TEST_F(VariablesTest, AssignmentDeclaresInTheScopeUnlessNoDeclare) {
  // The call with noDeclare has to come first, since the second call creates the name for good.
  PutValue(*s, L"NEWVAR", Value(1.0), false, true, scope);
  EXPECT_EQ(scope.VarNames->IndexOf(L"NEWVAR"), -1);
  PutValue(*s, L"NEWVAR", Value(1.0), false, false, scope);
  EXPECT_EQ(Read(L"NEWVAR"), L"1");
  // Quiet reads report nothing and mark the value missing.
  ResetErrors();
  Value v;
  // Zeroed by hand, because a read only ever raises the mark.
  scope.ValueMissing = 0;
  GetValue(*s, L"NOPE", scope, v, true);
  EXPECT_EQ(s->LastErrorMessage, L"");
  EXPECT_EQ(scope.ValueMissing, 1);
  EXPECT_EQ(TextOf(v), L"");
}

TEST_F(VariablesTest, HashTableModes) {
  DeclareHashTables(*s, L"H", scope);
  Assign(L"H[\"b\"]", L"2");
  Assign(L"H[\"a\"]", L"1");
  Assign(L"H[\"c\"]", L"3");
  struct Row {
    const wchar_t* expr;
    const wchar_t* value;
    const wchar_t* error;
  };
  // Without HASH_SORT the positions follow insertion: b, a, c, so position 0 has the key b and
  // position 2 the value 3. The order of the rows matters: the first HASH_REMOVE of c finds it,
  // the second does not, and HASH_EXISTS then says False.
  const Row rows[] = {
      {L"H[\"a\"]", L"1", L""},
      {L"H[\"A\"]", L"1", L""},  // keys are upper-cased without HASH_CASECARE
      {L"H[\"x\"]", L"", L""},
      {L"H[0, HASH_KEY]", L"b", L""},
      {L"H[2, HASH_VAL]", L"3", L""},
      {L"H[5, HASH_KEY]", L"", L"H: It is outside the range"},
      {L"H[\"c\", HASH_EXISTS]", L"True", L""},
      {L"H[\"c\", HASH_REMOVE]", L"True", L""},
      {L"H[\"c\", HASH_REMOVE]", L"False", L""},
      {L"H[\"c\", HASH_EXISTS]", L"False", L""},
      {L"H[\"a\", 7]", L"", L"H: Specified is wrong"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "row " << (&row - rows));
    const Outcome o = Eval(row.expr);
    EXPECT_EQ(o.error, row.error);
    // The value is compared only for rows that expect no error.
    if (!*row.error) {
      EXPECT_EQ(TextOf(o.value), row.value);
    }
  }
  EXPECT_EQ(Assign(L"H[1, 2]", L"5"), L"Invalid writing in HASHTBL: H");
  // The bare table name is a valid target here because the value is one that resets tables.
  EXPECT_EQ(Assign(L"H", L"HASH_REMOVEALL"), L"");
  EXPECT_EQ(scope.HashTables[0]->Count(), 0);
  // A plain assignment to the table's name makes a variable of that name.
  EXPECT_EQ(Assign(L"H", L"5"), L"");
  // The new variable is found before any table is considered.
  EXPECT_EQ(Read(L"H"), L"5");
}

// The digits a joined key h["k" + n] takes without the number's conversion: the same
// text as the conversion for the counts it accepts, nothing for every other number.
TEST(QuickKeyDigits, CountsReadAsTheirTextOthersAreLeft) {
  struct Row {
    double number;
    bool written;
  };
  // The edge is nine digits: 999999999 is accepted and 1e9, with ten, is not. -0.0 has a row
  // because it compares equal to 0 and yet has to be left alone.
  const Row rows[] = {
      {0.0, true},          {1.0, true},    {9.0, true},     {10.0, true},  {50000.0, true},
      {65536.0, true},      {100000000.0, true}, {123456789.0, true}, {999999999.0, true}, {1e9, false},
      {4294967296.0, false},
      {-0.0, false},        {-1.0, false},  {0.5, false},    {1e15, false}, {12345678901234567.0, false},
      {1e-300, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "row " << (&row - rows));
    // Zeroed so that the check on room[0] can show that a refused number wrote nothing.
    wchar_t room[kMaxCountDigits + 1] = {};
    const size_t written = CountDigitsInto(row.number, room);
    EXPECT_EQ(written > 0, row.written);
    if (written > 0) {
      std::wstring text;
      ASSERT_TRUE(TryToText(Value(row.number), text));
      EXPECT_EQ(std::wstring(room, written), text);
    } else {
      EXPECT_EQ(room[0], L'\0');
    }
  }
}

TEST_F(VariablesTest, HashTableOptions) {
  EXPECT_EQ(ErrorOf([&] { DeclareHashTables(*s, L"S = HASH_CASECARE OR HASH_SORT", scope); }), L"");
  Assign(L"S[\"b\"]", L"1");
  Assign(L"S[\"B\"]", L"2");
  Assign(L"S[\"a\"]", L"3");
  // The key a was added last but sorts to the front.
  EXPECT_EQ(Read(L"S[0, HASH_KEY]"), L"a");
  // HASH_CASECARE keeps b and B as two entries, so the second assignment did not overwrite the
  // first.
  EXPECT_EQ(Read(L"S[\"b\"]"), L"1");
  EXPECT_EQ(Read(L"S[\"B\"]"), L"2");
  // Declaring again empties the table and keeps its flags.
  DeclareHashTables(*s, L"S", scope);
  EXPECT_EQ(scope.HashTables[0]->Count(), 0);
  EXPECT_TRUE(scope.HashTables[0]->CaseSensitive());
  EXPECT_EQ(ErrorOf([&] { DeclareHashTables(*s, L"T = 1", scope); }), L"1: Specified is wrong");
}

TEST_F(VariablesTest, NestedVariantArrays) {
  // X holds a two-dimensional array; Y a one-dimensional array of arrays.
  Value grid = Value::NewArray(VType::Variant, {ArrayDim{0, 2}, ArrayDim{0, 3}});
  // Row 1, column 2 of rows that are 3 wide, which the script reads as X[1, 2].
  grid.mutableArray().items[1 * 3 + 2] = Value(12.0);
  PutValue(*s, L"X", grid, false, false, scope);
  EXPECT_EQ(Read(L"X[1, 2]"), L"12");
  EXPECT_EQ(Read(L"X[1][2]"), L"12");
  EXPECT_EQ(Eval(L"X[1][2][3]").error, L"Does not match the number of dimensions: X");
  Value inner = Value::NewArray(VType::Variant, {ArrayDim{0, 2}});
  Value outer = Value::NewArray(VType::Variant, {ArrayDim{0, 2}});
  outer.mutableArray().items[1] = inner;
  ResetErrors();  // the dimension error above ended the "run"
  PutValue(*s, L"Y", outer, false, false, scope);
  EXPECT_EQ(Assign(L"Y[1][0]", L"\"deep\""), L"");
  EXPECT_EQ(Read(L"Y[1][0]"), L"deep");
  // The copy held by the test is not changed (values are copy-on-write).
  EXPECT_EQ(outer.array().items[1].array().items[0].type(), VType::Empty);
  // An array of arrays inside a declared array element.
  Dim(L"Z[1]");
  PutValue(*s, L"Z[1]", outer, false, false, scope);
  // The first index picks the declared element of Z, and the other two go into the arrays held
  // there.
  EXPECT_EQ(Assign(L"Z[1][1][1]", L"7"), L"");
  EXPECT_EQ(Read(L"Z[1][1][1]"), L"7");
  // Z[1] is inside the declared bounds; 5 is beyond the two items of the held array, so the
  // message is the variant array's and not the "It exceeded array" text.
  EXPECT_EQ(Eval(L"Z[1][5]").error, L"GetValue:Variant or safe array index out of bounds");
}

TEST_F(VariablesTest, ArrayAppendBuildsResultArrays) {
  // With true the array is emptied, giving bound -1 and count 0. Each append returns the new
  // count, which is one more than the bound: three appends give 3 and bound 2.
  EXPECT_EQ(ArrayAppend(*s, L"R", Value(), true, scope), 0);
  EXPECT_EQ(Bounds(L"R"), std::vector<int32_t>{-1});
  EXPECT_EQ(ArrayAppend(*s, L"R", Value(1.0), false, scope), 1);
  EXPECT_EQ(ArrayAppend(*s, L"R", Value(2.0), false, scope), 2);
  EXPECT_EQ(ArrayAppend(*s, L"R", Value(3.0), false, scope), 3);
  EXPECT_EQ(Bounds(L"R"), std::vector<int32_t>{2});
  EXPECT_EQ(Read(L"R[2]"), L"3");
  // Emptying must work on a filled array as well as on a new name.
  EXPECT_EQ(ArrayAppend(*s, L"R", Value(), true, scope), 0);
  EXPECT_EQ(ElementCount(L"R"), 0u);
}

}  // namespace
}  // namespace trova::testing

namespace trova::testing {
namespace {

// OPTION EXPLICIT is enforced by the syntax checker before a run; at run time reading
// an undeclared name is the same error with or without it.
TEST_F(VariablesTest, UndefinedNamesUnderOptionExplicit) {
  for (const uint8_t explicitFlag : {0, 1}) {
    s->OptionFlags.Explicit = explicitFlag;
    EXPECT_EQ(Eval(L"UNDECLARED + 1").error, L"It isn't defined: UNDECLARED");
    EXPECT_EQ(Eval(L"UNDECLARED[2]").error, L"It isn't defined: UNDECLARED");
  }
}

}  // namespace
}  // namespace trova::testing
