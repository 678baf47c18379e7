// The text builtins called through the dispatcher: FORMAT's text (FormatNum), POS's
// search over folded text, TrimSpaces, and what the builtins allocate per call.
#include "trova/builtins/string_builtins.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "trova/builtins/register.h"
#include "trova/builtins/text_search.h"
#include "trova/common/namemaps.h"
#include "trova/common/test_support.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/test_support.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/variables.h"

namespace trova {
namespace {

class TextBuiltinsTest : public ::testing::Test {
 protected:
  TextBuiltinsTest() : s(std::make_unique<TUScript>()) {
    RegisterLibraryBuiltins(s->Builtins);
    scope.VarNames = std::make_unique<TUHashedStrList>(true);
  }
  // The value's text, or the error reported.
  std::wstring Eval(const std::wstring& expr) {
    s->AbortFlag = 0;
    s->LastErrorMessage.clear();
    Value v;
    EvalExpr(*s, expr, scope, v);
    return s->LastErrorMessage.empty() ? ToText(v) : L"error: " + s->LastErrorMessage;
  }
  std::unique_ptr<TUScript> s;
  THensuFmt scope;
};

TEST_F(TextBuiltinsTest, FormatNumTable) {
  struct Row {
    const wchar_t* call;
    const wchar_t* text;
  };
  const Row rows[] = {
      {L"FORMAT(3.14159, 8, 2)", L"    3.14"},
      {L"FORMAT(3.14159)", L"3.14159"},
      {L"FORMAT(3.14159, 0, 2)", L"3"},
      {L"FORMAT(-2.5, 6)", L"  -2.5"},
      {L"FORMAT(-2.5, 2, 1)", L"-2"},
      {L"FORMAT(1.005, 10, 0)", L"         1"},
      {L"FORMAT(12345.678, 3)", L"12345"},
      {L"FORMAT(2.125, 4, 5)", L"2.12"},
      {L"FORMAT(255, 0, -1)", L"FF"},
      {L"FORMAT(255, 4, -1)", L"  FF"},
      {L"FORMAT(-1, 0, -1)", L"FFFFFFFFFFFFFFFF"},
      {L"FORMAT(0, 0, -1)", L"0"},
      {L"FORMAT(\"ab\", 5)", L"ababa"},
      {L"FORMAT(\"123\", 4)", L"1231"},
      {L"FORMAT(\" \", 3)", L"   "},
      {L"FORMAT(\"ab\", -1)", L""},
      {L"FORMAT(\"\", 3)", L""},
      {L"FORMAT(\"ab\", 2000000000)", L"error: KansuCall:Out of memory"},
      {L"FORMAT(1, 2000000000)", L"error: KansuCall:Out of memory"},
  };
  for (const Row& row : rows) EXPECT_EQ(Eval(row.call), row.text) << row.call;
}

TEST(TextSearch, NthOccurrenceTable) {
  const TTextFold exact{}, folded{true, false}, yen{false, true};
  struct Row {
    const wchar_t* search;
    const wchar_t* text;
    int64_t n;
    TTextFold fold;
    size_t at;
  };
  const Row rows[] = {
      {L"b", L"abcabc", 1, exact, 2},   {L"b", L"abcabc", 2, exact, 5},  {L"b", L"abcabc", -1, exact, 5},
      {L"b", L"abcabc", -2, exact, 2},  {L"b", L"abcabc", 3, exact, 0},  {L"b", L"abcabc", -3, exact, 0},
      {L"aa", L"aaaa", 2, exact, 2},    {L"aa", L"aaaa", 3, exact, 3},   {L"aa", L"aaaa", -2, exact, 2},
      {L"B", L"abc", 1, exact, 0},      {L"B", L"abc", 0, folded, 2},    {L"xB", L"aXbXB", -1, folded, 4},
      {L"\u00E9", L"\u00C9\u00E9", 1, folded, 2},  // only a to z change
      {L"\\", L"a\u00A5b", 1, yen, 2},  {L"\u00A5", L"a\\b", 1, yen, 2}, {L"", L"abc", 1, exact, 0},
      {L"abcd", L"abc", 1, folded, 0},
  };
  for (const Row& row : rows)
    EXPECT_EQ(NthOccurrence(row.search, row.text, row.n, row.fold), row.at) << row.search << L" in " << row.text;
}

TEST(TextSearch, TrimSpacesRemovesWideWhiteSpaceOnly) {
  EXPECT_EQ(TrimSpaces(L"\u3000\u00A0\t x y\u2003\u200B\u202F\u205F\uFEFF\r\n"), L"x y");
  EXPECT_EQ(TrimSpaces(L"\u2010x\u200C"), L"\u2010x\u200C");  // a hyphen, a joiner: no space
  EXPECT_EQ(TrimSpaces(L" \u3000 "), L"");
}

TEST_F(TextBuiltinsTest, CountsCodePointsOfTextsWithAndWithoutSurrogates) {
  // Long texts (their fact is kept with the storage) and short ones (scanned each call).
  const std::wstring face = L"\U0001F600";
  const std::wstring plain(100, L'a');
  PutValue(*s, L"P", Value::Str(plain + L"b"), false, false, scope);
  PutValue(*s, L"F", Value::Str(plain + face + L"b"), false, false, scope);
  for (int round = 0; round < 2; ++round) {  // the second round reads the remembered facts
    EXPECT_EQ(Eval(L"LENGTH(P)"), L"101");
    EXPECT_EQ(Eval(L"LENGTH(F)"), L"102");
    EXPECT_EQ(Eval(L"POS(\"b\", P)"), L"101");
    EXPECT_EQ(Eval(L"POS(\"b\", F)"), L"102");
    EXPECT_EQ(Eval(L"COPY(P, 101, 1)"), L"b");
    EXPECT_EQ(Eval(L"COPY(F, 101)"), face + L"b");
    EXPECT_EQ(Eval(L"COPY(F, 102, 1)"), L"b");
  }
}

// On a long text COPY(S, I, 1) allocates its one-character result and nothing else,
// POS and LENGTH nothing: the text is neither copied into the argument record nor
// upper-cased for the search.
TEST_F(TextBuiltinsTest, CopyPosAndLengthOfALongTextAllocateAtMostTheirResult) {
  PutValue(*s, L"S", Value::Str(std::wstring(100000, L'a') + L"Bb"), false, false, scope);
  PutValue(*s, L"I", Value::Int32(50000), false, false, scope);
  struct Row {
    const wchar_t* expr;
    long allocations;
  } const rows[] = {{L"COPY(S, I, 1)", 1}, {L"POS(\"b\", S)", 0}, {L"POS(\"b\", S, -2)", 0}, {L"LENGTH(S)", 0}};
  for (const Row& row : rows) {
    Value v;
    ASSERT_TRUE(EvalExpr(*s, row.expr, scope, v));  // first use parses and sizes the record
    const long before = test::ThreadAllocations();
    for (int i = 0; i < 10; ++i) EvalExpr(*s, row.expr, scope, v);
    EXPECT_LE(test::ThreadAllocations() - before, 10 * row.allocations) << row.expr;
  }
}

TEST_F(TextBuiltinsTest, ArraysOfVariantsHaveTypeCode8204AndLengthOfTheirFirstDimension) {
  PutValue(*s, L"V", Value::NewArray(VType::Variant, {ArrayDim{0, 3}, ArrayDim{0, 2}}), false, false, scope);
  EXPECT_EQ(Eval(L"VARTYPE(V)"), L"8204");
  EXPECT_EQ(Eval(L"LENGTH(V)"), L"3");
}

// VARTYPE(n, VAR_DISPATCH) gives an object only for a number the argument model handed
// out for it in this run; any other number is refused, never used as a pointer.
TEST_F(TextBuiltinsTest, VarTypeTurnsOnlyHandedOutNumbersIntoObjects) {
  testing::TNullDispatch object;
  PutValue(*s, L"O", Value::Object(&object), false, false, scope);
  const std::wstring number = Eval(L"COPY(O, 1)");  // an object argument reads as its number
  EXPECT_EQ(number, std::to_wstring(reinterpret_cast<uintptr_t>(&object)));
  EXPECT_EQ(Eval(L"VARTYPE(VARTYPE(" + number + L", VAR_DISPATCH))"), L"9");
  EXPECT_EQ(Eval(L"COPY(VARTYPE(" + number + L", VAR_DISPATCH), 1)"), number);
  EXPECT_EQ(Eval(L"VARTYPE(0, VAR_DISPATCH)"), L"NOTHING");
  EXPECT_EQ(Eval(L"VARTYPE(" + number + L" + 8, VAR_DISPATCH)").substr(0, 39),
            L"error: KansuCall:Could not convert vari");
  EXPECT_EQ(Eval(L"VARTYPE(\"x\", VAR_DISPATCH)"),
            L"error: KansuCall:Could not convert variant of type (UnicodeString) into type (Dispatch)");
  s->ObjectNumbers.Clear();  // the end of the run lets the objects go
  EXPECT_EQ(Eval(L"VARTYPE(" + number + L", VAR_DISPATCH)").substr(0, 25), L"error: KansuCall:Could no");
}

}  // namespace
}  // namespace trova
