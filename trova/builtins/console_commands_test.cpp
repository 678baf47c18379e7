// DOSCMD and POWERSHELL: the command text, the encoding, the decoding of the output, and
// a command that prints more than the pipe holds.
#include "trova/builtins/console_commands.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "trova/builtins/stand_in_path.h"
#include "trova/common/test_support.h"
#include "trova/common/value_convert.h"
#include "trova/interp/core/script.h"

namespace trova {
namespace {

TEST(DosCommandText, LinesAreJoinedAndTheWholeIsQuotedWhenItHoldsABlank) {
  const struct {
    std::wstring command;
    std::wstring text;
  } rows[] = {
      {L"dir", L"dir"},
      {L"  echo a  ", L"\"echo a\""},
      {L"echo a\r\n\r\n  echo b\n\recho c\r", L"\"echo a & echo b & echo c\""},
      {L"\"\"C:\\my tool.exe\" x\"", L"\"\"C:\\my tool.exe\" x\""},  // quoted already
      {L"echo \"a b\"", L"\"echo \"a b\"\""},
      {L"", L""},
      {L"\r\n \r\n", L""},
  };
  for (const auto& row : rows) EXPECT_EQ(DosCommandText(row.command), row.text) << row.command;
}

TEST(EncodeBase64, StandardAlphabetWithPadding) {
  const struct {
    std::string bytes;
    std::wstring text;
  } rows[] = {{"", L""},           {"f", L"Zg=="},         {"fo", L"Zm8="},
              {"foo", L"Zm9v"},    {"foobar", L"Zm9vYmFy"}, {"\xFB\xFF\xBF", L"+/+/"}};
  for (const auto& row : rows) EXPECT_EQ(EncodeBase64(row.bytes), row.text);
}

TEST(DecodePowerShellOutput, Utf8LineBreaksPrefixAndMark) {
  const struct {
    std::string bytes;
    bool prefix;
    std::wstring text;
  } rows[] = {
      {"a\nb\r\nc\n", false, L"a\r\nb\r\nc\r\n"},
      {"\xC3\xA9\xE6\x97\xA5\n", false, L"\u00E9\u65E5\r\n"},
      {"\xEF\xBB\xBF[Console]::OutputEncoding=[Text.Encoding]::UTF8;x\n", true, L"x\r\n"},
      {std::string("a\0b", 3), false, L"a b"},
      {"plain", false, L"plain"},
  };
  for (const auto& row : rows) EXPECT_EQ(DecodePowerShellOutput(row.bytes, row.prefix), row.text);
}

class RunDosCmdTest : public ::testing::Test {
 protected:
  std::unique_ptr<TUScript> s = std::make_unique<TUScript>();
  test::ScratchDir dir;
};

TEST_F(RunDosCmdTest, OutputLargerThanThePipeComesWhole) {
  // 96 bytes doubled 15 times: 3 MiB through the pipe, more than it holds.
  const std::wstring a = dir / L"a.txt", b = dir / L"b.txt";
  test::WriteBytes(a, std::string(94, 'x') + "\r\n");
  for (int i = 0; i < 15; ++i) {
    ASSERT_TRUE(CopyFileW(a.c_str(), b.c_str(), FALSE));
    const std::string once = test::ReadBytes(b);
    test::WriteBytes(a, once + once);
  }
  Value result;
  RunDosCmd(s.get(), L"type \"" + a + L"\"", result, 0, 0, 0);
  EXPECT_EQ(result.wide().size(), size_t(96) << 15);
}

TEST_F(RunDosCmdTest, ExitCodeAndStop) {
  Value result;
  RunDosCmd(s.get(), L"exit 9", result, 0, 0, 2);
  EXPECT_EQ(result.type(), VType::Integer);
  EXPECT_EQ(ToText(result), L"9");
  // A stop ends the wait at once; the command goes on by itself and nothing is captured.
  s->StopCount = 1;
  RunDosCmd(s.get(), L"start /wait \"\" " + test::ExecStandIn() + L" stop 0 1500", result, 0, 0, 0);
  EXPECT_EQ(result.type(), VType::UStr);
  EXPECT_EQ(ToText(result), L"");
}

}  // namespace
}  // namespace trova
