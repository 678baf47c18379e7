// The checker's name checks: DIM and HASHTBL lines, assignment targets, references,
// OPTION EXPLICIT and module-private globals.
#include "trova/interp/run/checker_test_support.h"

#include "trova/common/namemaps.h"
#include "trova/common/paths.h"
#include "trova/interp/base/messages.h"

namespace trova::testing {
namespace {

TEST(CheckerNames, Declarations) {
  const CheckRow rows[] = {
      {L"DIM A[]", L"SyntaxError-70  at line 1: DIM A[]"},
      {L"DIM A[ ]", L"SyntaxError-70  at line 1: DIM A[ ]"},
      {L"DIM A[] = 1, 2, 3\nPRINT A[2]", L""},
      {L"DIM A[ ] = 1, B, 3", L"It isn't defined: B  at line 1: DIM A[ ] = 1, B, 3"},
      {L"DIM A =", L"SyntaxError-71  at line 1: DIM A ="},
      {L"DIM A = 1, B = A + 1, C[3]\nPRINT A + B + C[1]", L""},
      {L"DIM A\nDIM A[3]", L"It has already been defined: A  at line 2: DIM A[3]"},
      {L"X = 1\nDIM X = 2", L"It has already been defined: X  at line 2: DIM X = 2"},
      {L"CONST C = 1\nDIM C", L"It has already been defined: C  at line 2: DIM C"},
      {L"TEXTBLOCK T\nx\nENDTEXTBLOCK\nHASHTBL T", L"It has already been defined: T  at line 4: HASHTBL T"},
      {L"DIM TRUE", L"Is a reserved word: TRUE  at line 1: DIM TRUE"},
      {L"DIM A+B", L"variable name which is not right: A+B  at line 1: DIM A+B"},
      {L"DIM A B", L"variable name which is not right: A B  at line 1: DIM A B"},
      {L"DIM A[1 + 1]\nPRINT A[0]", L""},
      {L"HASHTBL H[1]", L"SyntaxError-73  at line 1: HASHTBL H[1]"},
      {L"HASHTBL H = NOT_CHECKED(, K\nH[\"a\"] = 1\nK[\"b\"] = 2", L""},
      {L"HASHTBL H\nH = 1", L"SyntaxError-77  at line 2: H = 1"},
      {L"HASHTBL H\nH[1, 2] = 1", L"SyntaxError-77  at line 2: H[1, 2] = 1"},
      {L"HASHTBL H\nH = HASH_REMOVEALL\nH[\"k\"] = 1\nPRINT H[0, HASH_KEY]", L""},
  };
  ExpectCheckRows(rows);
}

// A plain assignment creates its target unless OPTION EXPLICIT is on, but the right side is looked
// up first: X = X + 1 as the opening line reports X as undefined. A whole hash table takes
// HASH_REMOVEALL but no ordinary value, and a PUBLIC one is refused with number 78 where a local
// one gives 77.
TEST(CheckerNames, AssignmentsAndReferences) {
  const CheckRow rows[] = {
      {L"X = 1\nPRINT X", L""},
      {L"OPTION EXPLICIT\nX = 1", L"It isn't defined: X  at line 2: X = 1"},
      {L"OPTION EXPLICIT\nDIM X\nX = 1", L""},
      {L"PRINT Y", L"It isn't defined: Y  at line 1: PRINT Y"},
      {L"X = X + 1", L"It isn't defined: X  at line 1: X = X + 1"},
      {L"1X = 1", L"SyntaxError-76  at line 1: 1X = 1"},
      {L"CONST C = 1\nC = 2", L"Constant can not be assigned a value  at line 2: C = 2"},
      {L"TEXTBLOCK T\nx\nENDTEXTBLOCK\nT = 2", L"Constant can not be assigned a value  at line 4: T = 2"},
      {L"G_IMG_X = 1", L"Is a reserved word: G_IMG_X  at line 1: G_IMG_X = 1"},
      {L"A.B = 1", L"It isn't defined: A  at line 1: A.B = 1"},
      {L"PUBLIC HASHTBL GH\nGH = 1", L"SyntaxError-78  at line 2: GH = 1"},
      {L"PUBLIC HASHTBL GH\nGH[1][2] = 1", L"SyntaxError-78  at line 2: GH[1][2] = 1"},
      {L"PUBLIC HASHTBL GH\nGH = HASH_REMOVEALL\nGH[\"k\"] = 1\nPRINT GH[0, HASH_VAL]", L""},
      {L"PUBLIC HASHTBL GH\nPRINT GH[1, 2, 3]", L"SyntaxError-79  at line 2: PRINT GH[1, 2, 3]"},
      {L"PRINT G_TIME_YY + G_TIME_ZZ2 + TRY_ERRMSG + COM_ERR_FLG + G_SCREEN_W", L""},
      {L"PRINT VK_A + GET_CUR_DIR + EMPTYPARAM + NULL + NOTHING + EMPTY + TRUE", L""},
      {L"PRINT LENGTH(ALL_WIN_ID) + ALL_WIN_ID[0] + EVENT_PRM[1] + HOTKEY_VK", L""},
      {L"PRINT FOO(", L"SyntaxError-80  at line 1: PRINT FOO("},
      {L"PRINT A[1]B", L"SyntaxError of [ ]  at line 1: PRINT A[1]B"},
      {L"PRINT PARAM_STR[0]", L""},
      {L"DIM A[2]\nPRINT A[UNDEF]", L"It isn't defined: UNDEF  at line 2: PRINT A[UNDEF]"},
  };
  ExpectCheckRows(rows);
}

// V can be read inside M as V, THIS.V and M.V, yet M.V from outside is reported as undefined,
// while the PUBLIC P and the function F stay reachable.
TEST(CheckerNames, ModulePrivateGlobals) {
  const wchar_t* const module =
      L"MODULE M\n"
      L"  DIM V = 1\n"
      L"  HASHTBL MH\n"
      L"  PUBLIC P = 2\n"
      L"  FUNCTION F()\n"
      L"    MH[\"k\"] = V + P\n"
      L"    RESULT = V + THIS.V + M.V\n"
      L"  FEND\n"
      L"ENDMODULE\n";
  const CheckRow rows[] = {
      {L"PRINT M.F()", L""},
      {L"PRINT M.P", L""},
      {L"PRINT M.V", L"It isn't defined: M.V  at line 1: PRINT M.V"},
      {L"M.V = 3", L"It isn't defined: M.V  at line 1: M.V = 3"},
      {L"PRINT M.MH[\"k\"]", L"It isn't defined: M.MH  at line 1: PRINT M.MH[\"k\"]"},
  };
  for (const CheckRow& row : rows) {
    TUScript s;
    const CheckOutcome o = CheckText(s, std::wstring(row.script) + L"\n" + module);
    ASSERT_TRUE(o.prepared) << ToUtf8(o.First());
    EXPECT_EQ(ToUtf8(o.First()), ToUtf8(row.expected)) << "script: " << ToUtf8(row.script);
  }
  // The same reference from a procedure of the main script.
  TUScript s;
  const CheckOutcome o = CheckText(s, std::wstring(L"PROCEDURE Q()\n  PRINT M.V\nFEND\n") + module);
  EXPECT_EQ(ToUtf8(o.First()), "It isn't defined: M.V  at line 2: PRINT M.V");
}

// ChkKB_hjgnbukai is called directly here, without CheckLines, so the test has to switch on
// CheckMode, install the checker hooks and give the scope a name list itself.
TEST(CheckerNames, IndexListsSplitTheSameWayInBothForms) {
  TUScript s;
  THensuFmt scope;
  scope.VarNames = std::make_unique<TUHashedStrList>(true);
  s.CheckMode = 1;
  InstallCheckerHooks(s.Hooks);
  struct Row {
    const wchar_t* text;
    int32_t count;
    const wchar_t* bare;
  } rows[] = {
      {L"A[1][2]", 2, L"A"},   {L"A[1, 2]", 2, L"A"}, {L"A[\"x][y\"]", 1, L"A"},
      {L"A[F(1, 2)]", 1, L"A"}, {L"A", 0, L"A"},       {L"A[1]X", 0, L"A[1]X"},
  };
  // The call returns the number of indexes and cuts its argument down to the bare name, so each
  // row works on a copy. A[1][2] and A[1, 2] both give 2 and A. Brackets inside quotes and commas
  // inside a call do not split, so A[F(1, 2)] gives 1. Text behind the last bracket gives 0 and
  // leaves A[1]X whole.
  for (const Row& row : rows) {
    std::wstring text = row.text;
    EXPECT_EQ(ChkKB_hjgnbukai(s, text, scope), row.count) << ToUtf8(row.text);
    EXPECT_EQ(text, row.bare);
  }
  EXPECT_EQ(s.AbortFlag, 1);  // F is no function: reported by the check of its index
  // Cleared so that the empty text is tried without the error still pending from F.
  s.AbortFlag = 0;
  std::wstring empty;
  // A name without an index also returns 0, so only the message tells the empty text apart.
  EXPECT_EQ(ChkKB_hjgnbukai(s, empty, scope), 0);
  EXPECT_EQ(s.LastErrorMessage, L"SyntaxError-75");
}

TEST(CheckerNames, JapaneseMessages) {
  // JapaneseUi outlives this test, and other tests compare English texts, so the old value must be
  // put back. The loop uses EXPECT for that reason: a failing ASSERT would return before the last
  // line.
  const bool saved = JapaneseUi;
  JapaneseUi = true;
  struct Row {
    const wchar_t* script;
    const wchar_t* message;
  } rows[] = {
      {L"PRINT Y", L"変数: Y が定義されていません"},
      {L"DIM A\nDIM A", L"変数: A は既に定義されています"},
      {L"PRINT M.V\nMODULE M\n  DIM V\nENDMODULE", L"変数: M.V は参照できません"},
      {L"CONST C = 1\nC = 2", L"定数には値を代入できません"},
      {L"BREAK", L"ループ外に BREAK 文がある"},
      {L"X = MSGBOX()", L"MSGBOX：引数が足りません"},
      {L"X = NOPE(1)", L"関数: NOPE がありません"},
  };
  for (const auto& row : rows) {
    TUScript s;
    CheckText(s, row.script);
    // LastErrorMessage holds the message without the location that the log line adds.
    EXPECT_EQ(ToUtf8(s.LastErrorMessage), ToUtf8(row.message)) << ToUtf8(row.script);
  }
  JapaneseUi = saved;
}

}  // namespace
}  // namespace trova::testing
