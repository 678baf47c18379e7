/*
 * Converts real files in a scratch folder and judges the result by its byte-order mark and by the
 * program the reader loads from it, which must equal that of the plain source. It also checks
 * which files are created or left alone, and at the end how the parameters of exe mode are split.
 */
#include "trova/shell/conversion.h"

#include <gtest/gtest.h>

#include "trova/common/textfile.h"
#include "trova/interp/load/reader.h"
#include "trova/interp/base/test_support.h"
#include "trova/shell/exe_mode.h"

namespace trova {
namespace {

using trova::testing::ReadBytes;
using trova::testing::ScratchFolder;

// The two escaped bytes are one non-ASCII letter in UTF-8, so the conversion to UTF-16 has
// something to change. The blank after them also ends the hex escape.
constexpr char kSource[] = "// a comment\r\nPRINT \"\xC3\xA4 one\"  // cut\r\nPRINT \"two\"\r\n";

std::vector<std::wstring> ProgramOf(const std::wstring& file) {
  // A new reader for each load, so nothing carries over from the conversion or an earlier file.
  TReadTqvFile reader;
  std::vector<std::wstring> lines;
  reader.creUscrptFil(lines, file);
  EXPECT_TRUE(reader.LoadError.empty()) << trova::testing::ToUtf8(reader.LoadError);
  return lines;
}

TEST(Conversion, AnOrgFileBecomesTheEncodedTqv) {
  ScratchFolder folder;
  const std::wstring org = folder.Write(L"in.ORG", kSource);
  const std::wstring plain = folder.Write(L"plain.tqv", kSource);
  TReadTqvFile reader;
  ASSERT_TRUE(ConvertScriptFile(reader, org, L""));
  const std::wstring tqv = folder.File(L"in.TQV");
  const std::string bytes = ReadBytes(tqv);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(bytes.find("PRINT"), std::string::npos);
  EXPECT_EQ(ReadBytes(org), kSource);  // the source is kept as it was
  // The comment line keeps its place as a comment, so both give the same program.
  EXPECT_EQ(ProgramOf(tqv), ProgramOf(plain));
}

TEST(Conversion, AnotherOutputLeavesTheInputAndNoCopy) {
  ScratchFolder folder;
  const std::wstring in = folder.Write(L"in.TQV", kSource);
  TReadTqvFile reader;
  ASSERT_TRUE(ConvertScriptFile(reader, in, folder.File(L"out")));
  EXPECT_EQ(ReadBytes(in), kSource);
  // The output was given as "out"; the extension is added by the conversion.
  EXPECT_EQ(ReadBytes(folder.File(L"out.TQV")).substr(0, 2), "\xFF\xFE");
  // The copy is made only when a file is converted onto itself, as in the next step.
  EXPECT_FALSE(FileExists(folder.File(L"in.ORG")));
  EXPECT_EQ(ProgramOf(folder.File(L"out.TQV")), ProgramOf(in));
  // Onto itself: the unconverted text stays beside it.
  ASSERT_TRUE(ConvertScriptFile(reader, in, L""));
  EXPECT_EQ(ReadBytes(folder.File(L"in.ORG")), kSource);
}

TEST(Conversion, AMissingInputWritesNothing) {
  ScratchFolder folder;
  TReadTqvFile reader;
  // Copying the missing file fails without notice; the test for none.TQV that follows is what
  // gives false.
  EXPECT_FALSE(ConvertScriptFile(reader, folder.File(L"none.ORG"), L""));
  EXPECT_FALSE(ConvertScriptFile(reader, folder.File(L"none"), folder.File(L"out")));
  EXPECT_FALSE(FileExists(folder.File(L"none.TQV")));
  EXPECT_FALSE(FileExists(folder.File(L"out.TQV")));
}

TEST(ExeMode, EveryArgumentIsAParameter) {
  // Unlike in SplitScriptParameters, "-R2" stays a parameter here. Quotes are kept, and the empty
  // piece between two CRs is dropped.
  EXPECT_EQ(ExeModeParameters(L"a\rb c\r-R2\r\r\"q\""),
            (std::vector<std::wstring>{L"a", L"b c", L"-R2", L"\"q\""}));
  EXPECT_TRUE(ExeModeParameters(L"").empty());
}

}  // namespace
}  // namespace trova
