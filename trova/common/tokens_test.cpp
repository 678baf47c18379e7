/*
 * Checks token cutting, searching, replacing and the small text helpers, mostly through tables of
 * inputs with expected results. The cutting table runs each text down to its end through a helper,
 * while the delimiter and view checks make successive calls on one variable, so there each call
 * depends on what the one before left. No files or shared state are involved.
 */
#include "trova/common/tokens.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <vector>

namespace trova {
namespace {

// Takes the text by value because cutting consumes it. The loop ends as soon as the text is empty,
// so "a;" gives one token and no empty one after the delimiter. The guard stops after 50 cuts,
// should a cut ever fail to shorten the text.
std::vector<std::wstring> CutAll(std::wstring text, const wchar_t* delims, bool skip, bool parens,
                                 bool brackets, bool quotes) {
  std::vector<std::wstring> out;
  for (int guard = 0; !text.empty() && guard < 50; ++guard)
    out.push_back(CutToken(text, delims, skip, parens, brackets, quotes));
  return out;
}

TEST(Tokens, CutToken) {
  struct Row {
    const wchar_t* text;
    const wchar_t* delims;
    bool skip, parens, brackets, quotes;
    std::vector<std::wstring> tokens;
  };
  // Most inputs appear with a rule switched on and again with it off, so the rows differ by one
  // flag. In the g row the quoted parenthesis must not lower the depth, or the comma before the 1
  // would end the token. In the last row the stray closer takes the depth to -1, which still lets
  // the comma cut.
  const Row rows[] = {
      {L"a;;b", L";", true, false, false, false, {L"a", L"b"}},
      {L"a;;b", L";", false, false, false, false, {L"a", L"", L"b"}},
      {L"\"x,y\",z", L",", false, false, false, true, {L"\"x,y\"", L"z"}},
      {L"\"x,y\",z", L",", false, false, false, false, {L"\"x", L"y\"", L"z"}},
      {L"f(a,b),c", L",", false, true, false, true, {L"f(a,b)", L"c"}},
      {L"f(a,b),c", L",", false, false, false, true, {L"f(a", L"b)", L"c"}},
      {L"m[1,2],c", L",", false, false, true, true, {L"m[1,2]", L"c"}},
      {L"a b\tc", L" \t", false, false, false, false, {L"a", L"b", L"c"}},
      {L";;a", L";", true, false, false, false, {L"a"}},
      {L"a;", L";", false, false, false, false, {L"a"}},
      {L"g(\")\",1),2", L",", false, true, false, true, {L"g(\")\",1)", L"2"}},
      // The delimiter test follows the depth update: a ")" closing to depth 0 ends the token.
      {L"f(a,b)+1", L")", false, true, false, true, {L"f(a,b", L"+1"}},
      {L"),x", L",", false, true, false, false, {L")", L"x"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(CutAll(r.text, r.delims, r.skip, r.parens, r.brackets, r.quotes), r.tokens);
  }
}

TEST(Tokens, CutTokenDelimAndViews) {
  std::wstring text = L"a=1,b";
  // A value no call should return, so a delimiter left unset would show.
  wchar_t delim = L'?';
  EXPECT_EQ(CutTokenDelim(text, L",=", delim, false, false, false, true), L"a");
  EXPECT_EQ(delim, L'=');
  EXPECT_EQ(CutTokenDelim(text, L",=", delim, false, false, false, true), L"1");
  EXPECT_EQ(delim, L',');
  EXPECT_EQ(CutTokenDelim(text, L",=", delim, false, false, false, true), L"b");
  EXPECT_EQ(delim, L'\0') << "the text ran out";
  EXPECT_TRUE(text.empty());

  text = L"a,,b";
  EXPECT_EQ(CutTokenDelim(text, L",", delim, true, false, false, true), L"a");
  EXPECT_EQ(delim, L'\0') << "skip empty returns no delimiter";
  // The text is now ",b": the empty token before the comma is dropped in this call, not in the one
  // before.
  EXPECT_EQ(CutTokenDelim(text, L",", delim, true, false, false, true), L"b");

  std::wstring_view view = L"one two  three";
  EXPECT_EQ(CutToken(view, L" ", true, false, false, false), L"one");
  EXPECT_EQ(CutToken(view, L" ", true, false, false, false), L"two");
  // The second of the two spaces is still at the front here and is skipped as an empty token.
  EXPECT_EQ(CutToken(view, L" ", true, false, false, false), L"three");
  EXPECT_TRUE(view.empty());
}

TEST(Tokens, PosOutsideQuotes) {
  struct Row {
    const wchar_t* search;
    const wchar_t* text;
    bool parens, brackets;
    int n, pos;
  };
  // Positions are 1-based. In the second row the quoted CALL at index 3 is passed over and the one
  // at index 10 gives 11. An n of 0 acts as 1. The search for a quote finds the closing one at
  // index 5, hence 6, and the search for a parenthesis finds the first closer, which has just
  // brought the depth back to 0.
  const Row rows[] = {
      {L"CALL ", L"PRINT \"CALL x\"", false, false, 1, 0},
      {L"CALL ", L"X=\"CALL \" CALL y", false, false, 1, 11},
      {L",", L"a,b,c", false, false, 2, 4},
      {L",", L"a,b,c", false, false, 0, 2},
      {L",", L"a,b,c", false, false, 3, 0},
      {L",", L"f(a,b),c", true, false, 1, 7},
      {L",", L"f(a,b),c", false, false, 1, 4},
      {L",", L"m[a,b],c", false, true, 1, 7},
      {L"\"", L"x \"ab\" y", false, false, 1, 6},
      {L"=", L"\"a=b\"", false, false, 1, 0},
      {L"x", L"", false, false, 1, 0},
      {L"", L"abc", false, false, 1, 0},
      {L")", L"(a))", true, false, 1, 3},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(PosOutsideQuotes(r.search, r.text, r.parens, r.brackets, r.n), r.pos);
  }
}

TEST(Tokens, ReplaceAllText) {
  struct Row {
    // Strings rather than pointers, so that a text can hold zero characters.
    std::wstring text, oldText, newText;
    bool ignoreCase;
    std::wstring result;
  };
  // In "aaa" the match at 0 uses up two characters, and the single one left is no match, giving
  // "ba". The row with zero characters passes explicit lengths, since a literal alone would end at
  // the first zero.
  const Row rows[] = {
      {L"aXbxc", L"x", L"-", false, L"aXb-c"},
      {L"aXbxc", L"x", L"-", true, L"a-b-c"},
      {L"aaa", L"aa", L"b", false, L"ba"},
      {L"abc", L"", L"x", false, L"abc"},
      {L"", L"a", L"x", false, L""},
      // One pass: the replacement is never replaced again.
      {L"Ab", L"a", L"aA", true, L"aAb"},
      {L"abAB", L"ab", L"xAbx", true, L"xAbxxAbx"},
      {L"\u00e9t\u00c9", L"\u00e9", L"e", true, L"ete"},
      {std::wstring(L"a\0b\0c", 5), std::wstring(L"\0", 1), L"-", false, L"a-b-c"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(ReplaceAllText(r.text, r.oldText, r.newText, r.ignoreCase), r.result);
  }
  // A result too long for a script text is refused before anything is allocated for it.
  const std::wstring longer(1 << 21, L'y');
  // The result would be 1024 times 2097152 units, or 4 GiB at two bytes each, while the inputs
  // themselves stay small.
  EXPECT_THROW(ReplaceAllText(std::wstring(1024, L'a'), L"a", longer, false), std::length_error);
}

TEST(Tokens, SmallHelpers) {
  const std::vector<std::wstring> list = {L"a", L"B", L"b"};
  // Index 2 rather than 1 shows that letter case counts.
  EXPECT_EQ(IndexOfText(list, L"b"), 2);
  EXPECT_EQ(IndexOfText(list, L"c"), -1);
  EXPECT_EQ(IndexOfText(list, L""), -1);
  EXPECT_EQ(LCMapText(L"abc", LCMAP_UPPERCASE), L"ABC");
  // The fullwidth forms of A, B and C are separate characters at U+FF21 to U+FF23.
  EXPECT_EQ(LCMapText(L"ABC", LCMAP_FULLWIDTH), L"\uff21\uff22\uff23");
  EXPECT_EQ(LCMapText(L"abc", 0xFFFFFFFF), L"abc") << "a failed mapping returns the text";

  std::wstring text = L" key = \"a=b\" = c ";
  // The calls below work on what this one leaves, so their order matters.
  EXPECT_EQ(CutAtChar(text, L'=', true), L"key");
  EXPECT_EQ(text, L"\"a=b\" = c");
  // The equals sign inside the literal is passed over and the cut falls on the one after it.
  EXPECT_EQ(CutAtChar(text, L'=', true), L"\"a=b\"");
  EXPECT_EQ(text, L"c");
  // No equals sign is left, so the whole text becomes the head.
  EXPECT_EQ(CutAtChar(text, L'=', false), L"c");
  EXPECT_EQ(text, L"");
}

}  // namespace
}  // namespace trova
