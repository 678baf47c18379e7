/*
 * Pins down the line format, the parsing of settings, the path rules and the round trip between
 * buffer and file. The formatting and parsing functions run over row tables without an
 * interpreter. The path and buffer tests fill in just the TUScript fields they need, and real
 * files live in a ScratchFolder. The buffer tests set OptionLogPath, which GetLogFilePath returns
 * before it reads any setting, so the machine's own configuration does not matter to them.
 */
#include "trova/interp/host/log_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trova/interp/base/test_support.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"

namespace trova {
namespace {

SYSTEMTIME At(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s) {
  // Weekday and milliseconds stay zero; BuildLogLine does not read them.
  SYSTEMTIME t{};
  t.wYear = y;
  t.wMonth = mo;
  t.wDay = d;
  t.wHour = h;
  t.wMinute = mi;
  t.wSecond = s;
  return t;
}

// Only bits 0-1 choose the prefix: 4 & 3 is 0 and 6 & 3 is 2, so those rows repeat the results of
// modes 0 and 2.
TEST(LogLine, PrefixFollowsTheLogFileMode) {
  const SYSTEMTIME t = At(2026, 3, 7, 9, 5, 4);
  struct Row {
    int32_t mode;
    bool logged;
    const wchar_t* line;
  } rows[] = {
      {0, true, L"26/03/07 09:05  hello"},
      {1, false, L""},
      {2, true, L"hello"},
      {3, true, L"26/03/07 09:05:04  hello"},
      {4, true, L"26/03/07 09:05  hello"},  // a new log keeps the default prefix
      {6, true, L"hello"},
  };
  for (const auto& row : rows) {
    std::wstring line;
    EXPECT_EQ(BuildLogLine(row.mode, L"hello", t, TLogSeparators{}, line), row.logged) << row.mode;
    // An unlogged line leaves the string untouched, so there is no text to compare.
    if (row.logged) {
      EXPECT_EQ(line, row.line) << row.mode;
    }
  }
  std::wstring dotted;
  // The separators come in as an argument, which keeps the expected text independent of the user's
  // locale.
  BuildLogLine(3, L"x", t, TLogSeparators{L'.', L'.'}, dotted);
  EXPECT_EQ(dotted, L"26.03.07 09.05.04  x");
}

TEST(LogLine, VeryLongTextIsCut) {
  std::wstring line;
  BuildLogLine(2, std::wstring(70000, L'a'), SYSTEMTIME{}, TLogSeparators{}, line);
  EXPECT_EQ(line.size(), 64003u);
  // Index 63998 is the second to last kept character, so the tail shows two letters and the three
  // dots.
  EXPECT_EQ(line.substr(63998), L"aa...");
  // Exactly 64000 characters is the longest text left whole. Reusing the string also shows that
  // the earlier content is cleared.
  BuildLogLine(2, std::wstring(64000, L'b'), SYSTEMTIME{}, TLogSeparators{}, line);
  EXPECT_EQ(line, std::wstring(64000, L'b'));
}

TEST(LogSettings, LineLimitFromTheSettingsFile) {
  struct Row {
    const wchar_t* value;
    int32_t limit;
  } rows[] = {
      {L"", 2000},       {L"0", 2000},        {L"-5", 2000},      {L"ABC", 2000},
      {L"150", 150},     {L"500,more", 500},  {L"500 x", 500},    {L"$64", 100},
      {L"100000", 100000}, {L"100001", 100000}, {L"99999999999", 2000}, {L"12a", 2000},
  };
  // Failing to parse differs from being too large: 100001 is capped at 100000, while 99999999999
  // does not fit an integer and gives 2000. "12a" is refused as a whole, not read as 12.
  for (const auto& row : rows) EXPECT_EQ(ParseLogLinesSetting(row.value), row.limit) << row.value;
}

TEST(LogSettings, FontNameAndSize) {
  struct Row {
    const wchar_t* value;
    const wchar_t* name;
    int32_t size;
  } rows[] = {
      {L"", L"", 0},
      {L"Arial", L"Arial", 0},
      {L" Arial , 12 ", L"Arial", 12},
      {L"Arial,10.5", L"Arial", 10},  // rounded half to even
      {L"Arial,11.5", L"Arial", 12},
      {L"Arial,big", L"Arial", -2100000000},  // no number: negative, no size
      {L",9,extra", L"", 9},
      {L"Arial,", L"Arial", 0},
  };
  for (const auto& row : rows) {
    std::wstring name;
    // Starts at a value that no row expects, so a size left unset would show up.
    int32_t size = 99;
    ParseLogFontSetting(row.value, name, size);
    EXPECT_EQ(name, row.name) << row.value;
    EXPECT_EQ(size, row.size) << row.value;
  }
}

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

TEST(LogPath, FoldersGetTheLogName) {
  ScratchFolder temp;
  TUScript s;
  s.LogFileName = L"TROVA.LOG";
  struct Row {
    std::wstring value;
    std::wstring path;
  } rows[] = {
      {L"", L""},
      {L"\"\"", L""},
      {temp.path(), temp.path() + L"\\TROVA.LOG"},
      {L"\"" + temp.path() + L"\"", temp.path() + L"\\TROVA.LOG"},
      {temp.path() + L"\\", temp.path() + L"\\TROVA.LOG"},
      {temp.path() + L"\\later\\my.log", temp.path() + L"\\later\\my.log"},  // used as is
      {temp.path() + L"\\notyet", temp.path() + L"\\notyet"},
  };
  // Only an existing folder or a trailing backslash gets the log name; "notyet" does not exist and
  // therefore stays a file path. A bare pair of quotes strips down to nothing.
  for (const auto& row : rows) EXPECT_EQ(ResolveLogPath(s, row.value), row.path) << row.value;
}

TEST(LogPath, GetNamesAndJoinsUseTheLoadTimeGrammarOnly) {
  TUScript s;
  s.LogFileName = L"TROVA.LOG";
  wchar_t cur[MAX_PATH];
  // The expected paths are built from the real current folder, since GET_CUR_DIR resolves to it at
  // run time.
  GetCurrentDirectoryW(MAX_PATH, cur);
  const std::wstring dir = cur;
  struct Row {
    std::wstring value;
    std::wstring path;
  } rows[] = {
      {L"GET_CUR_DIR", dir + L"\\TROVA.LOG"},
      {L"GET_CUR_DIR + \"\\run.log\"", dir + L"\\run.log"},
      {L"GET_NOT_A_NAME", L"GET_NOT_A_NAME"},       // no value: the text is the path
      {L"GET_CUR_DIR + UNKNOWN", L""},               // does not evaluate: no path
      {L"GET_CUR_DIR + LENGTH(\"abc\")", L""},     // no script code runs
      {L"\"GET_CUR_DIR\"", dir + L"\\TROVA.LOG"},  // one pair of quotes is removed first
  };
  // The joined "run.log" row gets no log name because its result is not a folder. A single unknown
  // name keeps its text, but a join that fails gives an empty path.
  for (const auto& row : rows) EXPECT_EQ(ResolveLogPath(s, row.value), row.path) << row.value;
}

TEST(LogPath, OptionLogPathWins) {
  TUScript s;
  s.LogFileName = L"TROVA.LOG";
  s.OptionLogPath = L"C:\\somewhere\\x.log";
  // The folder need not exist: the option is returned without any look at the disk.
  EXPECT_EQ(GetLogFilePath(s), L"C:\\somewhere\\x.log");
}

// Unit tests run without the shell: the idle host never suppresses the log file.
TEST(LogBuffer, ContinuesTheOldFileAndDropsTheOldestLines) {
  ScratchFolder temp;
  TUScript s;
  s.OptionLogPath = temp.File(L"run.log");
  // Text alone, so that no time of day enters the expected lines.
  s.LogFileMode = 2;
  s.LogLinesLimit = 3;
  WriteBytes(s.OptionLogPath, "old 1\r\nold 2\r\n");

  // The first call finds the buffer empty and loads the two old lines; with the new one the limit
  // of 3 is just reached.
  AddLogLine(s, L"new 1");
  EXPECT_EQ(std::vector<std::wstring>(s.LogBuffer.begin(), s.LogBuffer.end()),
            (std::vector<std::wstring>{L"old 1", L"old 2", L"new 1"}));
  EXPECT_TRUE(s.LogDirty);
  AddLogLine(s, L"new 2");
  // The two further lines push out "old 1" and then "old 2".
  AddLogLine(s, L"new \x00E9");
  EXPECT_EQ(std::vector<std::wstring>(s.LogBuffer.begin(), s.LogBuffer.end()),
            (std::vector<std::wstring>{L"new 1", L"new 2", L"new \x00E9"}));

  FlushLog(s);
  EXPECT_FALSE(s.LogDirty);
  EXPECT_EQ(ReadBytes(s.OptionLogPath), "new 1\r\nnew 2\r\nnew \xC3\xA9\r\n");  // UTF-8, no mark

  // Nothing changed: the file is not written again.
  WriteBytes(s.OptionLogPath, "edited\r\n");
  // LogDirty is down, so the flush returns early; a rewrite would replace "edited" with the
  // buffer.
  FlushLog(s);
  EXPECT_EQ(ReadBytes(s.OptionLogPath), "edited\r\n");
}

TEST(LogBuffer, NewLogModeAndUnloggedLines) {
  ScratchFolder temp;
  TUScript s;
  s.OptionLogPath = temp.File(L"fresh.log");
  WriteBytes(s.OptionLogPath, "old\r\n");
  // The new-file bit keeps "old" out of the buffer although the file exists.
  s.LogFileMode = 4 | 2;
  AddLogLine(s, L"only");
  EXPECT_EQ(std::vector<std::wstring>(s.LogBuffer.begin(), s.LogBuffer.end()),
            std::vector<std::wstring>{L"only"});

  TUScript quiet;
  // This file must not exist: mode 1 refuses the new line only after an old file has been loaded,
  // which would fill the buffer.
  quiet.OptionLogPath = temp.File(L"quiet.log");
  quiet.LogFileMode = 1;
  AddLogLine(quiet, L"not logged");
  EXPECT_TRUE(quiet.LogBuffer.empty());
  EXPECT_FALSE(quiet.LogDirty);
}

class NoLogFileHost : public TShellServices {
 public:
  bool NoLogFile() override { return true; }
};

TEST(LogBuffer, BuiltExecutableWithLetterLWritesNoFile) {
  ScratchFolder temp;
  // Declared before the interpreter that points to it, so it is destroyed after it.
  NoLogFileHost host;
  TUScript s;
  s.Shell = &host;
  s.OptionLogPath = temp.File(L"never.log");
  s.LogFileMode = 2;
  AddLogLine(s, L"kept in memory");
  FlushLog(s);
  // The attribute query fails for a missing file, which proves that nothing was written.
  EXPECT_EQ(GetFileAttributesW(s.OptionLogPath.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(s.LogBuffer.size(), 1u);
  // FlushLog lowers the flag before it asks the host, so it is down even without a file, while the
  // line stays in memory.
  EXPECT_FALSE(s.LogDirty);
}

}  // namespace
}  // namespace trova
