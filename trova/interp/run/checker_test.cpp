// The checker on prepared programs: statements, blocks and loops, procedure headers,
// load-time error lines, and the check driver itself.
#include "trova/interp/run/checker_test_support.h"

namespace trova::testing {
namespace {

// A BREAK or CONTINUE count may not exceed the loops open around it: BREAK 2 passes inside two FOR
// loops and fails inside one. It is also refused when written as 02, even with two loops open. A
// string literal as the condition of IFB, ELSEIF, WHILE or UNTIL gives SyntaxError-90, whereas
// SELECT accepts one beside numeric CASE values. PRINT 7 MOD 0 passes, so a zero divisor is not an
// error to the check.
TEST(Checker, StatementsAndLoops) {
  // The reported line text has its outer blanks removed: an indented BREAK 2 is expected without
  // its indent, and PRINT (1 + without its last blank.
  const CheckRow rows[] = {
      {L"PRINT 1", L""},
      {L"PRINT 1\nBREAK", L"There is BREAK sentence outside the loop  at line 2: BREAK"},
      {L"FOR I = 1 TO 2\n FOR J = 1 TO 2\n  BREAK 2\n NEXT\nNEXT", L""},
      {L"FOR I = 1 TO 2\n  BREAK 2\nNEXT", L"Number of BREAK is wrong  at line 2: BREAK 2"},
      {L"FOR I = 1 TO 2\n FOR J = 1 TO 2\n  BREAK 02\n NEXT\nNEXT",
       L"Number of BREAK is wrong  at line 3: BREAK 02"},
      {L"WHILE TRUE\nWEND\nBREAK", L"There is BREAK sentence outside the loop  at line 3: BREAK"},
      {L"REPEAT\n CONTINUE 1\nUNTIL TRUE", L""},
      {L"REPEAT\n CONTINUE 2\nUNTIL TRUE", L"Number of CONTINUE is wrong  at line 2: CONTINUE 2"},
      {L"CONTINUE", L"There is CONTINUE sentence outside the loop  at line 1: CONTINUE"},
      {L"EXIT 1", L"SyntaxError-100  at line 1: EXIT 1"},
      {L"= 1", L"SyntaxError-103  at line 1: = 1"},
      {L"X := 1", L"SyntaxError-103  at line 1: X := 1"},
      {L"X =", L"SyntaxError-104  at line 1: X ="},
      {L".GO()", L"SyntaxError-105  at line 1: .GO()"},
      {L"WITH GLOBAL\nENDWITH", L"SyntaxError-101  at line 1: WITH GLOBAL"},
      {L"WITH THIS\nENDWITH", L"SyntaxError-102  at line 1: WITH THIS"},
      {L"ENDWITH", L"It doesn't pair with \"WITH\"  at line 1: ENDWITH"},
      {L"X = 1\nIFB \"abc\" THEN\nENDIF", L"SyntaxError-90  at line 2: IFB \"abc\" THEN"},
      {L"X = 1\nIFB X = 1 THEN\nELSEIF X > 2\nENDIF", L""},
      {L"X = 1\nIFB X THEN\nELSEIF \"no\"\nENDIF", L"SyntaxError-90  at line 3: ELSEIF \"no\""},
      {L"SELECT \"a\"\n CASE 1, 2\n DEFAULT\nSELEND", L""},
      {L"SELECT 1\n CASE 1, UNDEFINED\nSELEND", L"It isn't defined: UNDEFINED  at line 2: CASE 1, UNDEFINED"},
      {L"WHILE \"x\"\nWEND", L"SyntaxError-90  at line 1: WHILE \"x\""},
      {L"REPEAT\nUNTIL \"x\"", L"SyntaxError-90  at line 2: UNTIL \"x\""},
      {L"FOR I = \"a\" TO 3\nNEXT", L"SyntaxError-95  at line 1: FOR I = \"a\" TO 3"},
      {L"FOR I = 1 TO \"b\"\nNEXT", L"SyntaxError-96  at line 1: FOR I = 1 TO \"b\""},
      {L"FOR I = 1 TO 3 STEP \"c\"\nNEXT", L"SyntaxError-97  at line 1: FOR I = 1 TO 3 STEP \"c\""},
      {L"FOR 1X = 1 TO 3\nNEXT", L"SyntaxError-76  at line 1: FOR 1X = 1 TO 3"},
      {L"DIM A[] = 1, 2\nFOR V IN A\n PRINT V\nNEXT", L""},
      {L"FOR V IN NOTHING_HERE\nNEXT", L"It isn't defined: NOTHING_HERE  at line 1: FOR V IN NOTHING_HERE"},
      {L"PRINT (1 + ", L"expression is wrong. or a type isn't correct.  at line 1: PRINT (1 +"},
      {L"EXITEXIT", L""},
      {L"EXITEXIT UNKNOWN", L"It isn't defined: UNKNOWN  at line 1: EXITEXIT UNKNOWN"},
      {L"PRINT 7 MOD 0", L""},
  };
  ExpectCheckRows(rows);
}

// Some of these errors stop the preparation, so CheckProcedures is not reached; CheckLines returns
// the logged lines in that case too, and one table can hold both kinds. A missing FEND is reported
// at the last line read, a missing ENDIF at the IFB that opened the block. With a stray ENDIF in P
// and a stray NEXT in Q, only the one in P is reported.
TEST(Checker, ProcedureHeadersAndLoadErrors) {
  const CheckRow rows[] = {
      {L"F(1)\nFUNCTION F(A, )\nRESULT = A\nFEND", L"SyntaxError-126  at line 2: FUNCTION F(A, )"},
      {L"FUNCTION F(, A)\nRESULT = A\nFEND", L"SyntaxError-126  at line 1: FUNCTION F(, A)"},
      {L"FUNCTION F(A\nRESULT = A\nFEND", L"SyntaxError-125  at line 1: FUNCTION F(A"},
      {L"PROCEDURE P\nPRINT 1\nFEND", L""},
      // VAR B[] declares the array B; C = 5 declares C.
      {L"PROCEDURE P(VAR B[], C = 5)\nPRINT B[0] + C\nFEND", L""},
      {L"PROCEDURE P(VAR B[])\nPRINT B\nFEND", L""},
      {L"PRINT 1\nFUNCTION F()\nRESULT = 1", L"FEND There is no sentence: F  at line 3: RESULT = 1"},
      {L"PRINT 1\nNEXT", L"No corresponding FOR  at line 2: NEXT"},
      {L"IFB 1 THEN\nPRINT 1", L"It doesn't have ENDIF toward IFB  at line 1: IFB 1 THEN"},
      {L"PRINT 1\nPROCEDURE P()\n  ENDIF\nFEND\nPROCEDURE Q()\n  NEXT\nFEND",
       L"No corresponding IFB  at line 3: ENDIF"},
      {L"DEF_DLL Beep(integer, dword): kernel32.dll", L"DEF_DLL:SyntaxError:integer  at line 1: DEF_DLL Beep(integer, dword): kernel32.dll"},
      {L"DEF_DLL Fill(string[]): x.dll", L"string[] cannot specify the array  at line 1: DEF_DLL Fill(string[]): x.dll"},
      {L"DEF_DLL Beep(dword freq, dword ms): bool: kernel32.dll\nBEEP(440, 10)", L""},
      {L"MODULE M\n  PROCEDURE A()\n  FEND\n  PRINT 1\nENDMODULE", L"SyntaxError-40  at line 4: PRINT 1"},
  };
  ExpectCheckRows(rows);
}

// Both functions are called F and each uses an undefined name of its own, so the name in the
// report tells which of the two was checked first.
TEST(Checker, EveryProcedureIsCheckedInOrderUntilTheFirstError) {
  TUScript s;
  const CheckOutcome o = CheckText(s,
                                   L"PRINT 1\n"
                                   L"MODULE M\n"
                                   L"  FUNCTION F()\n"
                                   L"    RESULT = UNDEF_IN_M\n"
                                   L"  FEND\n"
                                   L"ENDMODULE\n"
                                   L"FUNCTION F()\n"
                                   L"  RESULT = UNDEF_IN_MAIN\n"
                                   L"FEND");
  // The flag is taken before CheckProcedures runs, so it stays true when the check itself finds an
  // error. That is why it can hold here together with the AbortFlag of 1 tested below.
  ASSERT_TRUE(o.prepared);
  // M.F comes first in the procedure table: its error is the one shown, and only it.
  ASSERT_EQ(o.reports.size(), 1u);
  EXPECT_EQ(ToUtf8(o.First()), "It isn't defined: UNDEF_IN_M  at line 4: RESULT = UNDEF_IN_M");
  EXPECT_EQ(s.CheckMode, 1);  // until the run starts
  EXPECT_EQ(s.AbortFlag, 1);
}

TEST(Checker, ASecondErrorOnTheSameLineShowsNothing) {
  TUScript s;
  // The undefined name is reported; the defined function after it is not reported as
  // missing although the lookup no longer finds it once the first error is shown.
  const CheckOutcome o = CheckText(s, L"PRINT NOWHERE + F(1)\nFUNCTION F(A)\nRESULT = A\nFEND");
  ASSERT_EQ(o.reports.size(), 1u) << ToUtf8(o.reports.back());
  EXPECT_EQ(ToUtf8(o.First()), "It isn't defined: NOWHERE  at line 1: PRINT NOWHERE + F(1)");
  // The log alone would not show an error that was counted but kept silent; the count rules that
  // out too.
  EXPECT_EQ(s.ErrorCount, 1);
}

TEST(Checker, ACorrectScriptLeavesNoTrace) {
  TUScript s;
  const CheckOutcome o = CheckText(s,
                                   L"OPTION EXPLICIT\n"
                                   L"DIM N = 0, A[2], I\n"
                                   L"HASHTBL H\n"
                                   L"H[\"k\"] = 1\n"
                                   L"FOR I = 0 TO 2\n"
                                   L"  A[I] = I * 2\n"
                                   L"  N = N + A[I]\n"
                                   L"NEXT\n"
                                   L"PRINT TWICE(N) + H[\"k\"]\n"
                                   L"FUNCTION TWICE(X)\n"
                                   L"  RESULT = X * 2\n"
                                   L"FEND");
  EXPECT_TRUE(o.prepared);
  EXPECT_TRUE(o.reports.empty()) << ToUtf8(o.First());
  EXPECT_EQ(s.AbortFlag, 0);
  // A check without errors leaves the object in check mode as well.
  EXPECT_EQ(s.CheckMode, 1);
}

}  // namespace
}  // namespace trova::testing

