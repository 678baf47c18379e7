/*
 * Runs the quote-aware routines over small tables of input and expected text, tracing each row so
 * that a failure names its input. The code page cases branch on the active ANSI page, so one run
 * covers only one side. A last test ties the locale variable to the page that is really active.
 */
#include "trova/common/text_routines.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace trova {
namespace {

TEST(TextRoutines, PositionsAndQuotes) {
  // Matches start at 1, 2 and 3, and the last one is wanted.
  EXPECT_EQ(LastPos(L"aa", L"aaaa"), 3) << "occurrences may overlap";
  EXPECT_EQ(LastPos(L"x", L"abc"), 0);
  EXPECT_EQ(LastPos(L"", L"abc"), 0);
  // The backslash at 2 is outside; the one at 5 stands between quotes and is not counted.
  EXPECT_EQ(LastPosOutsideQuotes(L"\\", L"a\\b\"\\\"c"), 2);
  EXPECT_EQ(LastPosOutsideQuotes(L"\"", L"a\"b\"c"), 4);

  struct Row {
    const wchar_t *text, *search, *replacement, *result;
  };
  // The "aaa" row would never end, or would grow further, if replacements were scanned again. The
  // row with an empty quoted pair shows that two quotes in a row bring the scan back outside.
  const Row rows[] = {
      {L"a/b\"/x/\"/c", L"/", L"\\", L"a\\b\"/x/\"\\c"},
      {L"aaa", L"a", L"aa", L"aaaaaa"},
      {L"x\"y\"x", L"\"y\"", L"Z", L"x\"y\"x"},
      {L"\"\"ab", L"ab", L"X", L"\"\"X"},
      {L"none", L"q", L"z", L"none"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(ReplaceOutsideQuotes(r.text, r.search, r.replacement), r.result);
  }

  EXPECT_EQ(StripQuotes(L"\"abc\""), L"abc");
  EXPECT_EQ(StripQuotes(L"\"\""), L"");
  // A lone quote is both first and last character, so the length check must keep it from being
  // stripped.
  EXPECT_EQ(StripQuotes(L"\""), L"\"");
  EXPECT_EQ(StripQuotes(L"\"abc"), L"\"abc");
}

TEST(TextRoutines, UpperCaseOutsideQuotes) {
  struct Row {
    const wchar_t* text;
    bool keepMembers;
    const wchar_t* result;
  };
  // In the member row "$", "_" and "@" continue the member, while "+" ends it and lets the final f
  // change. Accented letters stay, since only a-z are converted. The last row has an unclosed
  // quote, which protects the d.
  const Row rows[] = {
      {L"print abc", false, L"PRINT ABC"},
      {L"print \"abc\" x", false, L"PRINT \"abc\" X"},
      {L"print \"abc\" x", true, L"PRINT \"abc\" X"},
      {L"obj.Value = a.b$c_d@e+f", true, L"OBJ.Value = A.b$c_d@e+F"},
      {L"obj.Value", false, L"OBJ.VALUE"},
      {L"\u00e9t\u00e9", false, L"\u00e9T\u00e9"},
      {L"a\"b\"c\"d", false, L"A\"b\"C\"d"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(UpperCaseOutsideQuotes(r.text, r.keepMembers), r.result);
  }
}

TEST(TextRoutines, MultiReplace) {
  struct Row {
    const wchar_t* text;
    std::vector<std::wstring> searches, replacements;
    const wchar_t* result;
  };
  // The rows cover, in order, the longer text winning at one position, the whole-text shortcut, a
  // quoted part left alone, an empty first search text, replacement by position rather than list
  // order, and no match.
  const Row rows[] = {
      {L"abcab", {L"ab", L"abc"}, {L"x", L"y"}, L"yx"},
      {L"ab", {L"ab", L"b"}, {L"whole", L"B"}, L"whole"},
      {L"a\"ab\"ab", {L"ab"}, {L"X"}, L"a\"ab\"X"},
      {L"abc", {L"", L"b"}, {L"x", L"y"}, L"abc"},
      {L"b-a", {L"a", L"b"}, {L"1", L"2"}, L"2-1"},
      {L"xyz", {L"q"}, {L"r"}, L"xyz"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(MultiReplace(r.text, r.searches, r.replacements), r.result);
  }
}

TEST(TextRoutines, VersionAndCodePage) {
  EXPECT_EQ(VersionToText(5.11), L"5.1.1.0");
  EXPECT_EQ(VersionToText(5), L"5.0.0.0");
  // The decimal point is only dropped, so a two-digit major number spreads over two places.
  EXPECT_EQ(VersionToText(12.345), L"1.2.3.4");
  EXPECT_FALSE(NeedsUnicode(L"plain ascii"));
  EXPECT_TRUE(NeedsUnicode(L"\u0e01")) << "Thai fits neither 1252 nor 932";
}

// Branches on the system code page; registered again under a Japanese locale.
TEST(TextRoutines, CodePageYenAndUnicodeNeeds) {
  std::wstring a = L"C:\u00a5x", b = L"\u00a5";
  YenToBackslash(a, b);
  if (GetACP() == 932) {
    EXPECT_EQ(a, L"C:\\x");
    EXPECT_EQ(b, L"\\");
    // Kanji fit code page 932 but the accented e does not; the other branch expects the reverse,
    // as on code page 1252.
    EXPECT_FALSE(NeedsUnicode(L"\u65e5\u672c"));
    EXPECT_TRUE(NeedsUnicode(L"\u00e9"));
  } else {
    EXPECT_EQ(a, L"C:\u00a5x");
    EXPECT_TRUE(NeedsUnicode(L"\u65e5\u672c"));
    EXPECT_FALSE(NeedsUnicode(L"\u00e9"));
  }
}

}  // namespace
}  // namespace trova

namespace trova {
namespace {

// The Japanese registration must really run on code page 932, or its branches test nothing.
TEST(TextRoutines, CodePageFollowsTheLocale) {
  wchar_t lang[32] = {};
  const DWORD n = GetEnvironmentVariableW(L"LC_ALL", lang, 32);
  // Only a value starting with ja_JP demands 932; an unset variable accepts whatever page is
  // active.
  if (n > 0 && std::wstring(lang).rfind(L"ja_JP", 0) == 0) EXPECT_EQ(GetACP(), 932u);
  else EXPECT_NE(GetACP(), 0u);
}

}  // namespace
}  // namespace trova
