/*
 * Checks the parsing and comparing functions on literal text, so no program is started and no file
 * is read. The CompareRun table builds its cases with ParseScriptCase, so each row goes through
 * the parser and the comparison together. A change in the parser can therefore also show up as
 * failing table rows.
 */
#include "tests/runner/expectations.h"

#include <gtest/gtest.h>

namespace trova::scripttest {
namespace {

TEST(ScriptCase, DirectivesInComments) {
  const TScriptCase c = ParseScriptCase({
      L"// Theme: printing",
      L"PRINT \"a\"   // expect: a",
      L"//expect:  two blanks",
      L"// expect error: Oops  at line 3: X",
      L"// expect exit: 7",
      L"// params: a \"b c\"",
      L"// timeout: 5",
      L"// press stop: 800",
      L"PRINT 1 / 2 // nothing to see",
  });
  // The theme line and "nothing to see" match no keyword and add nothing. ASSERT ends the test
  // here on a wrong count, because the lines below index the list.
  ASSERT_EQ(c.expectations.size(), 3u);
  EXPECT_FALSE(c.expectations[0].isError);
  EXPECT_EQ(c.expectations[0].text, L"a");
  EXPECT_EQ(c.expectations[1].text, L" two blanks");
  EXPECT_TRUE(c.expectations[2].isError);
  EXPECT_EQ(c.exitCode, 7);
  EXPECT_EQ(c.params, L"a \"b c\"");
  EXPECT_EQ(c.timeoutSeconds, 5);
  EXPECT_EQ(c.pressStopAfterMs, 800);
  // Without the directive the value must stay -1; 0 would already ask for a press.
  EXPECT_EQ(ParseScriptCase({L"// expect: x"}).pressStopAfterMs, -1);
  EXPECT_TRUE(c.skipReason.empty());
  EXPECT_EQ(ParseScriptCase({L"// skip: needs executor"}).skipReason, L"needs executor");
}

TEST(ScriptCase, PlaceholdersForTheScriptFolder) {
  TScriptCase c = ParseScriptCase({L"// expect error: FILE Not Found :%UDIR%\\X.TQV", L"// expect: %DIR%"});
  ExpandPlaceholders(c, L"Z:\\work\\t");
  EXPECT_EQ(c.expectations[0].text, L"FILE Not Found :Z:\\WORK\\T\\X.TQV");
  EXPECT_EQ(c.expectations[1].text, L"Z:\\work\\t");
  EXPECT_EQ(ParseScriptCase({L"// script: other.tqv"}).script, L"other.tqv");
}

TEST(LogPrefix, TimeStampsAreStripped) {
  EXPECT_EQ(StripLogPrefix(L"26/03/07 09:05  hello"), L"hello");
  // The seconds move the end of the prefix to 17; the number 12 after the two blanks belongs to
  // the text and must stay.
  EXPECT_EQ(StripLogPrefix(L"26.03.07 09.05.04  12 x"), L"12 x");
  EXPECT_EQ(StripLogPrefix(L"26/03/07 09:05  "), L"");
  EXPECT_EQ(StripLogPrefix(L"hello"), L"hello");
  EXPECT_EQ(StripLogPrefix(L"26/03/07 09:05 x"), L"26/03/07 09:05 x");
}

TEST(BoxRecords, OneRecordPerBoxEvenAcrossLineBreaks) {
  const auto boxes = ParseBoxRecords(
      L"MsgBox [Trova] FILE Not Found :C:\\x.TQV -> 1\n"
      L"MsgBox [] Division by zero\rat line 3: A = 1 -> 2 -> 1\n"
      L"noise\nMsgBox [Trova] last -> 6");
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], L"FILE Not Found :C:\\x.TQV");
  EXPECT_EQ(boxes[1], L"Division by zero\rat line 3: A = 1 -> 2");
  // The last record has no line feed; the end of the stream closes it as well, and the noise line
  // before it is skipped.
  EXPECT_EQ(boxes[2], L"last");
}

// One table row: the script comments and a made-up run go in, and only the number of failures is
// checked, not their texts.
struct CompareRow {
  const wchar_t* name;
  std::vector<std::wstring> script;
  TRunResult run;
  size_t failures;
};

TEST(CompareRun, PrintsErrorsBoxesAndExitCodes) {
  const std::wstring t = L"26/03/07 09:05  ";
  // A row can yield more than one failure: the unexpected box counts once for the box and once for
  // exit code 1 without a stated error. The timeout row gives one, since code 255 is not judged
  // after an abort.
  const CompareRow rows[] = {
      {L"prints in order", {L"// expect: a", L"// expect: b"}, {0, {t + L"a", t + L"b"}, {}, L""}, 0},
      {L"wrong order", {L"// expect: a", L"// expect: b"}, {0, {t + L"b", t + L"a"}, {}, L""}, 2},
      {L"missing line", {L"// expect: a", L"// expect: b"}, {0, {t + L"a"}, {}, L""}, 1},
      {L"extra line", {L"// expect: a"}, {0, {t + L"a", t + L"b"}, {}, L""}, 1},
      {L"error in log and box",
       {L"// expect: a", L"// expect error: SyntaxError-45  at line 2: X"},
       {1, {t + L"a", t + L"SyntaxError-45  at line 2: X"}, {L"SyntaxError   \rat line 2: X"}, L""},
       0},
      {L"error written with single blanks",
       {L"// expect error: Oops at line 2: X = 1"},
       {1, {t + L"Oops  at line 2: X = 1"}, {}, L""},
       0},
      {L"load error only in a box",
       {L"// expect error: FILE Not Found :C:\\A.TQV", L"// expect exit: 1"},
       {1, {}, {L"FILE Not Found :C:\\A.TQV"}, L""},
       0},
      {L"unexpected box", {}, {1, {}, {L"UScrCall:nothing"}, L""}, 2},  // box and exit code
      {L"boxes shown on purpose", {L"// expect box: hi"}, {0, {}, {L"hi", L"hi"}, L""}, 0},
      {L"box shown on purpose missing", {L"// expect box: hi"}, {0, {}, {}, L""}, 1},
      {L"other box beside", {L"// expect box: hi"}, {0, {}, {L"hi", L"ho"}, L""}, 1},
      {L"error not reported", {L"// expect error: Oops"}, {1, {}, {}, L""}, 1},
      {L"error but exit 0", {L"// expect error: Oops"}, {0, {t + L"Oops"}, {}, L""}, 1},
      {L"exit code stated", {L"// expect exit: 5"}, {5, {}, {}, L""}, 0},
      {L"exit code differs", {L"// expect exit: 5"}, {0, {}, {}, L""}, 1},
      {L"timeout", {}, {255, {}, {}, L"no end after 30 s"}, 1},
  };
  for (const auto& row : rows) {
    const auto failures = CompareRun(ParseScriptCase(row.script), row.run);
    // EXPECT lets the remaining rows run after a mismatch, and the name tells which row failed.
    EXPECT_EQ(failures.size(), row.failures) << row.name;
  }
}

}  // namespace
}  // namespace trova::scripttest
