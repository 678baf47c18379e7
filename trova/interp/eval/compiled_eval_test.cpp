// The operator tree and the token walk must give the same value, type, failure and
// error text for every expression: generated expressions (a fixed seed) over numbers,
// texts, Empty, Null, an array and a hash table are evaluated both ways and compared.
#include <random>
#include <string>
#include <vector>

#include "trova/interp/base/compiled_expr.h"
#include "trova/interp/base/expr_parse.h"
#include "trova/interp/base/test_support.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/interp_test_support.h"
#include "trova/interp/eval/variables.h"

namespace trova::testing {
namespace {

class CompiledEvalTest : public InterpTest {
 protected:
  void SetUp() override {
    PutValue(*s, L"N", Value(5.0), false, false, scope);
    PutValue(*s, L"F", Value(2.5), false, false, scope);
    PutValue(*s, L"NEG", Value(-3.0), false, false, scope);
    PutValue(*s, L"BIG", Value(1e300), false, false, scope);
    PutValue(*s, L"S", Value::Str(std::wstring_view(L"abc")), false, false, scope);
    PutValue(*s, L"NS", Value::Str(std::wstring_view(L"12")), false, false, scope);
    PutValue(*s, L"ES", Value::Str(std::wstring_view(L"")), false, false, scope);
    PutValue(*s, L"E", Value(), false, false, scope);
    PutValue(*s, L"NL", Value::MakeNull(), false, false, scope);
    PutValue(*s, L"B", Value::Bool(true), false, false, scope);
    DeclareArray(*s, scope, L"A[2]");
    PutValue(*s, L"A[1]", Value(7.0), false, false, scope);
    DeclareHashTables(*s, L"H", scope);
    PutValue(*s, L"H[\"k\"]", Value(4.0), false, false, scope);
    ASSERT_EQ(s->LastErrorMessage, L"");
  }

  struct Result {
    bool failed = false;
    VType type = VType::Empty;
    std::wstring text;
    std::wstring error;
  };

  template <class Evaluate>
  Result Run(Evaluate evaluate) {
    ResetErrors();
    Result r;
    Value v;
    evaluate(v, r.failed);
    r.type = v.type();
    if (!v.isArray()) r.text = TextOf(v);
    r.error = s->LastErrorMessage;
    return r;
  }
};

// Random expressions of operands and operators, nested up to a depth.
class ExpressionMaker {
 public:
  explicit ExpressionMaker(uint32_t seed, std::vector<std::wstring> operands = {})
      : random_(seed), operands_(std::move(operands)) {}

  std::wstring Make(int depth) {
    const int pick = Below(depth <= 0 ? 1 : 10);
    if (pick < 3) return Operand();
    if (pick == 3) return L"(" + Make(depth - 1) + L")";
    if (pick == 4) return (Below(2) == 0 ? L"-" : L"!") + Operand();
    static const wchar_t* const kOps[] = {L" + ", L" - ", L" * ", L" / ", L" MOD ", L" = ", L" <> ", L" < ",
                                          L" > ", L" <= ", L" >= ", L" AND ", L" OR ", L" XOR "};
    return Make(depth - 1) + kOps[Below(std::size(kOps))] + Make(depth - 1);
  }

 private:
  std::wstring Operand() {
    if (!operands_.empty()) return operands_[size_t(Below(operands_.size()))];
    static const wchar_t* const kOperands[] = {
        L"0",     L"1",    L"7",      L"2.5",  L"1E20", L"0.1",   L"\"x\"", L"\"3\"",  L"\"\"",  L"TRUE",
        L"FALSE", L"EMPTY", L"NULL",  L"N",    L"F",    L"NEG",   L"BIG",   L"S",      L"NS",    L"ES",
        L"E",     L"NL",   L"B",      L"A",    L"A[1]", L"A[9]",  L"H[\"k\"]", L"H[\"none\"]", L"UNDEFINED",
        L"\"2.5\"", L"\" 4 \""};
    return kOperands[Below(std::size(kOperands))];
  }
  int Below(size_t n) { return static_cast<int>(random_() % n); }

