/*
 * Checks the reading and writing of whole text files against real files: prepared fixtures in the
 * test data folder, and files made in a scratch folder by the test that needs them. The routines
 * under test return true on failure, so success is asserted with the FALSE macros. Written results
 * are compared byte by byte rather than read back through the same code, except in the round-trip
 * test. Where another program must hold a file, the test opens its own handle with a narrow share
 * mode and closes it when the hold should end.
 */
#include "trova/common/textfile.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "trova/common/test_support.h"

namespace trova {
namespace {

using test::ReadBytes;
using test::ScratchDir;
using test::TestDataDir;
using test::WriteBytes;

// U+1F600 lies outside the 16-bit range, so it takes the surrogate pair D83D DE00. That becomes
// the bytes 3D D8 00 DE in UTF-16LE and F0 9F 98 80 in UTF-8, which shows that a pair is encoded
// as one character.
const std::wstring kSmile = L"\xD83D\xDE00";

TEST(TextFile, FixturesAreDetectedAndRead) {
  struct Row {
    const wchar_t* file;
    int32_t encoding;
    TextLines lines;
  };
  // The three Unicode files hold the same lines, so only the detected code differs. The bomonly
  // row expects code 4 and no lines at all, not the code of a marked encoding.
  const Row rows[] = {
      {L"ascii.txt", kEncodingAnsiDetect, {L"line1", L"line2"}},
      {L"utf8.txt", kEncodingUtf8, {L"caf\u00e9", L"\u65e5\u672c", kSmile}},
      {L"utf8bom.txt", kEncodingUtf8Bom, {L"caf\u00e9", L"\u65e5\u672c", kSmile}},
      {L"utf16le.txt", kEncodingUtf16Le, {L"caf\u00e9", L"\u65e5\u672c", kSmile}},
      {L"bomonly.txt", kEncodingAnsiDetect, {}},
      {L"lineends.txt", kEncodingAnsiDetect, {L"a", L"b", L"c", L"d"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.file);
    // The old line must be gone after the load, which shows that lines are replaced, not appended.
    // An encoding of 0 is none of the codes, so it cannot pass for a result.
    TextLines lines = {L"stale"};
    int32_t enc = 0;
    EXPECT_FALSE(LoadTextFile(TestDataDir() + r.file, lines, enc));
    EXPECT_EQ(enc, r.encoding);
    EXPECT_EQ(lines, r.lines);
  }
  TextLines lines;
  int32_t enc = 0;
  std::wstring error;
  EXPECT_TRUE(ReadTextFileRetry(TestDataDir() + L"missing.txt", lines, enc, 0, nullptr, &error));
  EXPECT_FALSE(error.empty());
}

// Branches on the system code page; registered again under a Japanese locale.
TEST(TextFile, CodePageAnsiFilesReadAndWrite) {
  TextLines lines;
  int32_t enc = 0;
  // Each system other than code page 932 takes the second branch, whose expected bytes are those
  // of code page 1252.
  const bool japanese = GetACP() == 932;
  const std::wstring fixture = TestDataDir() + (japanese ? L"ansi932.txt" : L"ansi1252.txt");
  ASSERT_FALSE(LoadTextFile(fixture, lines, enc));
  EXPECT_EQ(enc, kEncodingAnsiDetect);
  // In code page 932 the kanji take two bytes each and the halfwidth katakana one, so both widths
  // are decoded.
  const TextLines expected = japanese ? TextLines{L"\u65e5\u672c\u8a9e", L"\uff76\uff85"}
                                      : TextLines{L"caf\u00e9", L"na\u00efve"};
  EXPECT_EQ(lines, expected);

  // Written back with code 4 the file is the same ANSI bytes.
  ScratchDir scratch;
  ASSERT_FALSE(SaveTextFile(scratch / L"back.txt", lines, kEncodingAnsiDetect));
  // This holds only if the fixture itself uses CR LF and has one after its last line, since saving
  // ends each line that way.
  EXPECT_EQ(ReadBytes(scratch / L"back.txt"), ReadBytes(fixture));

  // Text the code page cannot hold turns code 4 into UTF-8.
  const TextLines foreign = {japanese ? L"caf\u00e9" : L"\u65e5\u672c"};
  ASSERT_FALSE(SaveTextFile(scratch / L"foreign.txt", foreign, kEncodingAnsiDetect));
  EXPECT_EQ(ReadBytes(scratch / L"foreign.txt"), japanese ? "caf\xC3\xA9\r\n" : "\xE6\x97\xA5\xE6\x9C\xAC\r\n");

  // On a Japanese system the yen sign counts as the backslash byte.
  ASSERT_FALSE(SaveTextFile(scratch / L"yen.txt", {L"C:\u00a5x"}, kEncodingAnsiDetect));
  EXPECT_EQ(ReadBytes(scratch / L"yen.txt"), japanese ? "C:\\x\r\n" : "C:\xA5x\r\n");
}

TEST(TextFile, WritingInEachEncoding) {
  ScratchDir scratch;
  const TextLines lines = {L"a\u00e9", kSmile};
  struct Row {
    int32_t encoding;
    // When true, the last line is written without its CR LF.
    bool drop;
    std::string bytes;
  };
  // The UTF-16 rows give their length because the zero bytes would end a plain literal: 2 for the
  // mark, 8 for the first line with its break, 4 for the pair and 4 for the last break make 18, or
  // 14 without that break. Literals are split after a hex escape where the next letter would be
  // read as another hex digit. The code 4 row comes out as UTF-8 because the text does not survive
  // ANSI.
  const Row rows[] = {
      {kEncodingUtf16Le, false, std::string("\xFF\xFE" "a\0\xE9\0\r\0\n\0\x3D\xD8\x00\xDE\r\0\n\0", 18)},
      {kEncodingUtf16Le, true, std::string("\xFF\xFE" "a\0\xE9\0\r\0\n\0\x3D\xD8\x00\xDE", 14)},
      {kEncodingUtf8Bom, false, "\xEF\xBB\xBF" "a\xC3\xA9\r\n\xF0\x9F\x98\x80\r\n"},
      {kEncodingUtf8, true, "a\xC3\xA9\r\n\xF0\x9F\x98\x80"},
      {kEncodingAnsiDetect, false, "a\xC3\xA9\r\n\xF0\x9F\x98\x80\r\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.encoding);
    TextFileStream none;
    // The stream is not open, so the write goes by the path. From the second row on it replaces
    // the file of the row before.
    ASSERT_FALSE(WriteTextFileRetry(scratch / L"out.txt", lines, r.encoding, false, r.drop, &none));
    EXPECT_EQ(ReadBytes(scratch / L"out.txt"), r.bytes);
  }
  ASSERT_FALSE(SaveTextFile(scratch / L"ansi.txt", {L"plain"}, kEncodingAnsi));
  EXPECT_EQ(ReadBytes(scratch / L"ansi.txt"), "plain\r\n");
  // One empty line is just a CR LF, and dropping that leaves no text. A null stream is accepted
  // like a closed one.
  ASSERT_FALSE(WriteTextFileRetry(scratch / L"bom.txt", {L""}, kEncodingUtf16Le, false, true, nullptr));
  EXPECT_EQ(ReadBytes(scratch / L"bom.txt"), "\xFF\xFE") << "an emptied text keeps only the mark";
  // The three are out.txt, ansi.txt and bom.txt.
  EXPECT_EQ(test::CountFiles(scratch.path()), 3) << "no temporary file is left behind";
}

TEST(TextFile, RereadingWhatWasWrittenKeepsEveryEncoding) {
  ScratchDir scratch;
  // The non-ASCII characters are needed: a pure ASCII file written with code 16 would be detected
  // as code 4. The empty line in the middle must survive too.
  const TextLines lines = {L"x\u00e9", L"", L"\u65e5" + kSmile};
  for (int32_t enc : {kEncodingUtf8, kEncodingUtf8Bom, kEncodingUtf16Le}) {
    SCOPED_TRACE(enc);
    ASSERT_FALSE(SaveTextFile(scratch / L"r.txt", lines, enc));
    TextLines back;
    int32_t got = 0;
    ASSERT_FALSE(LoadTextFile(scratch / L"r.txt", back, got));
    EXPECT_EQ(got, enc);
    EXPECT_EQ(back, lines);
  }
}

TEST(TextFile, ReadRetriesWhileAnotherHolderHasTheFile) {
  ScratchDir scratch;
  const std::wstring path = scratch / L"locked.txt";
  WriteBytes(path, "free at last\r\n");
  // Share mode 0 makes other opens fail until this handle is closed.
  UniqueHandle holder(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(holder.valid());
  // The hold of 250 ms fits well within ten attempts 80 ms apart, so a later attempt finds the
  // file free.
  std::thread release([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    holder.reset();
  });
  TextLines lines;
  int32_t enc = 0;
  const auto start = std::chrono::steady_clock::now();
  const bool failed = LoadTextFile(path, lines, enc);
  // Joined before the checks, since the thread uses the local holder and a thread still joinable
  // at its destruction ends the process.
  release.join();
  EXPECT_FALSE(failed);
  EXPECT_EQ(lines, TextLines{L"free at last"});
  // The bound is below 250 ms because the clock is started after the thread, which may already
  // have been sleeping.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
}

TEST(TextFile, WriteFailsWithoutLosingTheOldContents) {
  ScratchDir scratch;
  const std::wstring path = scratch / L"held.txt";
  WriteBytes(path, "old\r\n");
  // Another program holds the file without share-delete: the replacement cannot happen.
  UniqueHandle holder(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(holder.valid());
  TextFileStream none;
  std::wstring error;
  EXPECT_TRUE(WriteTextFileRetry(path, {L"new"}, kEncodingAnsi, false, false, &none, &error));
  EXPECT_FALSE(error.empty());
  holder.reset();
  EXPECT_EQ(ReadBytes(path), "old\r\n");
  // Only held.txt remains, so the failed write must have removed its temporary file.
  EXPECT_EQ(test::CountFiles(scratch.path()), 1);
}

TEST(TextFile, KeptStreamLocksTheFileUntilTheWrite) {
  ScratchDir scratch;
  const std::wstring path = scratch / L"kept.txt";
  WriteBytes(path, "\xEF\xBB\xBF" "one\r\ntwo\r\nthree\r\n");
  TextFileStream stream;
  TextLines lines;
  int32_t enc = 0;
  // Read-write access is what gets the old contents read here, and the keep flag leaves the handle
  // in the stream.
  ASSERT_FALSE(ReadTextFileRetry(path, lines, enc, kOpenKeep | kOpenReadWrite | kEncodingUtf8Bom, &stream));
  ASSERT_TRUE(stream.isOpen());
  EXPECT_EQ(enc, kEncodingUtf8Bom);
  // This open shares everything itself, so a refusal can only come from the handle kept in the
  // stream.
  UniqueHandle other(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(other.valid()) << "the kept file is locked against other openers";
  lines.pop_back();
  // Rewritten in place through the kept handle, the file shrinks from 20 bytes to 13, so the 7
  // bytes of the third line must be cut off. A successful write also closes the stream.
  ASSERT_FALSE(WriteTextFileRetry(path, lines, enc, true, false, &stream));
  EXPECT_FALSE(stream.isOpen());
  EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF" "one\r\ntwo\r\n") << "shorter contents truncate the file";
}

TEST(TextFile, OpenModesCreateOnlyWhenAsked) {
  ScratchDir scratch;
  TextLines lines;
  int32_t enc = 0;
  TextFileStream stream;
  // The encoding bits alone would allow creation, but without the keep flag the read fails and
  // leaves no file.
  EXPECT_TRUE(ReadTextFileRetry(scratch / L"new.txt", lines, enc, kEncodingUtf8, &stream))
      << "a missing file is created only by a kept open";
  EXPECT_EQ(GetFileAttributesW((scratch / L"new.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  // With the keep flag added, the same call creates the file and reads it as empty.
  EXPECT_FALSE(ReadTextFileRetry(scratch / L"new.txt", lines, enc, kOpenKeep | kEncodingUtf8, &stream));
  EXPECT_TRUE(stream.isOpen());
  EXPECT_TRUE(lines.empty());
  ASSERT_FALSE(WriteTextFileRetry(scratch / L"new.txt", {L"made"}, kEncodingUtf8, true, false, &stream));
  EXPECT_EQ(ReadBytes(scratch / L"new.txt"), "made\r\n");

  // Opened for writing without read-write access, an existing file is neither read nor
  // cut: its contents stay until the write.
  lines = {L"stale"};
  EXPECT_FALSE(ReadTextFileRetry(scratch / L"new.txt", lines, enc, kOpenKeep | kEncodingUtf8, &stream));
  EXPECT_TRUE(lines.empty());
  // The lock has to be given up before the contents can be checked.
  stream.close();
  EXPECT_EQ(ReadBytes(scratch / L"new.txt"), "made\r\n");
}

}  // namespace
}  // namespace trova
