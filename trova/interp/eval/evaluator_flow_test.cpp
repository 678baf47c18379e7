// Order of evaluation: short circuit, scope movement and the shared parse cache.
#include "trova/interp/base/expr_cache.h"
#include "trova/interp/eval/interp_test_support.h"
#include "trova/interp/eval/variables.h"

namespace trova::testing {
namespace {

// A builtin that counts its calls and returns its argument text as a number.
int g_calls = 0;
void CountingBuiltin(TUScript&, int32_t, const std::wstring& args, Value& result, THensuFmt&) {
  ++g_calls;
  result = Value(std::stod(args.empty() ? L"0" : args));
}

class EvaluatorFlowTest : public InterpTest {
 protected:
  void SetUp() override {
    g_calls = 0;
    s->Services.CallBuiltin = CountingBuiltin;
    PutValue(*s, L"A", Value(0.0), false, false, scope);
    PutValue(*s, L"B", Value(0.0), false, false, scope);
    PutValue(*s, L"T", Value(1.0), false, false, scope);
  }
};

TEST_F(EvaluatorFlowTest, ShortCircuitSkipsCalls) {
  struct Row {
    const wchar_t* expr;
    bool option;        // OPTION SHORTCIRCUIT
    bool wish;          // the caller asks for it (IFB, WHILE, UNTIL)
    int calls;
    const wchar_t* result;
  };
  const Row rows[] = {
      {L"A AND GETID(1)", true, true, 0, L"False"},
      {L"T OR GETID(1)", true, true, 0, L"True"},
      {L"A AND GETID(1)", false, true, 1, L"0"},
      {L"A AND GETID(1)", true, false, 1, L"0"},
      {L"A AND B OR GETID(1)", true, true, 1, L"1"},
      {L"A XOR GETID(1)", true, true, 1, L"1"},
      {L"(A AND GETID(1))", true, true, 1, L"0"},
      {L"T AND GETID(3)", true, true, 1, L"1"},
  };
  for (const Row& row : rows) {
    s->OptionFlags.ShortCircuit = row.option ? 1 : 0;
    g_calls = 0;
    const Outcome o = Eval(row.expr, row.wish);
    SCOPED_TRACE(::testing::Message() << "row " << (&row - rows));
    EXPECT_FALSE(o.failed);
    EXPECT_EQ(g_calls, row.calls);
    EXPECT_EQ(TextOf(o.value), row.result);
  }
}

// A call whose error a TRY of the same scope took moves the program counter: the rest
// of the expression is not evaluated and nothing more is reported.
void MovingBuiltin(TUScript&, int32_t, const std::wstring&, Value& result, THensuFmt& scope) {
  ++g_calls;
  ++scope.ProgramCounter;
  result = Value(1.0);
}

TEST_F(EvaluatorFlowTest, ScopeMovementStopsTheEvaluationSilently) {
  s->Services.CallBuiltin = MovingBuiltin;
  const Outcome o = Eval(L"GETID(1) + GETID(2) + UNDEFINED_NAME");
  EXPECT_TRUE(o.failed);
  EXPECT_EQ(o.error, L"");
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(o.value.type(), VType::Integer);
}

TEST_F(EvaluatorFlowTest, FailedFirstEvaluationLeavesNoTruncatedParse) {
  // A prepared program of a few lines; the expression sits at line 3.
  s->PreparedLines.assign(5, L"");
  ResetEvalCache(*s);
  std::vector<std::wstring> lines(5);
  scope.Lines = lines.data();
  scope.LineCount = 5;
  scope.LineBase = 0;
  scope.ProgramCounter = 3;
  const std::wstring expr = L"GETID(1) + GETID(2) * 10";
  // First evaluation ends early (the scope moves after the first call) ...
  s->Services.CallBuiltin = MovingBuiltin;
  Outcome o = Eval(expr);
  EXPECT_TRUE(o.failed);
  // ... the next one at the same line still sees the whole expression.
  scope.ProgramCounter = 3;
  s->Services.CallBuiltin = CountingBuiltin;
  o = Eval(expr);
  EXPECT_FALSE(o.failed);
  EXPECT_EQ(TextOf(o.value), L"21");
  // A second expression at the same line is evaluated correctly too.
  o = Eval(L"GETID(4) - 1");
  EXPECT_EQ(TextOf(o.value), L"3");
  scope.Lines = nullptr;
}

// The builtin evaluates the same expression text again while the first evaluation is
// still running (a recursive call at the same line).
void RecursiveBuiltin(TUScript& s, int32_t, const std::wstring& args, Value& result,
                      THensuFmt& scope) {
  if (++g_calls == 1) {
    Value inner;
    EvalExpr(s, L"GETID(5) + GETID(7)", scope, inner);
    EXPECT_EQ(TextOf(inner), L"12");
  }
  result = Value(std::stod(args));
}

TEST_F(EvaluatorFlowTest, ReenteredFirstEvaluationSeesWholeExpression) {
  s->PreparedLines.assign(3, L"");
  ResetEvalCache(*s);
  std::vector<std::wstring> lines(3);
  scope.Lines = lines.data();
  scope.ProgramCounter = 1;
  s->Services.CallBuiltin = RecursiveBuiltin;
  const Outcome o = Eval(L"GETID(5) + GETID(7)");
  EXPECT_FALSE(o.failed);
  EXPECT_EQ(TextOf(o.value), L"12");
  EXPECT_EQ(g_calls, 4);
  scope.Lines = nullptr;
}

TEST_F(EvaluatorFlowTest, EachExpressionTextIsParsedOnce) {
  s->EvalCache->Reset(0);
  for (int i = 0; i < 5; ++i) Eval(L"T + 1");
  Eval(L"T + 2");
  EXPECT_EQ(s->EvalCache->EntryCount(), 2u);
}

TEST_F(EvaluatorFlowTest, CallResultArrayCanBeIndexed) {
  s->Services.CallBuiltin = [](TUScript&, int32_t, const std::wstring&, Value& result,
                               THensuFmt&) {
    Value a = Value::NewArray(VType::Variant, {ArrayDim{0, 3}});
    a.mutableArray().items[1] = Value::Str(std::wstring_view(L"b"));
    result = a;
  };
  Outcome o = Eval(L"SPLIT(\"a,b,c\")[1]");
  EXPECT_FALSE(o.failed);
  EXPECT_EQ(TextOf(o.value), L"b");
  o = Eval(L"SPLIT(\"a,b,c\")[1] + 1");
  EXPECT_TRUE(o.failed);
  EXPECT_EQ(o.error, L"a type isn't correct. or overflow.");
}

TEST_F(EvaluatorFlowTest, CheckModeComputesNothing) {
  s->CheckMode = 1;
  const Outcome o = Eval(L"GETID(1) + UNDEFINED_NAME + OBJ.MEMBER");
  EXPECT_FALSE(o.failed);
  EXPECT_EQ(g_calls, 0);
  EXPECT_EQ(TextOf(o.value), L"3");
  const Outcome bad = Eval(L"1 +");
  EXPECT_EQ(bad.error, L"expression is wrong. or a type isn't correct.");
  s->CheckMode = 0;
}

TEST_F(EvaluatorFlowTest, ComMemberFailureIsReportedButDoesNotFailTheExpression) {
  Outcome o = Eval(L"OBJ.PROP");
  EXPECT_FALSE(o.failed);
  EXPECT_EQ(o.value.rawInt(), -999999);
  EXPECT_EQ(o.error.rfind(L"COM_Error:", 0), 0u);
  EXPECT_EQ(TextOf(Eval(L"COM_ERR_FLG").value), L"True");
  // Under COM_ERR_IGN nothing is reported.
  s->ThreadRecords[0].ComErrIgnore = 1;
  o = Eval(L"OBJ.PROP");
  EXPECT_EQ(o.error, L"");
}

}  // namespace
}  // namespace trova::testing
