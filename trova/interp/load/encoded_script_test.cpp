/*
 * Checks that a script survives encoding and decoding, and that the decoder tells plain, unknown
 * and damaged input apart. The tests drive EncodeScript and DecodeScript of one reader on line
 * lists changed in place, so each keeps a copy of what it compares against. One test decodes a
 * stored fixture file instead of fresh output, and another looks at the backup file that encoding
 * leaves on disk.
 */
#include "trova/interp/load/encoded_script.h"

#include <gtest/gtest.h>

#include "trova/common/textfile.h"
#include "trova/interp/load/loading_test_support.h"
#include "trova/interp/load/reader.h"

namespace trova {
namespace {

using Lines = std::vector<std::wstring>;

// The round trip is not exact: encoding normalises code lines and replaces plain comments, while
// text block lines and the product name comment come back as written.
TEST(EncodedScript, RoundTripCutsCommentsAndKeepsTextBlocks) {
  std::wstring controls = L"\u65e5\u672c\u8a9e \U0001F600 x";
  // Characters 26 and 0, a private use character and a tab could clash with the scrambled form or
  // with line handling, so they go through the round trip too.
  for (wchar_t c : {wchar_t(26), wchar_t(0), wchar_t(0xE000), wchar_t(9)}) controls.push_back(c);
  controls += L"y end";
  const Lines plain = {L"  print \"a // b\"  // note",
                       L"// _PRODUCTNAME Trova sample",
                       L"// a plain comment",
                       L"\tx\u3000=\t\"\t\u3000\"",
                       L"TEXTBLOCK T",
                       L"  kept  // as written\t",
                       L"ENDTEXTBLOCK",
                       controls,
                       L""};
  TReadTqvFile r;
  Lines lines = plain;
  r.EncodeScript(lines, L"", L"");
  // The two additional lines are the header and the checksum line; the scrambled lines start at
  // index 2.
  ASSERT_EQ(lines.size(), plain.size() + 2);
  EXPECT_EQ(lines[0], EncodedScriptHeader(5));
  for (size_t i = 2; i < lines.size(); ++i)
    for (wchar_t c : lines[i]) EXPECT_TRUE(c != 0 && c != 10 && c != 13 && c != 26) << i;
  Lines again = lines;
  r.EncodeScript(again, L"", L"");  // already encoded: unchanged
  EXPECT_EQ(again, lines);
  EXPECT_TRUE(r.DecodeScript(lines, L""));
  ASSERT_EQ(lines.size(), plain.size());
  EXPECT_EQ(lines[0], L"print \"a // b\"");
  EXPECT_EQ(lines[1], L"// _PRODUCTNAME Trova sample");
  // A plain comment comes back as "//" followed by one to eight letters from A to Y, so its text
  // is gone but the line still counts.
  EXPECT_TRUE(lines[2].size() >= 3 && lines[2].size() <= 10 && lines[2].rfind(L"//", 0) == 0) << testing::ToUtf8(lines[2]);
  for (size_t k = 2; k < lines[2].size(); ++k) EXPECT_TRUE(lines[2][k] >= L'A' && lines[2][k] <= L'Y');
  // The tab and the ideographic space around "=" become blanks, while the same two characters
  // inside the quotes stay.
  EXPECT_EQ(lines[3], L"x = \"\t\u3000\"");
  EXPECT_EQ(lines[4], L"TEXTBLOCK T");
  EXPECT_EQ(lines[5], plain[5]);
  EXPECT_EQ(lines[6], L"ENDTEXTBLOCK");
  std::wstring expected7 = plain[7];
  // "y end" has five characters, so the tab pushed just before it stands six from the end.
  expected7[expected7.size() - 6] = L' ';  // the tab becomes a blank
  EXPECT_EQ(lines[7], expected7);
  EXPECT_EQ(lines[8], L"");
}

// The form is stored in files: a script encoded by an earlier build must keep decoding.
TEST(EncodedScript, StoredScriptStillDecodes) {
  Lines lines;
  int32_t encoding = 0;
  const std::wstring path = testing::LoadingDir() + L"\\encoded_v5.tqv";
  ASSERT_FALSE(LoadTextFile(path, lines, encoding));
  EXPECT_EQ(encoding, kEncodingUtf16Le);
  TReadTqvFile r;
  ASSERT_TRUE(r.DecodeScript(lines, path));
  std::wstring controls = L"s = \"";
  for (wchar_t c : {wchar_t(26), wchar_t(0xE000), wchar_t(0x2A), wchar_t(0x7F)}) controls.push_back(c);
  for (int i = 0; i < 40; ++i) controls.push_back(wchar_t(L'A' + i % 26));
  controls += L"\"";
  const Lines expected = {L"// _PRODUCTNAME Sample", L"x = \"Caf\u00e9 \u65e5\u672c\"", L"print x", L"TEXTBLOCK T",
                          L"  as\twritten // kept", L"ENDTEXTBLOCK", controls};
  EXPECT_EQ(lines, expected);
}

TEST(EncodedScript, PlainAndBadInput) {
  TReadTqvFile r;
  Lines plain = {L"print 1"};
  EXPECT_FALSE(r.DecodeScript(plain, L""));
  // A list without a known header is left alone and is no error, so false alone does not mean
  // failure; DecodeError makes the difference.
  EXPECT_EQ(plain, Lines{L"print 1"});
  EXPECT_TRUE(r.DecodeError.empty());

  Lines unknown = {L"TQV09", L"123"};
  EXPECT_FALSE(r.DecodeScript(unknown, L""));
  EXPECT_TRUE(unknown.empty());
  EXPECT_FALSE(r.DecodeError.empty());

  Lines encoded = {L"a = 1", L"b = 2"};
  r.EncodeScript(encoded, L"", L"");
  // Index 1 is the checksum line and index 2 the first scrambled line; each case replaces just one
  // of them.
  const struct {
    const char* name;
    size_t line;
    std::wstring text;
  } damages[] = {
      {"checksum line not a number", 1, L"x"},
      {"start index missing", 1, L"5"},
      {"data changed", 2, encoded[2] + L"!"},
  };
  for (const auto& d : damages) {
    Lines l = encoded;
    l[d.line] = d.text;
    EXPECT_FALSE(r.DecodeScript(l, L"")) << d.name;
    EXPECT_TRUE(l.empty()) << d.name;
    EXPECT_EQ(testing::ToUtf8(r.DecodeError), "The encoded script is damaged") << d.name;
  }
}

TEST(EncodedScript, ConvertingOntoItselfKeepsTheOriginal) {
  const testing::ScratchFolder folder;
  const std::wstring path = folder.Write(L"conv.tqv", "print 1\r\n"), org = folder.File(L"conv.ORG");
  TReadTqvFile r;
  Lines lines = {L"print 1"};
  r.EncodeScript(lines, path, folder.File(L"other.tqv"));
  // Writing to another file leaves the input in place, so no .ORG copy is made; only the second
  // call, with equal paths, makes one.
  EXPECT_EQ(GetFileAttributesW(org.c_str()), INVALID_FILE_ATTRIBUTES);
  lines = {L"print 1"};
  r.EncodeScript(lines, path, path);
  EXPECT_EQ(testing::ReadBytes(org), "print 1\r\n");
}

TEST(EncodedScript, CutAnsiLine) {
  // A lone CR does not end a line, so "cd\ref" stays whole, and the last piece has no CR LF and
  // takes the remainder.
  std::string bytes = "ab\r\ncd\ref\r\n\r\ng", line;
  const std::vector<std::string> expected = {"ab", "cd\ref", "", "g"};
  for (const auto& e : expected) {
    CutAnsiLine(bytes, line);
    EXPECT_EQ(line, e);
  }
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace trova
