// What the scripts cannot see: storage lengths, lower bounds, element types and
// Empty as opposed to the empty text.
#include "trova/builtins/array_builtins.h"

#include <gtest/gtest.h>

#include <memory>

#include "trova/builtins/register.h"
#include "trova/common/namemaps.h"
#include "trova/common/value_convert.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/evaluator.h"

namespace trova {
namespace {

// Each test gets a new script with the library's builtins and an empty scope of its own. Tests
// declare arrays with ExecDim, run builtins through Eval, and then look straight into the scope's
// bounds and storage.
class ArrayBuiltinsTest : public ::testing::Test {
 protected:
  ArrayBuiltinsTest() : s(std::make_unique<TUScript>()) {
    RegisterLibraryBuiltins(s->Builtins);
    scope.VarNames = std::make_unique<TUHashedStrList>(true);
  }
  // Clears the abort flag and the last message first, so a call that failed on purpose does not
  // affect the next one. Failure shows in LastErrorMessage, not in the return value.
  Value Eval(const std::wstring& text) {
    s->AbortFlag = 0;
    s->LastErrorMessage.clear();
    Value result;
    EvalExpr(*s, text, scope, result);
    return result;
  }
  // The name must have been declared in this scope before, as the index found is used unchecked.
  std::vector<Value>& Storage(const wchar_t* name) { return scope.VarValues[size_t(scope.VarNames->IndexOf(name))]; }
  std::vector<int32_t>& Bounds(const wchar_t* name) { return scope.VarBounds[size_t(scope.VarNames->IndexOf(name))]; }

  std::unique_ptr<TUScript> s;
  THensuFmt scope;
};

TEST_F(ArrayBuiltinsTest, ResizeKeepsSpareStorageInStepsOf256) {
  ExecDim(*s, L"A[9]", scope);
  struct Row {
    int bound;
    size_t storage;
  };
  // The rows build on each other, starting from 10 elements. Bound 12 needs 13 places and gets
  // 256; bound 255 needs 256 and gets 512. Going down to 254 cuts to exactly 255, and -7 is taken
  // as -1 and leaves nothing.
  const Row rows[] = {{12, 256}, {255, 512}, {254, 255}, {256, 512}, {1000, 1024}, {-7, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bound);
    EXPECT_EQ(Eval(L"RESIZE(A, " + std::to_wstring(row.bound) + L")").rawInt(), std::max(row.bound, -1));
    EXPECT_EQ(Storage(L"A").size(), row.storage);
    EXPECT_EQ(Bounds(L"A")[0], std::max(row.bound, -1));
  }
  // A failed growth leaves bound and content alone.
  Eval(L"RESIZE(A, 3)");
  Eval(L"SETCLEAR(A, 7)");
  // The failure comes before the bound is written, which is why bound 3 and the sevens must
  // survive.
  Eval(L"RESIZE(A, 2000000000)");
  EXPECT_EQ(s->LastErrorMessage, L"KansuCall:Out of memory");
  EXPECT_EQ(Bounds(L"A")[0], 3);
  EXPECT_EQ(ToText(Storage(L"A")[3]), L"7");
}

TEST_F(ArrayBuiltinsTest, NewVariantArraysHaveTheirBoundsAndElementTypes) {
  struct Row {
    const wchar_t* call;
    std::vector<ArrayDim> dims;
    VType element;
  };
  // The dims are pairs of lower bound and count, not of lower and upper bound: SAFEARRAY(0, 4) is
  // {0, 5}.
  const Row rows[] = {
      {L"SPLIT(\"a b\")", {{0, 2}}, VType::UStr},
      {L"SPLIT(\"\")", {{1, 0}}, VType::Empty},
      {L"SPLIT(\",\", \",\", TRUE)", {{0, 0}}, VType::Empty},
      {L"SPLIT(\"1;x\", \";\", FALSE, TRUE)", {{0, 2}}, VType::Double},
      {L"SLICE(SPLIT(\"a b c\"), 1)", {{0, 2}}, VType::UStr},
      {L"SLICE(SPLIT(\"a\"), 3)", {{0, 0}}, VType::Empty},
      {L"SAFEARRAY()", {{1, 0}}, VType::Empty},
      {L"SAFEARRAY(0, 4)", {{0, 5}}, VType::Empty},
      {L"SAFEARRAY(1, 3, 1, 2)", {{1, 3}, {1, 2}}, VType::Empty},
      {L"SAFEARRAY(0, 2, 3)", {{0, 3}}, VType::Integer},
      {L"SAFEARRAY(0, 1, 8)", {{0, 2}}, VType::OleStr},
      {L"SAFEARRAY(0, 1, 11)", {{0, 2}}, VType::Boolean},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "row " << (&row - rows));
    const Value v = Eval(row.call);
    ASSERT_TRUE(v.isArray());
    const ArrayData& a = v.array();
    ASSERT_EQ(a.dims.size(), row.dims.size());
    for (size_t d = 0; d < a.dims.size(); ++d) {
      EXPECT_EQ(a.dims[d].lower, row.dims[d].lower);
      EXPECT_EQ(a.dims[d].count, row.dims[d].count);
    }
    // An array without items has no element to ask, so the type given in those rows is not
    // checked.
    if (!a.items.empty()) {
      EXPECT_EQ(a.items[0].type(), row.element);
    }
  }
}

TEST_F(ArrayBuiltinsTest, FreedPlacesHoldEmptyNotTheEmptyText) {
  ExecDim(*s, L"A[4] = 1, 2, 3, 4, 5", scope);
  // 1, 2, 3, 4, 5 becomes Empty, Empty, 1, 2, 3.
  Eval(L"SHIFTARRAY(A, 2)");
  EXPECT_TRUE(Storage(L"A")[0].isEmpty());
  EXPECT_TRUE(Storage(L"A")[1].isEmpty());
  EXPECT_EQ(ToText(Storage(L"A")[2]), L"1");
  Eval(L"SETCLEAR(A)");
  EXPECT_TRUE(Storage(L"A")[4].isEmpty());
  // QSORT leaves the Empty elements at the key's end where they are.
  ExecDim(*s, L"K[4] = 3, 1, 2", scope);
  Eval(L"QSORT(K, QSRT_D)");
  EXPECT_EQ(ToText(Storage(L"K")[0]), L"3");
  EXPECT_EQ(ToText(Storage(L"K")[2]), L"1");
  EXPECT_TRUE(Storage(L"K")[3].isEmpty());
  EXPECT_TRUE(Storage(L"K")[4].isEmpty());
}

TEST_F(ArrayBuiltinsTest, QsortOrdersLongArrays) {
  ExecDim(*s, L"A[2999]", scope);
  auto& a = Storage(L"A");
  for (int pattern = 0; pattern < 3; ++pattern) {
    SCOPED_TRACE(pattern);
    // Three shapes of input: falling from 3000 to 1; scattered without repeats, as 3001 is prime;
    // and rising to 1500 then falling, so that most values occur twice.
    for (int i = 0; i < 3000; ++i)
      a[size_t(i)] = Value(double(pattern == 0 ? 3000 - i : pattern == 1 ? (i * 7919) % 3001 : std::min(i, 3000 - i)));
    Eval(L"QSORT(A)");
    // Compares neighbours only, which is enough to prove the whole order, and stops at the first
    // wrong pair.
    for (size_t i = 1; i < a.size(); ++i) ASSERT_LE(a[i - 1].rawDouble(), a[i].rawDouble()) << i;
  }
}

}  // namespace
}  // namespace trova
