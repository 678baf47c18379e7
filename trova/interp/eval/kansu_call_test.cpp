#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/eval/builtin_args.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/interp_test_support.h"
#include "trova/interp/eval/kansu_call.h"
#include "trova/interp/eval/variables.h"

namespace trova::testing {
namespace {

// A header of -1 means that no user procedure was recorded: it is the value after the reset, and
// the DLL recorder stores it too, with the function name in module.
struct TSeenCall {
  std::wstring module;
  int32_t header = -1;
  std::vector<std::wstring> texts;
  std::vector<Value> values;
  int32_t kind = 0;
};
TSeenCall g_seen;

void RecordUserProc(TUScript&, const std::wstring& module, int32_t header, Value& result, bool,
                    THensuFmt&, std::vector<std::wstring>& texts, std::vector<Value>& values,
                    bool, int32_t kind) {
  // Copies are needed because the caller's argument lists are reused by later calls.
  g_seen = {module, header, texts, values, kind};
  result = Value(99.0);
}

void RecordDll(TUScript&, const std::wstring& name, const std::wstring&, Value& result,
               THensuFmt&, std::vector<std::wstring>& texts, std::vector<Value>& values) {
  g_seen = {name, -1, texts, values, 0};
  result = Value(7.0);
}

class KansuCallTest : public InterpTest {
 protected:
  void SetUp() override {
    g_seen = {};
    // The header stands at index 1, which the "1,1" entries below lead to. The brackets of B[]
    // make the second argument travel as its text instead of its value.
    s->PreparedLines = {L"", L"FUNCTION F(A, B[], C = 2)", L"FEND"};
    s->ProcNames->Add(L"F");
    s->ProcEntries.push_back(L"1,1");
    s->ProcNames->Add(L"ABS");  // a user function shadows the builtin
    s->ProcEntries.push_back(L"1,1");
    s->DllFuncNames->Add(L"M.BEEP");
    // Parameters are cut at "(", "," or ")", so the list works without an opening parenthesis:
    // DWORD takes a value, DWORD[] the argument's text.
    s->DllFuncDecls.push_back(L"DWORD, DWORD[]):BOOL:KERNEL32.DLL");
    s->ModuleNames->Add(L"M");
    s->Hooks.UserCall = RecordUserProc;
    s->Services.CallDllFunction = RecordDll;
    ExecDim(*s, L"ARR[2]", scope);
  }
};

TEST_F(KansuCallTest, UserProcedureGetsEvaluatedArgumentsAndArrayTexts) {
  const Outcome o = Eval(L"F(1 + 1, ARR, \"x\") + 1");
  EXPECT_EQ(o.error, L"");
  // The recorder's 99 plus the 1 in the expression.
  EXPECT_EQ(TextOf(o.value), L"100");
  EXPECT_EQ(g_seen.header, 1);
  EXPECT_EQ(g_seen.kind, 1);
  ASSERT_EQ(g_seen.values.size(), 3u);
  EXPECT_EQ(TextOf(g_seen.values[0]), L"2");
  EXPECT_EQ(TextOf(g_seen.values[1]), L"ARR");  // an array parameter travels by name
  EXPECT_EQ(TextOf(g_seen.values[2]), L"x");
  EXPECT_EQ(g_seen.texts[0], L"1 + 1");
  // The user function ABS shadows the builtin, also through GLOBAL.
  Eval(L"GLOBAL.ABS(-1)");
  EXPECT_EQ(g_seen.header, 1);
}

TEST_F(KansuCallTest, UserProcedureWithoutCallMachineryIsAnError) {
  s->Hooks.UserCall = nullptr;
  EXPECT_EQ(Eval(L"F(1)").error, L"KansuCall:User procedures cannot be called yet: F");
}

TEST_F(KansuCallTest, DllFunctionArgumentsArePadded) {
  const Outcome o = Eval(L"M.BEEP(440, ARR)");
  EXPECT_EQ(o.error, L"");
  EXPECT_EQ(TextOf(o.value), L"7");
  EXPECT_EQ(g_seen.module, L"BEEP");  // the name without its module part
  ASSERT_EQ(g_seen.values.size(), 64u);
  EXPECT_EQ(TextOf(g_seen.values[0]), L"440");
  EXPECT_EQ(TextOf(g_seen.values[1]), L"ARR");
  // Positions after the given arguments are filled with integer zeros up to 64.
  EXPECT_EQ(g_seen.values[63].type(), VType::Integer);
}

TEST_F(KansuCallTest, CallStatementKeepsSpecialMarksAsText) {
  Value result;
  ResetErrors();
  KansuCall(*s, L"F(\"a\" + \"b\", X<#CR>)", scope, true, false, result);
  EXPECT_EQ(s->LastErrorMessage, L"");
  ASSERT_EQ(g_seen.values.size(), 2u);
  EXPECT_EQ(TextOf(g_seen.values[0]), L"ab");
  EXPECT_EQ(TextOf(g_seen.values[1]), L"X<#CR>");
}

TEST_F(KansuCallTest, DottedNameThatIsNoModuleMemberGoesToCom) {
  // With a dot and no matching procedure, builtin or module member, the call goes to COM; without
  // a dot it ends in the syntax error.
  EXPECT_EQ(Eval(L"OBJ.METHOD(1)").error.rfind(L"COM_Error:", 0), 0u);
  EXPECT_EQ(Eval(L"NOSUCH(1)").error, L"SyntaxError-25");
}

TEST_F(KansuCallTest, ArgumentFailureSkipsTheCall) {
  const Outcome o = Eval(L"F(1 +, 2)");
  EXPECT_EQ(o.error, L"a type isn't correct. or overflow.");
  // Still the reset value, so the hook was not reached.
  EXPECT_EQ(g_seen.header, -1);
}

TEST_F(KansuCallTest, BuiltinGapIsMeasuredOnTheGuiThread) {
  s->Services.CallBuiltin = [](TUScript& sc, int32_t, const std::wstring&, Value& result,
                               THensuFmt&) { result = Value(double(sc.BuiltinGapMs)); };
  // The gap since tick 0 is the system's uptime in milliseconds, cut to 999.
  s->LastBuiltinTick = 0;  // long ago
  EXPECT_EQ(TextOf(Eval(L"GETID(1)").value), L"999");
  EXPECT_LE(Eval(L"GETID(1)").value.rawDouble(), 999);
  EXPECT_GT(s->LastBuiltinTick, 0);
}

// A builtin runs its catalogue handler through the dispatcher, which hands it the
// argument record; the interpreter's own rows never go through the dispatcher.
TEST_F(KansuCallTest, BuiltinsRunTheirCatalogueHandler) {
  // Static, so that the handler lambda can write them without a capture.
  static int32_t seenId = -1;
  static std::vector<std::wstring> seenTexts;
  TBuiltinFiller fill(s->Builtins, TBuiltinOwner::Library);
  fill.Fill(L"TRIM", [](TUScript&, const TBuiltinArgs& args, Value& result, THensuFmt&) {
    seenId = args.Id;
    seenTexts.assign({args.Text(0), args.Text(1)});
    result = Value::Str(L"trimmed");
  });
  const Outcome o = Eval(L"TRIM( \"a\", 1 + 2 )");
  EXPECT_EQ(o.error, L"");
  EXPECT_EQ(TextOf(o.value), L"trimmed");
  EXPECT_EQ(seenId, BuiltinIdOf(L"TRIM"));
  EXPECT_EQ(seenTexts, (std::vector<std::wstring>{L"a", L"3"}));
  // With the dispatcher replaced, SQRT still gives 2 because its row belongs to the interpreter,
  // while TRIM reaches the replacement.
  s->Services.CallBuiltin = [](TUScript&, int32_t, const std::wstring&, Value& result, THensuFmt&) {
    result = Value::Str(L"dispatcher");
  };
  EXPECT_EQ(TextOf(Eval(L"SQRT(4)").value), L"2");
  EXPECT_EQ(TextOf(Eval(L"TRIM(1)").value), L"dispatcher");
}

}  // namespace
}  // namespace trova::testing
