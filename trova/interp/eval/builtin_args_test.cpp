// The builtin argument model as a script call meets it: cutting, evaluation, the text of
// each value, the numbers, the number check and the routing, seen by a test handler filled
// into the catalogue.
#include "trova/interp/eval/builtin_args.h"

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "trova/interp/base/messages.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/base/test_support.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/eval/interp_test_support.h"
#include "trova/interp/eval/variables.h"

namespace trova::testing {
namespace {

struct TSeenArgs {
  int32_t calls = 0;
  int32_t id = -1;
  std::vector<std::wstring> texts;
  std::vector<double> dbls;
  std::vector<int64_t> ints;
  Value var1, var2;
  std::wstring beyondText;  // an omitted argument's text
  double beyondDbl = -1;
};
TSeenArgs g_seen;

void RecordArgs(TUScript&, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  ++g_seen.calls;
  g_seen.id = args.Id;
  for (int32_t i = 0; i < args.Count; ++i) {
    g_seen.texts.push_back(args.Text(i));
    g_seen.dbls.push_back(args.Dbl(i));
    g_seen.ints.push_back(args.Int(i));
  }
  g_seen.var1 = args.Var[0];
  g_seen.var2 = args.Var[1];
  if (args.Count < kMaxBuiltinArgs) {
    g_seen.beyondText = args.Text(args.Count);
    g_seen.beyondDbl = args.Dbl(args.Count);
  }
  result = Value::Str(L"ran");
}

// KINDOFOS here asks the run to stop, as the STOP button would while an argument is
// being evaluated.
void PressStop(TUScript& s, const TBuiltinArgs&, Value& result, THensuFmt&) {
  s.StopCount = 1;
  result = Value::Int32(7);
}

void RaiseRange(TUScript&, const TBuiltinArgs& args, Value&, THensuFmt&) { args.Int32(0); }

class BuiltinArgsTest : public InterpTest {
 protected:
  BuiltinArgsTest() {
    TBuiltinFiller library(s->Builtins, TBuiltinOwner::Library);
    for (const wchar_t* name : {L"RANDOM", L"COPY", L"LENGTH", L"VARTYPE", L"BALLOON", L"MSGBOX"})
      library.Fill(name, &RecordArgs);
    library.Fill(L"KINDOFOS", &PressStop);
    library.Fill(L"CHR", &RaiseRange);
    TBuiltinFiller winAuto(s->Builtins, TBuiltinOwner::WinAuto);
    winAuto.Fill(L"GETID", &RecordArgs);
    winAuto.Fill(L"SCKEY", &RecordArgs);
    winAuto.Fill(L"SETHOTKEY", &RecordArgs);
    TBuiltinFiller automation(s->Builtins, TBuiltinOwner::Automation);
    automation.Fill(L"XLCLOSE", &RecordArgs);
    automation.Fill(L"OLEEVENT", &RecordArgs);
    PutValue(*s, L"OBJ", Value::Object(&object_), false, false, scope);
    // A variable holding a Variant array (as a COM call or SAFEARRAY gives one).
    PutValue(*s, L"VARR", Value::NewArray(VType::Variant, {ArrayDim{0, 3}}), false, false, scope);
  }

  struct Call {
    Value result;
    std::wstring error;  // TRY_ERRMSG of a report, empty when none
    bool caught = false; // a TRY would have taken it
  };

  // Calls inside a TRY-EXCEPT, so that a catchable report is taken there. Each call is
  // made twice: from its text (EVAL, a call built at run time), and as a prepared line
  // makes it, its arguments cut and parsed beforehand; both ways must see and give the
  // same. The first way's outcome is returned (g_seen as it saw it).
  Call Run(const std::wstring& text) {
    const Call fromText = RunOnce(text, false);
    const TSeenArgs seenFromText = g_seen;
    const Call prepared = RunOnce(text, true);
    EXPECT_EQ(TextOf(prepared.result), TextOf(fromText.result)) << ToUtf8(text);
    EXPECT_EQ(prepared.result.type(), fromText.result.type()) << ToUtf8(text);
    EXPECT_EQ(ToUtf8(prepared.error), ToUtf8(fromText.error)) << ToUtf8(text);
    EXPECT_EQ(prepared.caught, fromText.caught) << ToUtf8(text);
    EXPECT_EQ(g_seen.calls, seenFromText.calls) << ToUtf8(text);
    EXPECT_EQ(g_seen.texts, seenFromText.texts) << ToUtf8(text);
    g_seen = seenFromText;
    return fromText;
  }

  Call RunOnce(const std::wstring& text, bool cutBeforehand) {
    g_seen = {};
    ResetErrors();
    s->StopCount = 0;
    scope.ScopeExited = 0;
    scope.TryRaised = 0;
    scope.CatchDepth = 1;
    Call call;
    if (cutBeforehand) {
      // Prepared as a line of the main part is: its calls' arguments cut and parsed.
      std::vector<PreparedLineInfo> line(1);
      line[0].ExprParsed = ParseExpression(text);
      NumberNameSlots(line);
      bool failed = false;
      EvalParsedExpr(*s, *line[0].ExprParsed, scope, call.result, false, failed);
    } else {
      EvalExpr(*s, text, scope, call.result);
    }
    call.error = scope.TryErrMsg;
    call.caught = scope.TryRaised != 0;
    return call;
  }

