// The checker's call checks: builtins and their minimum argument counts, user
// procedures against their headers, array parameters, DEF_DLL functions, undefined
// names and COM member expressions, calls and assignments.
#include "trova/interp/run/checker_test_support.h"

#include <map>
#include <sstream>

#include "trova/interp/check/check_builtin_args.h"
#include "trova/interp/core/builtin_catalogue.h"

namespace trova::testing {
namespace {

// Each row pairs a script with the report expected for it, an empty one meaning that the script
// passes. COPY needs two arguments, so one is reported and two pass; the two empty places in the
// REPLACE row bring it to its three. An undefined name inside a joined text passes where the
// builtin reads that position as text, but a bare undefined name in LENGTH is still reported.
TEST(CheckerCalls, Builtins) {
  const CheckRow rows[] = {
      {L"MSGBOX()", L"Argument is lacking:MSGBOX  at line 1: MSGBOX()"},
      {L"SLEEP()", L""},
      {L"GETTIME", L""},
      {L"X = COPY(\"abc\")", L"Argument is lacking:COPY  at line 1: X = COPY(\"abc\")"},
      {L"X = COPY(\"abc\", 2)", L""},
      {L"X = REPLACE(\"abc\", , )", L""},  // empty arguments count as written
      {L"X = GLOBAL.COPY(\"abc\")", L"Argument is lacking:COPY  at line 1: X = GLOBAL.COPY(\"abc\")"},
      {L"DIM A[2]\nPRINT LENGTH(A)", L""},
      {L"PRINT LENGTH(NOSUCH)", L"It isn't defined: NOSUCH  at line 1: PRINT LENGTH(NOSUCH)"},
      {L"PRINT LENGTH(\"abc\" + NOSUCH)", L""},  // read as text by the builtin
      {L"DIM A[2]\nQSORT(A, 0, \"B\" + NOSUCH)", L""},
      {L"DIM A[2]\nQSORT(A, NOSUCH)", L"It isn't defined: NOSUCH  at line 2: QSORT(A, NOSUCH)"},
      {L"CONST C = \"x\"\nX = TOKEN(\",\", C)", L"Constant cannot be used:C  at line 2: X = TOKEN(\",\", C)"},
      {L"X = TOKEN(\",\", TRUE)", L"Is a reserved word: TRUE  at line 1: X = TOKEN(\",\", TRUE)"},
      {L"PRINT F(\"a,b\")\nFUNCTION F(S)\n  RESULT = TOKEN(\",\", RESULT)\nFEND", L""},
      {L"SCKEY(0, A, 1, VK_RETURN)", L""},  // a bare letter or digit names its key
      {L"SCKEY(0, AB)", L"It isn't defined: AB  at line 1: SCKEY(0, AB)"},
      {L"MSGBOX(\"x\"", L"Function isn't properly close  at line 1: MSGBOX(\"x\""},
      {L"THREAD MSGBOX(\"x\")", L"It is not here: MSGBOX  at line 1: THREAD MSGBOX(\"x\")"},
      {L"X = THREAD SLEEP(1)", L"It is not here: SLEEP  at line 1: X = THREAD SLEEP(1)"},
  };
  ExpectCheckRows(rows);
}

// F passes in its rows although the headers of G, H and D are refused, so a header is judged when
// a call reaches it. Such a report names the procedure instead of a line. An empty argument in a
// user call is an error of its own, unlike in a builtin call.
TEST(CheckerCalls, UserProcedures) {
  // The leading line break keeps these headers below the text of a row, so line numbers in the
  // reports count from the row's own first line.
  const wchar_t* const procedures =
      L"\nFUNCTION F(A, B = 2)\n  RESULT = A + B\nFEND"
      L"\nFUNCTION G(A = 1, B)\n  RESULT = A\nFEND"
      L"\nFUNCTION H(VAR A = 1)\n  RESULT = A\nFEND"
      L"\nPROCEDURE P(B[])\nFEND"
      L"\nPROCEDURE P2(B[][])\nFEND"
      L"\nPROCEDURE D(X = UNKNOWN_DEFAULT)\nFEND";
  // For an array parameter the rows accept a whole array, ALL_WIN_ID, the result of SPLIT and a
  // public hash table, and refuse a number or ARR[]. P2 wants two dimensions, so ALL_WIN_ID is
  // refused there. In the module rows NEXT follows a dot and must be read as a function name, not
  // as the end of a loop.
  const CheckRow rows[] = {
      {L"PRINT F(1)", L""},
      {L"PRINT F(1, 2)", L""},
      {L"PRINT F()", L"The number of the argument isn't suitable: F  at line 1: PRINT F()"},
      {L"PRINT F(1, 2, 3)", L"The number of the argument isn't suitable: F  at line 1: PRINT F(1, 2, 3)"},
      {L"PRINT F(1, , 2)", L"SyntaxError-110  at line 1: PRINT F(1, , 2)"},
      {L"PRINT G(1, 2)", L"SyntaxError-121  関数：G"},
      {L"PRINT H(1)", L"SyntaxError-120  関数：H"},
      {L"D()", L"It isn't defined: UNKNOWN_DEFAULT  関数：D"},
      {L"DIM ARR[2]\nP(ARR)", L""},
      {L"P(ALL_WIN_ID)", L""},
      {L"P(SPLIT(\"a,b\", \",\"))", L""},
      {L"P(1)", L"SyntaxError-112  at line 1: P(1)"},
      {L"DIM ARR[2]\nP(ARR[])", L"SyntaxError-111  at line 2: P(ARR[])"},
      {L"P2(ALL_WIN_ID)", L"SyntaxError-112  at line 1: P2(ALL_WIN_ID)"},
      {L"PUBLIC HASHTBL GH\nP(GH)", L""},
      {L"P", L"The number of the argument isn't suitable: P  at line 1: P"},
      {L"NOPE(1)", L"It is not here: NOPE  at line 1: NOPE(1)"},
      {L"X = NOPE(1) + 1", L"It is not here: NOPE  at line 1: X = NOPE(1) + 1"},
      {L"NOPE", L"SyntaxError-113  at line 1: NOPE"},
      {L"THREAD P(ALL_WIN_ID)", L""},
      {L"DEF_DLL GetTickCount(): DWORD: kernel32.dll\nPRINT GetTickCount()", L""},
      {L"PRINT M.NEXT() + M.NEXT()\nMODULE M\n  FUNCTION NEXT()\n    RESULT = 1\n  FEND\nENDMODULE", L""},
      {L"WITH M\n  PRINT .NEXT()\nENDWITH\nMODULE M\n  FUNCTION NEXT()\n    RESULT = 1\n  FEND\nENDMODULE", L""},
  };
  ExpectCheckRows(rows, procedures);
  // Calling the main body again: __MAIN__ takes no arguments.
  TUScript s;
  // Nothing calls Q, so this also shows that the body of an unused procedure is checked.
  EXPECT_EQ(ToUtf8(CheckText(s, L"PROCEDURE Q()\n  __MAIN__(1)\nFEND").First()),
            "Don't call __MAIN__  at line 2: __MAIN__(1)");
}

// OBJ = 1 merely makes the name defined: the checker accepts any member on it, as the type is not
// known before the script runs. Names used as arguments or indexes must still be defined, also
// inside WITH.
TEST(CheckerCalls, ComReferences) {
  // A doubled dot gives SyntaxError-108 in a statement and 107 in an expression. The last row has
  // an equals sign inside a quoted text, which must not turn the call into an assignment.
  const CheckRow rows[] = {
      {L"OBJ = 1\nX = 1\nOBJ.METHOD(1, NAME := 2, VAR X)\nOBJ.ITEMS[1].VISIBLE = TRUE\nPRINT OBJ.A.B[2]", L""},
      {L"OBJ = 1\nOBJ.METHOD(1", L"An OLE function isn't properly close  at line 2: OBJ.METHOD(1"},
      {L"OBJ = 1\nOBJ..METHOD()", L"SyntaxError-108  at line 2: OBJ..METHOD()"},
      {L"OBJ = 1\nPRINT OBJ..X", L"SyntaxError-107  at line 2: PRINT OBJ..X"},
      {L"UNDEF.METHOD()", L"It isn't defined: UNDEF  at line 1: UNDEF.METHOD()"},
      {L"PRINT UNDEF.VALUE", L"It isn't defined: UNDEF  at line 1: PRINT UNDEF.VALUE"},
      {L"OBJ = 1\nOBJ.CELLS(1, UNDEF) = 2", L"It isn't defined: UNDEF  at line 2: OBJ.CELLS(1, UNDEF) = 2"},
      {L"OBJ = 1\nPRINT OBJ.ITEM[UNDEF]", L"It isn't defined: UNDEF  at line 2: PRINT OBJ.ITEM[UNDEF]"},
      {L"OBJ = 1\nPRINT OBJ.ITEM[=1]", L"expression is wrong. or a type isn't correct.  at line 2: PRINT OBJ.ITEM[=1]"},
      {L"OBJ = 1\nX = OBJ.ITEM(1).NAME", L""},
      {L"OBJ = 1\nWITH OBJ\n  .METHOD(X)\nENDWITH", L"It isn't defined: X  at line 3: .METHOD(X)"},
      {L"OBJ = 1\nX = 1\nWITH OBJ\n  .METHOD(X)\n  .VISIBLE = .OTHER\nENDWITH", L""},
      {L"OBJ = 1\nOBJ.METHOD(\"a=b\", \"c\")", L""},
  };
  ExpectCheckRows(rows);
}

// The minimum argument count of every builtin: one argument fewer is reported with the
// builtin's name, the minimum itself passes.
TEST(CheckerCalls, MinimumArgumentsOfAllBuiltins) {
  // Adjacent literals are joined into one, so each piece that is continued ends with a blank;
  // without it two names would run together.
  const std::map<int32_t, std::wstring> byMinimum = {
      {0, L"SLEEP FUKIDASI BALLOON SOUND INPUT GETALLWIN GETTIME LOGPRINT STOPFORM MOUSEORG RANDOM "
          L"KINDOFOS LOCKHARD MUSCUR CPUUSERATE SPEAK RECOSTATE DICTATE XLOPEN SAFEARRAY SET8087CW "
          L"MONITOR SAVEIMG CHKIMG LOCKHARDEX"},
      {1, L"INT ABS ZCUT ROUND SQRT POWER SIN COS TAN EXP LN LOGN GETID EXEC MSGBOX BTN KBD ACW "
          L"DOSCMD LENGTH GETSTR CHKNUM VAL FOPEN FCLOSE POFF TRIM CHR ASC GETKEYSTATE GETDIR "
          L"GETOLEITEM IDTOHND HNDTOID DELETEFILE RESIZE CREATEFORM GETFORMDATA CREATEOLEOBJ "
          L"GETACTIVEOLEOBJ LENGTHB POPUPMENU ISUNICODE CEIL ARCSIN ARCCOS ARCTAN IELINK ENCODE "
          L"DECODE ASCB XLGETDATA XLCLOSE VARTYPE EVAL GETSLCTLST CHRB SETCLEAR POWERSHELL SETHOTKEY "
          L"GETSLIDER XLACTIVATE SPLIT JOIN SLICE QSORT DELETEINI OLEEVENT SENSOR LENGTHS"},
      {2, L"COPY COPYB CTRLWIN SENDSTR MMV CLKITEM SCKEY POS SETSLIDER STATUS FGET FPUT FORMAT "
          L"CHKBTN GETITEM PEEKCOLOR GETCTLHND TOKEN POSB FDELLINE STRCONV SETFORMDATA IEGETDATA "
          L"XLSHEET XLSETDATA READINI IEGETSRC SHIFTARRAY CALCARRAY BETWEENSTR CTRLTRD"},
      {3, L"CHGMOJ REPLACE SLCTBOX POSACC DROPFILE IESETDATA WRITEINI IESETSRC"},
  };
  // The table turned round, from name to minimum; emplace refuses a name that is already there,
  // which exposes duplicates.
  std::map<std::wstring, int32_t> expected;
  for (const auto& [minimum, names] : byMinimum) {
    std::wistringstream words(names);
    for (std::wstring name; words >> name;) {
      EXPECT_TRUE(expected.emplace(name, minimum).second) << "listed twice: " << ToUtf8(name);
    }
  }
  // Together with the lookup of each id below, this ties the list to the catalogue in both
  // directions, so a new builtin has to be entered above.
  ASSERT_EQ(expected.size(), static_cast<size_t>(kBuiltinCount));
  for (int32_t id = 0; id < kBuiltinCount; ++id) {
    const std::wstring name = BuiltinName(id);
    // Must stop the test here, because expected[name] would quietly add an unknown name with
    // minimum 0.
    ASSERT_EQ(expected.count(name), 1u) << ToUtf8(name);
    const int32_t minimum = expected[name];
    EXPECT_EQ(BuiltinMinimumArgs(id), minimum) << ToUtf8(name);
    // Written as a call of the builtin with n arguments, all the number 1.
    auto call = [&name](int32_t n) {
      // For POS, whose minimum is 2, this gives X = POS(1, 1) and then X = POS(1); a minimum of 0
      // gives empty parentheses.
      std::wstring text = L"X = " + name + L"(";
      for (int32_t i = 0; i < n; ++i) text += i ? L", 1" : L"1";
      return text + L")";
    };
    TUScript s;
    const CheckOutcome enough = CheckText(s, call(minimum));
    EXPECT_TRUE(enough.reports.empty()) << ToUtf8(enough.First());
    // With a minimum of 0 there is no shorter call to try.
    if (minimum > 0) {
      TUScript t;
      const CheckOutcome fewer = CheckText(t, call(minimum - 1));
      // LastErrorMessage holds the bare message, without the line and source text that the reports
      // carry.
      EXPECT_EQ(ToUtf8(t.LastErrorMessage), "Argument is lacking:" + ToUtf8(name)) << ToUtf8(fewer.First());
    }
  }
}

// Positions count from 0. QSORT reads its third argument as text but not its second, which is why
// the Builtins rows let "B" + NOSUCH pass and report a plain NOSUCH one place earlier. High
// positions such as 9 and 40 check that the rule also covers long argument lists.
TEST(CheckerCalls, PositionsReadAsText) {
  struct Row {
    const wchar_t* name;
    int32_t position;
    bool text;
  } rows[] = {
      {L"LENGTH", 0, true},    {L"LENGTH", 1, false},   {L"QSORT", 0, true},   {L"QSORT", 1, false},
      {L"QSORT", 2, true},     {L"QSORT", 9, true},     {L"XLSETDATA", 0, false}, {L"XLSETDATA", 1, true},
      {L"XLSETDATA", 2, false}, {L"RECOSTATE", 0, false}, {L"RECOSTATE", 5, true}, {L"SLCTBOX", 1, false},
      {L"SLCTBOX", 2, true},   {L"DROPFILE", 40, true}, {L"COPY", 0, false},   {L"SETCLEAR", 0, true},
  };
  for (const Row& row : rows) {
    // Stays -1 when no builtin has the name, so a misspelt row fails at the assertion instead of
    // querying a wrong id.
    int32_t id = -1;
    for (int32_t i = 0; i < kBuiltinCount; ++i)
      if (std::wstring(BuiltinName(i)) == row.name) id = i;
    ASSERT_GE(id, 0);
    EXPECT_EQ(BuiltinArgReadAsText(id, row.position), row.text) << ToUtf8(row.name) << " " << row.position;
  }
}

}  // namespace
}  // namespace trova::testing
