/*
 * Checks the line functions against real files in the temporary folder. Written files are compared
 * as raw bytes, so a mistake shared by writer and reader cannot hide, and the expected text
 * follows the system's code page.
 */
#include "kavassist/forms/ansi_file.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kav::forms {
namespace {

std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name;
}

std::string Bytes(const std::wstring& path) {
  // Binary mode keeps CR LF from being turned into a lone LF.
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AnsiFile, WritesCrLfInTheSystemCodePageAndReadsBack) {
  const std::wstring path = TempPath(L"kav_ansi_test.txt");
  ASSERT_TRUE(WriteAnsiLines(path, {L"M31", L"赤経 00h42m44s", L""}));
  const bool japanese = GetACP() == 932;
  // 赤経 in code page 932 is 90 D4 8C 6F; elsewhere it cannot be written and becomes "?".
  const std::string kanji = japanese ? "\x90\xd4\x8c\x6f" : "??";
  EXPECT_EQ("M31\r\n" + kanji + " 00h42m44s\r\n\r\n", Bytes(path));

  ASSERT_TRUE(AppendAnsiLines(path, {L"last"}));
  std::vector<std::wstring> lines;
  ASSERT_TRUE(ReadAnsiLines(path, &lines));
  // Three lines written and one appended; the closing CR LF does not count as a fifth.
  ASSERT_EQ(4u, lines.size());
  EXPECT_EQ(japanese ? L"赤経 00h42m44s" : L"?? 00h42m44s", lines[1]);
  EXPECT_EQ(L"", lines[2]);
  EXPECT_EQ(L"last", lines[3]);
  DeleteFileW(path.c_str());
  EXPECT_FALSE(ReadAnsiLines(path, &lines));
}

TEST(AnsiFile, ReadsLoneLfAndALastLineWithoutEnd) {
  const std::wstring path = TempPath(L"kav_ansi_test2.txt");
  // The temporary stream is closed at the end of this statement, so the bytes are on file before
  // the read.
  std::ofstream(std::filesystem::path(path), std::ios::binary) << "a\nb\r\nc";
  std::vector<std::wstring> lines;
  ASSERT_TRUE(ReadAnsiLines(path, &lines));
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"c"}), lines);
  DeleteFileW(path.c_str());
}

}  // namespace
}  // namespace kav::forms