  TNullDispatch object_;
};

std::wstring ObjectNumber(const IDispatch* object) {
  return std::to_wstring(reinterpret_cast<uintptr_t>(object));
}

TEST_F(BuiltinArgsTest, CutsEvaluatesAndConverts) {
  const std::wstring objectText = ObjectNumber(&object_);
  const struct Row {
    std::wstring call;
    std::vector<std::wstring> texts;
    std::vector<double> dbls;  // of the numeric texts; empty: not compared
  } rows[] = {
      {L"RANDOM()", {}, {}},
      {L"GETID(\"a\",,\"b\")", {L"a", L"", L"b"}, {}},
      {L"GETID(\"a\", )", {L"a"}, {}},
      {L"GETID(\"x,y\", 1)", {L"x,y", L"1"}, {}},
      {L"GETID(1, POWER(2, 3))", {L"1", L"8"}, {1, 8}},
      {L"LENGTH(A[1,2], 3)", {L"A[1,2]", L"3"}, {}},  // left unevaluated
      {L"RANDOM(\"$1F\")", {L"$1F"}, {31}},
      {L"RANDOM(\"1E+5\", \"1E-5\")", {L"1E+5", L"1E-5"}, {100000, 0.00001}},
      {L"RANDOM(2.75, -2.75)", {L"2.75", L"-2.75"}, {2.75, -2.75}},
      {L"RANDOM(1 / 3)", {L"0.333333333333333"}, {0.333333333333333}},
      {L"RANDOM(TRUE, FALSE)", {L"1", L"0"}, {1, 0}},
      {L"COPY(NULL)", {std::wstring(1, L'\0')}, {}},
      {L"RANDOM(OBJ, NOTHING)", {objectText, L"0"}, {}},
      {L"XLCLOSE(OBJ)", {L"OBJ"}, {}},  // its own source text
      {L"VARTYPE(\"abc\")", {L""}, {}},  // VARTYPE reads the value itself
      {L"VARTYPE(TRUE)", {L"1"}, {}},
      {L"SCKEY(1, A, \"B\", AB)", {L"1", L"65", L"B", L""}, {}},  // A names VK_A
      {L"BALLOON(\"t\", \"\", \"\", \"x\")", {L"t", L"", L"", L"x"}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ToUtf8(row.call));
    if (row.call.starts_with(L"SCKEY")) PutValue(*s, L"AB", Value(), false, false, scope);
    const Call call = Run(row.call);
    EXPECT_EQ(ToUtf8(call.error), "");
    EXPECT_EQ(TextOf(call.result), L"ran");
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_EQ(g_seen.texts, row.texts);
    for (size_t i = 0; i < row.dbls.size(); ++i) {
      EXPECT_DOUBLE_EQ(g_seen.dbls[i], row.dbls[i]) << i;
      EXPECT_EQ(g_seen.ints[i], static_cast<int64_t>(std::trunc(row.dbls[i]))) << i;
    }
    EXPECT_EQ(g_seen.beyondText, L"");
    EXPECT_EQ(g_seen.beyondDbl, 0);
  }
}

TEST_F(BuiltinArgsTest, KeepsTheFirstTwoValuesAndLargeDoubles) {
  Run(L"RANDOM(OBJ, 1E+30, 5)");
  EXPECT_TRUE(g_seen.var1.isDispatch());
  EXPECT_EQ(g_seen.var2.type(), VType::Double);
  ASSERT_EQ(g_seen.texts.size(), 3u);
  EXPECT_DOUBLE_EQ(g_seen.dbls[0], double(reinterpret_cast<uintptr_t>(&object_)));
  EXPECT_EQ(g_seen.texts[1], L"1E+30");
  EXPECT_EQ(g_seen.dbls[1], 1e30);
  EXPECT_EQ(g_seen.ints[1], 0);  // beyond 64 bits
  EXPECT_EQ(g_seen.ints[2], 5);
  // The record of the call is empty again for the next one.
  Run(L"RANDOM()");
  EXPECT_TRUE(g_seen.var1.isEmpty());
  EXPECT_TRUE(g_seen.var2.isEmpty());
}

TEST_F(BuiltinArgsTest, ThirtySixArgumentsAndNoMore) {
  std::wstring list = L"1";
  for (int i = 2; i <= 36; ++i) list += L", " + std::to_wstring(i);
  Call call = Run(L"RANDOM(" + list + L")");
  EXPECT_EQ(call.error, L"");
  ASSERT_EQ(g_seen.texts.size(), 36u);
  EXPECT_EQ(g_seen.ints[35], 36);
  call = Run(L"RANDOM(" + list + L", 37)");
  EXPECT_EQ(g_seen.calls, 0);
  EXPECT_EQ(call.error, Msg(L"Error: There are too many arguments to the Function",
                            L"Error: 関数への引数が多すぎます"));
  EXPECT_FALSE(call.caught);
  EXPECT_NE(s->AbortFlag, 0);
  call = Run(L"RANDOM(" + list + L",  )");  // a trailing comma adds none
  EXPECT_EQ(call.error, L"");
  EXPECT_EQ(g_seen.texts.size(), 36u);
}

// The failures of the dispatcher itself: the handler never runs, the result stays empty.
TEST_F(BuiltinArgsTest, RefusedArguments) {
  const std::wstring definition = Msg(L"Definition is wrong: ", L"");
  const std::wstring definitionTail = Msg(L"", L": 定義が間違っています");
  const struct Row {
    std::wstring call;
    std::wstring error;
    bool catchable;
  } rows[] = {
      {L"RANDOM(\"1E5\")", definition + L"1E5" + definitionTail, true},
      {L"RANDOM(\"abc\")", definition + L"abc" + definitionTail, true},
      {L"RANDOM(,1)", definition + definitionTail, true},  // an empty text where a number is wanted
      {L"BALLOON(\"t\", \"x\")", definition + L"x" + definitionTail, true},  // only the empty text
      {L"RANDOM(VARR)", L"SyntaxError-20", false},  // a value without a text form
      {L"RANDOM(1 +)", L"a type isn't correct. or overflow.", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ToUtf8(row.call));
    const Call call = Run(row.call);
    // The report trims its text: NULL's one character leaves nothing behind.
    EXPECT_EQ(ToUtf8(call.error), ToUtf8(std::wstring(Trimmed(row.error))));
    EXPECT_EQ(call.caught, row.catchable);
    EXPECT_EQ(g_seen.calls, 0);
    if (!row.catchable) {
      EXPECT_EQ(TextOf(call.result), L"");
    }
  }
  const Call null = Run(L"RANDOM(NULL)");
  EXPECT_EQ(null.error, std::wstring(Trimmed(definition + definitionTail)));
  EXPECT_TRUE(null.caught);
}

TEST_F(BuiltinArgsTest, AStopDuringAnArgumentLeavesTheBuiltinUnrun) {
  const Call call = Run(L"RANDOM(1, KINDOFOS(), 3)");
  EXPECT_EQ(g_seen.calls, 0);
  EXPECT_EQ(call.error, L"");
  // The stopped evaluation hands back what the dispatcher had set: the empty text.
  s->StopCount = 0;
  Value result = Value::Int32(5);
  s->Services.CallBuiltin(*s, BuiltinIdOf(L"RANDOM"), L"1, KINDOFOS()", result, scope);
  EXPECT_TRUE(result.isUStr());
  EXPECT_EQ(TextOf(result), L"");
  EXPECT_EQ(g_seen.calls, 0);
}

TEST_F(BuiltinArgsTest, RangeErrorsAndMissingBuiltinsAreCatchable) {
  Call call = Run(L"CHR(5000000000)");
  EXPECT_EQ(call.error, L"KansuCall:Range check error");
  EXPECT_TRUE(call.caught);
  EXPECT_EQ(Run(L"CHR(-2147483648)").error, L"");
  call = Run(L"TRIM(\"x\")");  // a family this build does not have
  EXPECT_EQ(call.error, L"KansuCall:Not available in this build: TRIM");
  EXPECT_TRUE(call.caught);
  // The math builtins never reach the dispatcher.
  Value result;
  s->Services.CallBuiltin(*s, BuiltinIdOf(L"SQRT"), L"4", result, scope);
  EXPECT_EQ(TextOf(result), L"");
  EXPECT_EQ(TextOf(Run(L"SQRT(4)").result), L"2");
}

// OLEEVENT and SETHOTKEY refuse script threads; other builtins run there; GUI work of a
// thread whose scope holds no live slot does nothing.
TEST_F(BuiltinArgsTest, ScriptThreadRoutes) {
  struct Outcome {
    std::wstring error;
    bool caught = false;
    int32_t calls = 0;
  };
  auto onThread = [&](const std::wstring& text) {
    Outcome out;
    std::thread worker([&] {
      const Call call = Run(text);
      out = {call.error, call.caught, g_seen.calls};
    });
    worker.join();
    return out;
  };
  Outcome out = onThread(L"OLEEVENT(1)");
  EXPECT_EQ(out.error, Msg(L"OleEvent: Can not be used from the thread", L"OleEvent: スレッドからの使用はできません"));
  EXPECT_TRUE(out.caught);
  EXPECT_EQ(out.calls, 0);
  out = onThread(L"SETHOTKEY(1)");
  EXPECT_EQ(out.error, Msg(L"SetHotKey: Can not be used from the thread", L"SetHotKey: スレッドからの使用はできません"));
  out = onThread(L"MSGBOX(\"x\")");
  EXPECT_EQ(out.error, L"");
  EXPECT_EQ(out.calls, 0);
  out = onThread(L"RANDOM(3)");
  EXPECT_EQ(out.calls, 1);
  // On the GUI thread both run.
  EXPECT_EQ(Run(L"OLEEVENT(1)").error, L"");
  EXPECT_EQ(Run(L"MSGBOX(\"x\")").error, L"");
  EXPECT_EQ(g_seen.calls, 1);
}

}  // namespace
}  // namespace trova::testing