  std::mt19937 random_;
  std::vector<std::wstring> operands_;
};

TEST_F(CompiledEvalTest, TreeAndTokenWalkAgree) {
  ExpressionMaker maker(20261217);
  int compiled = 0;
  constexpr int kExpressions = 1500;
  for (int i = 0; i < kExpressions; ++i) {
    const std::wstring text = maker.Make(1 + i % 4);
    const std::unique_ptr<TParsedExpr> pe = ParseExpression(text);
    ASSERT_TRUE(pe);
    if (pe->compiled) ++compiled;
    for (const bool shortCircuit : {false, true}) {
      s->OptionFlags.ShortCircuit = shortCircuit ? 1 : 0;
      SCOPED_TRACE(::testing::Message() << ToUtf8(text) << (shortCircuit ? " (short circuit)" : ""));
      const Result tree = Run([&](Value& v, bool& failed) { EvalParsedExpr(*s, *pe, scope, v, shortCircuit, failed); });
      const Result tokens = Run([&](Value& v, bool& failed) { EvalParsedTokens(*s, *pe, scope, v, shortCircuit, failed); });
      EXPECT_EQ(tree.failed, tokens.failed);
      EXPECT_EQ(tree.type, tokens.type);
      EXPECT_EQ(tree.text, tokens.text);
      EXPECT_EQ(tree.error, tokens.error);
    }
  }
  s->OptionFlags.ShortCircuit = 0;
  // The comparison means something only when most expressions have a tree.
  EXPECT_GT(compiled, kExpressions / 2);
}

// Names of a procedure's lines are bound to slots; the tree computes an operator over
// such names and numbers in doubles when they hold Doubles. Mostly numbers here (whole,
// negative, fractional, zero, huge), with a text, Empty, Null, an array and an unknown
// name among them, so that both the doubles and the way back to the Variant rules agree
// with the token walk.
TEST_F(CompiledEvalTest, SlotBoundNumbersAgree) {
  PutValue(*s, L"M1", Value(-1.0), false, false, scope);
  PutValue(*s, L"Z", Value(0.0), false, false, scope);
  constexpr int32_t kOwner = 3;
  scope.SlotOwner = kOwner;
  scope.Slots.clear();
  for (int32_t i = 0; i < scope.VarNames->Count(); ++i) scope.Slots.push_back(i);
  ExpressionMaker maker(4242, {L"N", L"F", L"NEG", L"BIG", L"M1", L"Z", L"0", L"3", L"2.5", L"-7", L"1E300",
                               L"1E10", L"-4E9", L"N", L"NEG", L"Z", L"NS", L"E", L"NL", L"B", L"A",
                               L"UNDEFINED"});
  int compiled = 0;
  constexpr int kExpressions = 1500;
  for (int i = 0; i < kExpressions; ++i) {
    const std::wstring text = maker.Make(1 + i % 4);
    const std::unique_ptr<TParsedExpr> pe = ParseExpression(text);
    ASSERT_TRUE(pe);
    for (TExprToken& tok : pe->tokens) {
      const int32_t vi = tok.kind == kTokName ? scope.VarNames->IndexOf(tok.base) : -1;
      if (vi >= 0) {
        tok.slot = vi;
        tok.slotOwner = kOwner;
      }
    }
    if (pe->compiled) ++compiled;
    SCOPED_TRACE(ToUtf8(text));
    const Result tree = Run([&](Value& v, bool& failed) { EvalParsedExpr(*s, *pe, scope, v, false, failed); });
    const Result tokens = Run([&](Value& v, bool& failed) { EvalParsedTokens(*s, *pe, scope, v, false, failed); });
    EXPECT_EQ(tree.failed, tokens.failed);
    EXPECT_EQ(tree.type, tokens.type);
    EXPECT_EQ(tree.text, tokens.text);
    EXPECT_EQ(tree.error, tokens.error);
  }
  EXPECT_GT(compiled, kExpressions / 2);
}

// A call's argument of one number or one local scalar skips the walk: where the short
// form answers, it gives what the full evaluation gives; it leaves to the full one what
// needs the finish (fractions, texts) or a look-up past the locals.
TEST_F(CompiledEvalTest, PlainOperandsAgreeWithTheFullEvaluation) {
  PutValue(*s, L"BIGINT", Value::Int64(int64_t(1) << 40), false, false, scope);
  const struct {
    const wchar_t* text;
    bool plain;
  } rows[] = {
      {L"0", true},       {L"7", true},        {L"N", true},        {L"NEG", true},
      {L"BIG", true},     {L"B", true},        {L"E", true},       {L"NL", true},       {L"BIGINT", true},
      {L"2.5", false},    {L"0.1", false},     {L"F", false},      {L"S", false},       {L"ES", false},
      {L"\"x\"", false}, {L"TRUE", false},    {L"EMPTY", false},  {L"A", false},       {L"A[1]", false},
      {L"H", false},      {L"UNDEFINED", false}, {L"N + 1", false}, {L"-N", false},     {L"(N)", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(ToUtf8(row.text));
    const std::unique_ptr<TParsedExpr> pe = ParseExpression(row.text);
    ASSERT_TRUE(pe);
    scope.EvalMark = 1;
    bool answered = false;
    const Result plain = Run([&](Value& v, bool& failed) {
      answered = EvalPlainOperand(*s, *pe, scope, v);
      failed = false;
    });
    EXPECT_EQ(answered, row.plain);
    if (!answered) continue;
    EXPECT_EQ(scope.EvalMark, 0);
    const Result full = Run([&](Value& v, bool& failed) { EvalParsedExpr(*s, *pe, scope, v, false, failed); });
    EXPECT_FALSE(full.failed);
    EXPECT_EQ(plain.type, full.type);
    EXPECT_EQ(plain.text, full.text);
    EXPECT_EQ(plain.error, L"");
  }
  // In check mode every name is the checker's: nothing is read.
  const std::unique_ptr<TParsedExpr> name = ParseExpression(L"N");
  s->CheckMode = 1;
  Value v;
  EXPECT_FALSE(EvalPlainOperand(*s, *name, scope, v));
  s->CheckMode = 0;
}

// A block condition comparing two operands read in place (literals, slot-bound scalars,
// one-index elements) answers without the evaluation only for numbers and for = and <>
// of plain ASCII texts; where it answers, the full evaluation gives the same truth and
// no error, with and without OPTION SAMESTR. Everything else is left to the evaluation.
TEST_F(CompiledEvalTest, ComparisonsInPlaceAgreeWithTheFullEvaluation) {
  PutValue(*s, L"A[0]", Value::Str(std::wstring_view(L"Ab")), false, false, scope);
  PutValue(*s, L"W", Value::Str(std::wstring_view(L"\u00e9")), false, false, scope);
  PutValue(*s, L"MK", Value::Str(std::wstring_view(L"a<#CR>")), false, false, scope);
  PutValue(*s, L"I", Value(1.0), false, false, scope);
  constexpr int32_t kOwner = 3;
  scope.SlotOwner = kOwner;
  scope.Slots.clear();
  for (int32_t i = 0; i < scope.VarNames->Count(); ++i) scope.Slots.push_back(i);
  const struct {
    const wchar_t* text;
    bool answered;
  } rows[] = {
      {L"N = 5", true},           {L"N <> 5", true},          {L"F < N", true},           {L"A[1] = 7", true},
      {L"A[I] >= N", true},       {L"A[I] <> A[1]", true},    {L"7 = A[1]", true},        {L"S = \"abc\"", true},
      {L"S = \"ABC\"", true},    {L"S <> \"abd\"", true},   {L"A[0] = \"aB\"", true},  {L"\"a\" = \"A\"", true},
      {L"ES = \"\"", true},      {L"ES <> S", true},
      {L"S < \"abd\"", false},   {L"S >= \"ABC\"", false},  {L"NS = 12", false},        {L"A[1] = \"7\"", false},
      {L"W = \"\u00c9\"", false}, {L"W <> \"e\"", false}, {L"MK = \"A<#CR>\"", false},
      {L"A[9] = 0", false},       {L"A[2] = 0", false},       {L"A[F] = 7", false},       {L"A[N - 4] = 7", false},
      {L"H[\"k\"] = 4", false},  {L"E = EMPTY", false},      {L"NL = 0", false},         {L"B = TRUE", false},
      {L"UNDEFINED = 0", false},  {L"N + 1 = 6", true},       {L"A[1] + 1 = 8", false},
  };
  for (const int sameStr : {0, 1}) {
    s->OptionFlags.SameStr = sameStr;
    for (const auto& row : rows) {
      SCOPED_TRACE(::testing::Message() << ToUtf8(row.text) << (sameStr ? " (SAMESTR)" : ""));
      const std::unique_ptr<TParsedExpr> pe = ParseExpression(row.text);
      ASSERT_TRUE(pe && pe->compiled);
      for (TExprToken& tok : pe->tokens) {
        const int32_t vi = tok.kind == kTokName ? scope.VarNames->IndexOf(tok.base) : -1;
        if (vi >= 0) {
          tok.slot = vi;
          tok.slotOwner = kOwner;
        }
      }
      scope.EvalMark = 1;
      bool holds = false;
      const bool answered = EvalComparison(*s, *pe, scope, holds);
      EXPECT_EQ(answered, row.answered);
      if (!answered) continue;
      EXPECT_EQ(scope.EvalMark, 0);
      const Result full = Run([&](Value& v, bool& failed) { EvalParsedExpr(*s, *pe, scope, v, false, failed); });
      const Value& expected = holds ? s->TrueValue : s->FalseValue;
      EXPECT_FALSE(full.failed);
      EXPECT_EQ(full.type, expected.type());
      EXPECT_EQ(full.text, TextOf(expected));
      EXPECT_EQ(full.error, L"");
    }
  }
  s->OptionFlags.SameStr = 0;
}

// The tree is walked recursively: an expression deeper than its limit keeps its tokens,
// which take an operator chain in a loop (50,000 levels of tree would end the test
// thread's small stack). An index expression has its own tree.
TEST_F(CompiledEvalTest, DeepExpressionsKeepTheirTokens) {
  auto chain = [](int terms) {
    std::wstring text = L"1";
    for (int i = 1; i < terms; ++i) text += L" + 1";
    return text;
  };
  const struct {
    std::wstring text;
    bool compiled;
    std::wstring value;
  } rows[] = {
      {chain(kMaxTreeDepth), true, std::to_wstring(kMaxTreeDepth)},
      {chain(kMaxTreeDepth + 1), false, std::to_wstring(kMaxTreeDepth + 1)},
      {chain(50000), false, L"50000"},
      {std::wstring(300, L'(') + L"N" + std::wstring(300, L')'), false, L"5"},
      {L"A[N - 4] * 2", true, L"14"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(ToUtf8(row.text.substr(0, 40)));
    const std::unique_ptr<TParsedExpr> pe = ParseExpression(row.text);
    EXPECT_EQ(pe->compiled != nullptr, row.compiled);
    const Result r = Run([&](Value& v, bool& failed) { EvalParsedExpr(*s, *pe, scope, v, false, failed); });
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.text, row.value);
    EXPECT_EQ(r.error, L"");
  }
  const std::unique_ptr<TParsedExpr> indexed = ParseExpression(L"A[N - 4]");
  ASSERT_EQ(indexed->tokens.size(), 1u);
  ASSERT_EQ(indexed->tokens[0].indexes.size(), 1u);
  EXPECT_NE(indexed->tokens[0].indexes[0]->compiled, nullptr);
}

}  // namespace
}  // namespace trova::testing
