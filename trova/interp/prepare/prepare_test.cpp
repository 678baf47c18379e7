/*
 * Feeds small scripts, given as lists of lines, to the preparation pass and checks the program it
 * leaves in the script object. Prep runs FReLoad once in its constructor, and the tests then read
 * the results; prepared lines, line kinds, source map and parsed block info share one line index.
 * Errors come in two forms that the tests keep apart: some replace the text of the line and leave
 * AbortFlag at 0, others set AbortFlag and put their message in LastErrorMessage.
 */
#include "trova/interp/prepare/prepare.h"

#include <gtest/gtest.h>

#include "trova/common/namemaps.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/core/prepare_services.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/host/error_report.h"
#include "trova/interp/prepare/prepare_test_support.h"

namespace trova {
namespace {

using Lines = std::vector<std::wstring>;
using testing::ToUtf8;
// Marks a prepared line that was turned into an error; an expected error line is this marker
// followed by the message.
const std::wstring E(ScriptErrorMarker);

std::wstring LastError(const TUScript& s) { return s.LastErrorMessage; }

// Prepares a main body given as delivered lines (wrapped as the reader does).
struct Prep {
  TUScript s;
  explicit Prep(Lines body) {
    // The added header takes index 0, so body line i lands at index i + 1 as long as no earlier
    // line is split or expanded.
    body.insert(body.begin(), L"PROCEDURE __MAIN__()");
    body.push_back(L"FEND");
    FReLoad(s, body);
  }
  // The flag's value is not used. Passing it selects this overload, which adds no header or FEND,
  // so a test can leave a procedure open or append modules.
  explicit Prep(Lines all, bool raw) {
    (void)raw;
    FReLoad(s, all);
  }
  Lines Texts() const { return s.PreparedLines; }
  std::vector<int32_t> Kinds() const { return s.ThreadRecords[0].LineKinds; }
  // Entries are held masked; MaskSourceLine turns one back into its readable "number,text" form.
  std::wstring Source(size_t i) const { return MaskSourceLine(s.SourceMap[i]); }
};

// The numbers after an IF condition are line references. The first is -(index + 1), the next two
// are the distances to the ELSE and ENDIF lines. For "IF A THEN B ELSE C" the IF is at index 1,
// ELSE at 3 and ENDIF at 5, which gives -2, 2, 4. As the second piece of a line the IF sits at
// index 2, hence -3. A block without ELSE repeats the first number in the ELSE place, as in -2,
// -2, 2. An empty branch is filled with a SyntaxNopMarker line of kind 51.
TEST(LoadingPrepare, LinesPiecesAndSingleLineIf) {
  const struct {
    const char* name;
    Lines body;
    Lines texts;  // prepared lines after the header, up to before the final FEND
    std::vector<int32_t> kinds;
  } cases[] = {
      {"pieces", {L"A = 1; B = 2"}, {L"A = 1", L"B = 2"}, {0, 0}},
      {"if then else", {L"IF A THEN B ELSE C"}, {L"A`-2`2`4", L"B", L"", L"C", L""}, {11, 0, 13, 0, 12}},
      {"if then", {L"IF A THEN B"}, {L"A`-2`2`4", L"B", L"", std::wstring(SyntaxNopMarker), L""}, {11, 0, 13, 51, 12}},
      {"if then else without then part",
       {L"IF A THEN ELSE C"},
       {L"A`-2`2`4", std::wstring(SyntaxNopMarker), L"", L"C", L""},
       {11, 51, 13, 0, 12}},
      {"if alone opens a block", {L"IF A", L"B", L"ENDIF"}, {L"A`-2`-2`2", L"B", L""}, {11, 0, 12}},
      {"if then at line end opens a block", {L"IF (A)THEN", L"ENDIF"}, {L"(A)`-2`-2`1", L""}, {11, 12}},
      {"if with paren then", {L"IF F(1)THEN G(2)ELSE H"}, {L"F(1)`-2`2`4", L"G(2)", L"", L"H", L""}, {11, 0, 13, 0, 12}},
      {"if in a piece", {L"X = 1; IF A THEN B"}, {L"X = 1", L"A`-3`2`4", L"B", L"", std::wstring(SyntaxNopMarker), L""},
       {0, 11, 0, 13, 51, 12}},
      {"if with trailing semicolon", {L"IF A THEN B;"}, {L"A`-2`2`4", L"B", L"", std::wstring(SyntaxNopMarker), L""},
       {11, 0, 13, 51, 12}},
      {"multi-declaration", {L"IF A THEN B; C"}, {E + L"The multi-declaration of the IF line is NG"}, {0}},
      {"nested if", {L"IF A THEN IF B THEN C"}, {E + L"SyntaxError-85"}, {0}},
      {"else without then", {L"IF A ELSE B"}, {E + L"THEN: SyntaxError"}, {0}},
      {"member of call result", {L"X = OBJ.ITEM(1).NAME"}, {L"X = OBJ.ITEM[1].NAME"}, {0}},
      {"unbalanced member of call result", {L"X = F(1)).A"}, {E + L"SyntaxError-45"}, {0}},
      {"special marks in any case", {L"PRINT \"a<#cr>b<#Tab><#DBL>\""}, {L"\"a<#_CR>b<#_TAB><#_DBL>\""}, {31}},
      {"keyword lines lose the keyword",
       {L"EXITEXIT 3", L"WITH X", L"ENDWITH", L"BREAK 2", L"COM_ERR_IGN Y"},
       {L"3", L"X", L"", L"2", E + L"SyntaxError-49"},
       {41, 42, 43, 36, 44}},
      {"keyword followed by a parenthesis is no keyword", {L"PRINT(1)"}, {L"PRINT(1)"}, {0}},
  };
  for (const auto& c : cases) {
    Prep p(c.body);
    const Lines all = p.Texts();
    const std::vector<int32_t> allKinds = p.Kinds();
    // Without at least a header and a FEND, the iterator ranges below would be invalid.
    ASSERT_GE(all.size(), 2u) << c.name;
    Lines texts(all.begin() + 1, all.end() - 1);
    std::vector<int32_t> kinds(allKinds.begin() + 1, allKinds.end() - 1);
    EXPECT_EQ(texts, c.texts) << c.name;
    EXPECT_EQ(kinds, c.kinds) << c.name;
    // Cases that expect an error line also need 0 here, because such an error stays in its line
    // and does not abort the load.
    EXPECT_EQ(p.s.AbortFlag.load(), 0) << c.name << ": " << ToUtf8(LastError(p.s));
  }
}

// Lines made from one source line share its number: the single-line IF yields five entries
// numbered 2. The FEND that closes the main body repeats the number before it, 3, and the next
// procedure goes on with 4. The header and FEND of the included file both get 0, and its own lines
// then count from 1.
TEST(LoadingPrepare, SourceMapNumbersAndTexts) {
  // Main body, its inserted FEND, a procedure; then an included file with its own count.
  Prep p({L"PROCEDURE __MAIN__()", L"A = 1; B = 2", L"IF A THEN B", L"X = F(1)).A", L"FEND", L"PROCEDURE P()", L"FEND",
          L"PROCEDURE C:\\LIB.TQV()", L"FEND", L"FUNCTION G()", L"RESULT = 1", L"FEND"},
         true);
  const Lines expected = {
      L"0,PROCEDURE __MAIN__()", L"1,A = 1", L"1,B = 2",
      L"2,IF A THEN B",          L"2,IF A THEN B",          L"2,IF A THEN B", L"2,IF A THEN B", L"2,IF A THEN B",
      L"3,X = F(1)).A",          L"3,FEND",                 L"4,PROCEDURE P()", L"5,FEND",
      L"0,PROCEDURE C:\\LIB.TQV()", L"0,FEND",              L"1,FUNCTION G()", L"2,RESULT = 1", L"3,FEND",
  };
  ASSERT_EQ(p.s.SourceMap.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(p.Source(i), expected[i]) << i;
  EXPECT_NE(p.s.SourceMap[1], expected[1]);  // held masked
}

TEST(LoadingPrepare, OptionLines) {
  {
    Prep p({L"OPTION EXPLICIT,SAMESTR, SHORTCIRCUIT", L"OPTION LOGLINES=500"});
    EXPECT_EQ(p.s.OptionFlags.Explicit, 1);
    EXPECT_EQ(p.s.OptionFlags.SameStr, 1);
    EXPECT_EQ(p.s.OptionFlags.ShortCircuit, 1);
    EXPECT_EQ(p.s.LogLinesLimit, 500);
    EXPECT_EQ(p.s.SavedLogLinesText, L"2000");
  }
  {
    // The empty item between the commas ends the processing of the line: EXPLICIT before it has
    // taken effect, SAMESTR after it has not.
    Prep p({L"OPTION EXPLICIT,,SAMESTR"});
    EXPECT_EQ(p.s.OptionFlags.Explicit, 1);
    EXPECT_EQ(p.s.OptionFlags.SameStr, 0);
  }
  {
    // A bad OPTION line does not stop the later ones: DLGTITLE is still applied after two errors.
    // The value that is no number also leaves LogLinesLimit at -1.
    Prep p({L"OPTION LOGLINES=ABC", L"OPTION NOSUCH", L"OPTION DLGTITLE=\"My title\""});
    EXPECT_EQ(p.s.LogLinesLimit, -1);
    EXPECT_EQ(p.s.PreparedLines[1], E + L"OPTION:SyntaxError");
    EXPECT_EQ(p.s.PreparedLines[2], E + L"OPTION:SyntaxError");
    EXPECT_EQ(p.s.DialogTitle, L"My title");
  }
  {
    int x = 0, y = 0;
    // The lambda refers to the locals x and y, so the hook has to be cleared again before this
    // block ends.
    PrepareServices().PlaceStopWindow = [&](TUScript&, int px, int py) { x = px, y = py; };
    Prep p({L"OPTION POSITION=100,200"});
    PrepareServices().PlaceStopWindow = nullptr;
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(p.s.PreparedLines[1], L"");
  }
  {
    // This number exceeds the 32-bit maximum of 2147483647. The result is an aborted load, not an
    // error line; rfind with position 0 tests only the start of the message.
    Prep p({L"OPTION LOGFILE=99999999999"});
    EXPECT_EQ(p.s.AbortFlag.load(), 1);
    EXPECT_EQ(ToUtf8(LastError(p.s)).rfind("SyntaxError(FReLoad):", 0), 0u) << ToUtf8(LastError(p.s));
  }
}

// Each input line here gives exactly one prepared line, so l[i] belongs to input line i; even the
// refused IF at index 11 is not expanded. F assigns only RESULT[0], which does not count as
// setting RESULT, and the error lands on its FEND at index 8.
TEST(LoadingPrepare, DeclarationErrorLines) {
  Prep p({L"PROCEDURE __MAIN__()", L"FEND", L"MODULE M 0", L"MODULE N 1", L"X = 1", L"OPTION EXPLICIT",
          L"FUNCTION F()", L"RESULT[0] = 1", L"FEND", L"PROCEDURE P()", L"RESULT = 2", L"IF A THEN RESULT = 3", L"FEND",
          L"DEF_DLL Beep(dword, dword): bool: kernel32", L"DEF_DLL Beep(int): bool: other", L"DEF_DLL Bad(foo): int: x",
          L"DEF_DLL Arr(string[], var int[], {dword, }): int: x", L"ENDMODULE", L"ENDMODULE", L"MODULE A.B",
          L"MODULE THIS", L"ENDMODULE", L"TEXTBLOCK A B", L"ENDTEXTBLOCK X"},
         true);
  const Lines& l = p.s.PreparedLines;
  EXPECT_EQ(l[3], E + L"MODULE is multiplexing");
  EXPECT_EQ(l[4], E + L"SyntaxError-40");
  EXPECT_EQ(l[5], E + L"SyntaxError-40");
  EXPECT_EQ(l[8], E + L"It doesn't have RESULT: F");
  EXPECT_EQ(l[10], E + L"There is RESULT: P");
  EXPECT_EQ(l[11], E + L"There is RESULT: P");
  EXPECT_EQ(l[13], L"Beep(dword, dword): bool: kernel32");
  EXPECT_EQ(l[15], E + L"DEF_DLL:SyntaxError:foo");
  EXPECT_EQ(l[16], E + L"string[] cannot specify the array");
  EXPECT_EQ(l[18], E + L"SyntaxError-35");
  EXPECT_EQ(l[19], E + L"SyntaxError-32");
  EXPECT_EQ(l[20], E + L"prohibition word: THIS");
  EXPECT_EQ(l[22], E + L"SyntaxError-31");
  EXPECT_EQ(l[23], E + L"SyntaxError-30");
  // The first DEF_DLL of a name is kept; a refused one is registered all the same.
  ASSERT_EQ(p.s.DllFuncNames->Count(), 3);
  // The key is qualified with the module and found in upper case, while the declaration keeps its
  // spelling and loses the function name.
  EXPECT_EQ(p.s.DllFuncDecls[p.s.DllFuncNames->IndexOf(L"M.BEEP")], L"(dword, dword): bool: kernel32");
  // One pseudo procedure per module, at the line before its first module-level error.
  EXPECT_EQ(p.s.ProcEntries[p.s.ProcNames->IndexOf(L"CLASS M")], L"2,2");
  EXPECT_EQ(p.s.ProcEntries[p.s.ProcNames->IndexOf(L"CLASS ")], L"2,18");
  EXPECT_EQ(p.s.AbortFlag.load(), 0) << ToUtf8(LastError(p.s));
}

// These errors set AbortFlag. The last case shows a search running off the end: the program has
// indexes 0 to 3, and the lookup for the missing ENDTRY stops at index 4. The duplicate case shows
// that procedure names differing only in letter case collide.
TEST(LoadingPrepare, ErrorsReportedAtOnce) {
  const struct {
    const char* name;
    Lines all;
    std::wstring message;
  } cases[] = {
      {"nested procedure",
       {L"PROCEDURE __MAIN__()", L"FUNCTION F()", L"FEND"},
       L"Function/Procedure is nest or not closed: __MAIN__"},
      {"duplicate procedure",
       {L"PROCEDURE __MAIN__()", L"FEND", L"PROCEDURE P()", L"FEND", L"PROCEDURE p()", L"FEND"},
       L"It is multiplex definition: p"},
      {"procedure name of two tokens",
       {L"PROCEDURE __MAIN__()", L"FEND", L"PROCEDURE A=B()", L"FEND"},
       L"SyntaxError-36:A=B"},
      {"open module", {L"PROCEDURE __MAIN__()", L"FEND", L"MODULE M 0"}, L"ENDMODULE(ENDCLASS) is not defined: MODULE(CLASS)M"},
      {"open text block", {L"PROCEDURE __MAIN__()", L"TEXTBLOCK T", L"x", L"FEND"}, L"ENDTEXTBLOCK is not defined"},
      {"constructor with argument",
       {L"PROCEDURE __MAIN__()", L"FEND", L"MODULE M 0", L"PROCEDURE M(A)", L"FEND", L"ENDMODULE"},
       L"Argument is not put on the constructor function"},
      {"module order that is no number",
       {L"PROCEDURE __MAIN__()", L"FEND", L"MODULE M X", L"ENDMODULE"},
       L"SyntaxError(FReLoad):'X' is not a valid integer value"},
      {"finally without any endtry",
       {L"PROCEDURE __MAIN__()", L"TRY", L"FINALLY", L"FEND"},
       L"SyntaxError(FReLoad):List index out of bounds (4)"},
  };
  for (const auto& c : cases) {
    Prep p(c.all, true);
    EXPECT_EQ(p.s.AbortFlag.load(), 1) << c.name;
    EXPECT_EQ(ToUtf8(LastError(p.s)), ToUtf8(c.message)) << c.name;
  }
}

TEST(LoadingPrepare, ParsedFormOfBlockLines) {
  // With the header at 0, SELECT is at index 1, the first FOR at 5, FOR IN at 7, TRY at 9 and IFB
  // at 12.
  Prep p({L"SELECT X", L"CASE 1, \"a,b\", F(1, 2)", L"DEFAULT", L"SELEND", L"FOR I = 1 TO N STEP -1", L"NEXT",
          L"FOR K IN H", L"NEXT", L"TRY", L"FINALLY", L"ENDTRY", L"IFB A", L"ELSE", L"ENDIF"});
  const auto& info = p.s.PreparedInfo;
  ASSERT_EQ(info.size(), p.s.PreparedLines.size());
  const PreparedLineInfo& sel = info[1];
  EXPECT_TRUE(sel.HasBlock);
  EXPECT_EQ(sel.Expr, L"X");
  ASSERT_EQ(sel.Branches.size(), 3u);
  // Offsets count from the SELECT line: CASE is 2 - 1 = 1 and SELEND is 4 - 1 = 3.
  EXPECT_EQ(sel.Branches[0].Offset, 1);
  // Commas inside quotes or parentheses do not separate items, so four commas give three items.
  EXPECT_EQ(sel.Branches[0].Items, (Lines{L"1", L"\"a,b\"", L"F(1, 2)"}));
  EXPECT_EQ(sel.Branches[1].Kind, SelectBranchKind::Default);
  EXPECT_EQ(sel.Branches[2].Kind, SelectBranchKind::SelEnd);
  EXPECT_EQ(sel.Branches[2].Offset, 3);
  const PreparedLineInfo& forTo = info[5];
  EXPECT_EQ(forTo.Kind, kKindForTo);
  EXPECT_EQ(forTo.Expr, L"I");
  EXPECT_EQ(forTo.Start, L"1");
  EXPECT_EQ(forTo.End, L"N");
  EXPECT_EQ(forTo.Step, L"-1");
  EXPECT_EQ(forTo.Partner[0], 1);
  // FOR IN keeps the collection in Start, the field that holds the first value in FOR TO.
  EXPECT_EQ(info[7].Start, L"H");
  EXPECT_EQ(info[9].Partner[0], 0);
  EXPECT_EQ(info[9].Partner[1], 1);
  EXPECT_EQ(info[9].Partner[2], 1);
  // Same numbering as in the text form of an IF: -(12 + 1) = -13, then ELSE at 13 - 12 = 1 and
  // ENDIF at 14 - 12 = 2.
  EXPECT_EQ(info[12].Partner[0], -13);
  EXPECT_EQ(info[12].Partner[1], 1);
  EXPECT_EQ(info[12].Partner[2], 2);
  // The CASE line carries no block data itself; its items are stored in the branches of the SELECT
  // line.
  EXPECT_FALSE(info[2].HasBlock);
}

}  // namespace
}  // namespace trova