namespace trova::testing {
namespace {

// A script and the file it includes, written to a fresh folder that is the current one.
class CheckerIncludeTest : public ::testing::Test {
 protected:
  // Must stay ahead of inFolder_, whose initializer reads folder_.path(). Members are destroyed in
  // reverse order, so inFolder_ ends while the folder object still exists.
  ScratchFolder folder_;
  CurrentDirScope inFolder_{folder_.path()};
};

// Broken is never called, yet its undefined name is reported, so included procedures are checked
// whether used or not. Being the single report, it also shows that the call of Twice in the main
// file was resolved.
TEST_F(CheckerIncludeTest, IncludedProceduresAreKnownAndTheirErrorsNameTheirFile) {
  folder_.Write(L"lib.tqv", "FUNCTION Twice(n)\r\n  RESULT = n * 2\r\nFEND\r\nPROCEDURE Broken()\r\n  PRINT missing\r\nFEND\r\n");
  const std::wstring main = folder_.Write(L"main.tqv", "CALL lib.tqv\r\nPRINT Twice(2)\r\n");
  TUScript s;
  // With a file name given, the script is read from that file, so the line list starts empty.
  const CheckOutcome o = CheckLines(s, {}, main);
  ASSERT_TRUE(o.prepared) << ToUtf8(o.First());
  ASSERT_EQ(o.reports.size(), 1u);
  const std::wstring& report = o.First();
  // rfind with start position 0 tests for a prefix. Names are reported in capitals, although the
  // file has missing and lib.tqv in small letters.
  EXPECT_EQ(report.rfind(L"It isn't defined: MISSING  ", 0), 0u) << ToUtf8(report);
  EXPECT_NE(report.find(L"LIB.TQV: at line 5: PRINT MISSING"), std::wstring::npos) << ToUtf8(report);
}

}  // namespace
}  // namespace trova::testing
