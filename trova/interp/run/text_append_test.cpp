// S = S + x writes into S's own storage where it can: the texts it gives must be those
// of evaluating the sum and assigning it, also where a special-character mark is
// completed across appends or another variable shares S's text.
#include <gtest/gtest.h>

#include <string>

#include "trova/interp/run/exec_test_support.h"

namespace trova::testing {
namespace {

using TextAppendTest = ScriptRunTest;

// Makes S a text longer than one character, held by S alone, with `tail` appended last.
std::string Grown(const std::string& tail) {
  return "S = \"a\"\nFOR I = 1 TO 70\n  S = S + \"b\"\nNEXT\n" + tail;
}

TEST_F(TextAppendTest, AppendedTextsEqualThePlainSum) {
  const std::string plainTab = "W = \"a\"\nFOR I = 1 TO 70\n  W = W + \"b\"\nNEXT\nW = W + \"x\" + \"<#TAB>\"\n";
  const struct {
    std::string script;
    Lines printed;
  } rows[] = {
      // A mark cut over two appends is decoded as the plain sum decodes it.
      {Grown("S = S + \"x<\"\nS = S + \"#TAB>\"\n") + plainTab + "PRINT S = W\n", Lines{L"True"}},
      // A mark inside the appended text.
      {Grown("S = S + \"x<#TAB>\"\n") + plainTab + "PRINT S = W\n", Lines{L"True"}},
      // A text another variable shares is not changed under it.
      {Grown("T = S\nS = S + \"z\"\n") + "PRINT S = T + \"z\"\n", Lines{L"True"}},
      // A literal appended, or appended to: the literal's own text never changes, a line
      // run again starts from it, a number literal joins as its text.
      {"S = \"ab\"\nS = S + \"c\"\nS = S + \"d\"\nPRINT S + \" \" + \"ab\"\n", Lines{L"abcd ab"}},
      {"FOR I = 1 TO 3\n  T = \"q\"\n  T = T + \"r\"\n  T = T + \"s\"\nNEXT\nPRINT T\n", Lines{L"qrs"}},
      {"S = \"x\"\nS = S + \"y\"\nS = S + 1\nS = S + 2.5\nPRINT S\n", Lines{L"xy12.5"}},
      // A text in a parameter and RESULT: the caller's value stays.
      {"A = \"kept\"\nPRINT F(A)\nPRINT A\nFUNCTION F(P)\n  P = P + \"-more\"\n  RESULT = P\nFEND\n",
       (Lines{L"kept-more", L"kept"})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.script);
    EXPECT_EQ(Run(row.script), row.printed);
    EXPECT_EQ(s->LastErrorMessage, L"");
  }
}

}  // namespace
}  // namespace trova::testing
