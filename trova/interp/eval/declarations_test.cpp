/*
 * Checks which names the load-time declarations accept or refuse, and how globals, locals and
 * module members are found afterwards. The helpers return the message a declaration hands back, so
 * an empty text means it was accepted. The first table runs its rows in one interpreter and they
 * build on one another, while the later tests set up the names they need. Results are then read
 * through evaluated expressions or direct lookups, so a declaration is judged by what a script
 * would get from it.
 */
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/interp_test_support.h"
#include "trova/interp/eval/variables.h"

namespace trova::testing {
namespace {

class DeclarationsTest : public InterpTest {
 protected:
  std::wstring Const(const std::wstring& text) {
    std::wstring message;
    DeclareConst(*s, text, message);
    return message;
  }
  // moduleLevel is passed twice, so a module-level declaration here is also made with privateFlag
  // set.
  std::wstring Public(const std::wstring& text, bool moduleLevel = false) {
    std::wstring message;
    DeclarePublic(*s, text, moduleLevel, message, moduleLevel);
    return message;
  }
  std::wstring TextBlock(const std::wstring& name) {
    std::wstring message;
    DeclareTextBlock(*s, name, message);
    return message;
  }
};

TEST_F(DeclarationsTest, LoadTimeDeclarationMessages) {
  // The hash table has to exist before the rows run, because two of them expect GH to be refused
  // as already taken.
  DeclareHashTables(*s, L"GH", s->GlobalScope);
  struct Row {
    int kind;  // 0 CONST, 1 PUBLIC, 2 TEXTBLOCK, 3 module-level DIM
    const wchar_t* text;
    const wchar_t* message;
  };
  // Row order matters. X is accepted again with the same number but refused with the text "1", so
  // the type counts as well as the digits. P declared again without a value is accepted and still
  // reads 5 below.
  const Row rows[] = {
      {0, L"X = 1", L""},
      {0, L"X = 1", L""},
      {0, L"X = \"1\"", L"It is multiplex definition: X"},
      {0, L"NOEQUALS", L"SyntaxError-1"},
      {0, L"= 1", L"SyntaxError-1"},
      {0, L"Y =", L"SyntaxError-1"},
      {0, L"GH = 1", L"It has already been defined: GH"},
      {0, L"VK_A = 1", L"Is a reserved word: VK_A"},
      {0, L"RESULT = 1", L"Is a reserved word: RESULT"},
      {0, L"G_TIME_YY = 1", L"Is a reserved word: G_TIME_YY"},
      {1, L"P = 5", L""},
      {1, L"P", L""},
      {1, L"GH", L"It has already been defined: GH"},
      {1, L"X", L"It has already been defined: X"},
      {1, L"Q =", L"SyntaxError-7"},
      {1, L"R[] = 1, 2, 3", L""},
      {1, L"R[5]", L"It has already been defined: R[5]"},
      {1, L"R[2]", L""},
      {1, L"W[][] = 1", L"Index of the array is wrong:W[][]"},
      {1, L"A(B)", L"variable name which is not right: A(B)"},
      {1, L"NULL", L"Is a reserved word: NULL"},
      {3, L"P", L"It has already been defined: P"},
      {2, L"TB", L""},
      {2, L"TB", L"It has already been defined: TB"},
      {2, L"P", L"It has already been defined: P"},
      {2, L"EMPTY", L"Is a reserved word: EMPTY"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "row " << (&row - rows));
    std::wstring message;
    switch (row.kind) {
      case 0: message = Const(row.text); break;
      case 1: message = Public(row.text); break;
      case 2: message = TextBlock(row.text); break;
      default: message = Public(row.text, true); break;
    }
    EXPECT_EQ(message, row.message);
  }
  EXPECT_EQ(TextOf(Eval(L"X").value), L"1");
  EXPECT_EQ(TextOf(Eval(L"X[3]").value), L"1");  // a CONST named with an index
  EXPECT_EQ(TextOf(Eval(L"P").value), L"5");
  // R[] with three values gets the highest index 2. That is why R[5] is refused and R[2] accepted,
  // and the accepted repeat leaves the third value in place.
  EXPECT_EQ(TextOf(Eval(L"R[2]").value), L"3");
  // TB is the one text block the rows get accepted, so its text belongs at index 0.
  s->TextBlockTexts[0] = L"block text";
  EXPECT_EQ(TextOf(Eval(L"TB").value), L"block text");
}

TEST_F(DeclarationsTest, OptPublicRefusesRedeclaration) {
  EXPECT_EQ(Public(L"V"), L"");
  s->OptionFlags.OptPublic = 1;
  EXPECT_EQ(Public(L"V"), L"It has already been defined: V");
}

TEST_F(DeclarationsTest, GlobalsAreSharedAndLocalsShadowThem) {
  Public(L"G = 1");
  EXPECT_EQ(TextOf(Eval(L"G + 1").value), L"2");
  Value v(7.0);
  PutValue(*s, L"G", v, false, false, scope);  // writes the global, declares nothing
  EXPECT_EQ(scope.VarNames->IndexOf(L"G"), -1);
  ExecDim(*s, L"G", scope);  // a local of the same name now shadows it
  EXPECT_EQ(Eval(L"G").value.type(), VType::Empty);
  // This second scope has an empty name list, so its read of G passes the local made above and
  // reaches the global, which holds the 7 written earlier.
  THensuFmt other;
  other.VarNames = std::make_unique<TUHashedStrList>(true);
  Value g;
  GetValue(*s, L"G", other, g, false);
  EXPECT_EQ(TextOf(g), L"7");
}

TEST_F(DeclarationsTest, ModulesAndProcedures) {
  s->ModuleNames->Add(L"M");
  s->ProcNames->Add(L"M.F");
  // Entries run parallel to ProcNames, so each name and its entry are added together. The number
  // after the comma is the header FindProcedure returns: 10 for M.F and 20 for P.
  s->ProcEntries.push_back(L"1,10");
  s->ProcNames->Add(L"P");
  s->ProcEntries.push_back(L"2,20");
  Public(L"M.V = 3", true);

  struct Row {
    const wchar_t* name;
    const wchar_t* module;  // the caller's module
    int32_t header;
    const wchar_t* foundModule;
  };
  const Row rows[] = {
      {L"M.F", L"", 10, L"M"},
      {L"F", L"M", 10, L"M"},
      {L"THIS.F", L"M", 10, L"M"},
      {L"F", L"", -1, L""},
      {L"P", L"M", 20, L""},
      {L"GLOBAL.P", L"M", 20, L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "row " << (&row - rows));
    THensuFmt caller;
    caller.ModuleName = row.module;
    // The module goes in as the caller's and comes back as the one the procedure was found in:
    // from M, the global P leaves it empty.
    std::wstring module = row.module;
    int32_t kind = 0;
    EXPECT_EQ(FindProcedure(*s, row.name, kProcFunction | kProcProcedure, kind, caller, module, false),
              row.header);
    if (row.header >= 0) {
      EXPECT_EQ(module, row.foundModule);
    }
  }
  int32_t kind = 0;
  std::wstring module;
  EXPECT_EQ(FindProcedure(*s, L"P", kProcFunction, kind, scope, module, false), -1);
  // The kind is reported even when the mask rules the procedure out, so a caller can tell a wrong
  // kind from an unknown name.
  EXPECT_EQ(kind, kProcProcedure);

  THensuFmt inModule;
  inModule.ModuleName = L"M";
  EXPECT_GE(FindGlobalIndex(*s, L"V", inModule, kGlobalVariable), 0);
  EXPECT_GE(FindGlobalIndex(*s, L"THIS.V", inModule, kGlobalVariable), 0);
  EXPECT_EQ(FindGlobalIndex(*s, L"V", scope, kGlobalVariable), -1);
  EXPECT_TRUE(IsModuleMember(*s, L"M.V", scope));
  EXPECT_FALSE(IsModuleMember(*s, L"OBJ.V", scope));
  EXPECT_FALSE(IsModuleMember(*s, L"M.V.W", scope));
  EXPECT_TRUE(IsModuleMember(*s, L"THIS.V", inModule));
  EXPECT_EQ(TextOf(Eval(L"M.V * 2").value), L"6");
}

}  // namespace
}  // namespace trova::testing
