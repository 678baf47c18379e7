/*
 * Checks the settings functions at two levels: SetIniEntry and FindIniEntry on lists in memory,
 * and the read, write and delete calls on real files. Tests that write work in a scratch
 * directory, mostly on copies of fixtures, and often compare raw bytes, since reading back through
 * the same code would not reveal a changed encoding or a misplaced line. The remaining tests cover
 * the write switch, files that cannot be opened or created, and threads writing to one file.
 */
#include "trova/common/ini.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "trova/common/paths.h"
#include "trova/common/test_support.h"

namespace trova {
namespace {

using test::ReadBytes;
using test::ScratchDir;
using test::TestDataDir;
using test::WriteBytes;

// Gives each writing test its own copy, so the shared fixture keeps its content. FALSE lets the
// copy replace a file of the same name.
std::wstring CopyFixture(const ScratchDir& scratch, const wchar_t* name) {
  const std::wstring to = scratch / name;
  CopyFileW((TestDataDir() + name).c_str(), to.c_str(), FALSE);
  return to;
}

TEST(Ini, ReadingRules) {
  const std::wstring file = TestDataDir() + L"settings_layout.ini";
  struct Row {
    const wchar_t *section, *key, *value;
  };
  // Names match regardless of ASCII case and outer blanks. The value with just an opening quote
  // keeps it, because only an enclosing pair is removed. X is empty under Set yet 1 under Next,
  // which shows that the search stops at the section's end.
  const Row rows[] = {
      {L"SET", L"KEY1", L"quoted value"},
      {L" set ", L" key1 ", L"quoted value"},
      {L"Set", L"Key2", L"\"single"},
      {L"Set", L"Empty", L""},
      {L"Set", L"X", L""},
      {L"Next", L"x", L"1"},
      {L"Missing", L"Key1", L""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::wstring(r.section) + L"/" + r.key);
    EXPECT_EQ(ReadIniString(r.section, r.key, file), r.value);
  }
  EXPECT_EQ(ReadIniString(L"SET", L"A", TestDataDir() + L"no_such.ini"), L"");
}

TEST(Ini, EncodingsSurviveWrites) {
  ScratchDir scratch;
  struct Row {
    const wchar_t* fixture;
    const wchar_t* value;
    // Holds the byte order mark, if there is one, and the beginning of the first header, so a lost
    // or added mark shows up at once.
    std::string start;  // the first bytes after the write
  };
  const Row rows[] = {
      {L"settings_utf16.ini", L"plain", "\xFF\xFE[\0"},
      {L"settings_utf8bom.ini", L"plain", "\xEF\xBB\xBF["},
      {L"settings_ansi.ini", L"plain", "[SET]\r\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.fixture);
    const std::wstring file = CopyFixture(scratch, r.fixture);
    WriteIniString(L"SET", L"New", r.value, false, file);
    EXPECT_EQ(ReadBytes(file).substr(0, r.start.size()), r.start);
    EXPECT_EQ(ReadIniString(L"SET", L"New", file), r.value);
  }
  const std::wstring utf16 = scratch / L"settings_utf16.ini";
  EXPECT_EQ(ReadIniString(L"SET", L"Name", utf16), L"\u5024");
  // The two code units are a surrogate pair for one character beyond 16 bits; both halves must
  // come back in order.
  WriteIniString(L"SET", L"Smile", L"\xD83D\xDE00", false, utf16);
  EXPECT_EQ(ReadIniString(L"SET", L"Smile", utf16), L"\xD83D\xDE00");
  EXPECT_EQ(ReadBytes(utf16).substr(0, 2), "\xFF\xFE") << "UTF-16LE stays UTF-16LE";
}

// Branches on the system code page; registered again under a Japanese locale.
TEST(Ini, CodePageTextKeepsEveryCharacter) {
  ScratchDir scratch;
  // 932 is the Japanese Shift_JIS code page. The test picks sample text and expected bytes to
  // suit, so that the native text fits a single ANSI encoding in both cases.
  const bool japanese = GetACP() == 932;
  const std::wstring file = CopyFixture(scratch, L"settings_ansi.ini");
  const std::wstring native = japanese ? L"\u65e5\u672c" : L"caf\u00e9";
  WriteIniString(L"SET", L"Native", native, false, file);
  EXPECT_EQ(ReadBytes(file).find("\xEF\xBB\xBF"), std::string::npos);
  EXPECT_EQ(ReadIniString(L"SET", L"Native", file), native);
  const std::string afterNative = ReadBytes(file);
  // The raw bytes tell ANSI from UTF-8: the accented letter is the one byte E9 here, where UTF-8
  // would need two.
  EXPECT_NE(afterNative.find(japanese ? "Native=\x93\xFA\x96\x7B" : "Native=caf\xE9"), std::string::npos)
      << "text the code page holds stays ANSI";

  // A value the code page cannot hold turns the file into UTF-8 without a mark, and the
  // earlier ANSI entry is carried over intact.
  const std::wstring foreign = L"\u0e01" + native;  // Thai fits neither code page
  // The new entry goes into another section, yet the whole file is converted, so the earlier
  // Native entry has to survive the change as well.
  WriteIniString(L"OTHER", L"Foreign", foreign, false, file);
  EXPECT_EQ(ReadIniString(L"OTHER", L"Foreign", file), foreign);
  EXPECT_EQ(ReadIniString(L"SET", L"Native", file), native);
  // E0 B8 81 is the UTF-8 form of U+0E01.
  EXPECT_NE(ReadBytes(file).find("Foreign=\xE0\xB8\x81"), std::string::npos);

  // The yen sign is no backslash in a setting: it needs Unicode on a Japanese system.
  const std::wstring yenFile = scratch / L"yen.ini";
  WriteIniString(L"SET", L"Path", L"C:\u00a5x", false, yenFile);
  EXPECT_EQ(ReadIniString(L"SET", L"Path", yenFile), L"C:\u00a5x");
}

TEST(Ini, EntriesLandAfterTheSectionsLastEntry) {
  ScratchDir scratch;
  const std::wstring file = CopyFixture(scratch, L"settings_ansi.ini");
  WriteIniString(L"set", L"C", L"3", false, file);
  // C=3 stands directly below A=1, because the insertion steps back over both blank lines before
  // [OTHER].
  EXPECT_EQ(ReadBytes(file), "[SET]\r\nA=1\r\nC=3\r\n\r\n\r\n[OTHER]\r\nB=2\r\n");
  // A replaced line takes the caller's spelling of the key, trimmed: A=1 becomes a=9, while the
  // header keeps its own case.
  WriteIniString(L"SET", L" a ", L"9", false, file);
  WriteIniString(L"NEW", L"K", L"v", false, file);
  EXPECT_EQ(ReadBytes(file), "[SET]\r\na=9\r\nC=3\r\n\r\n\r\n[OTHER]\r\nB=2\r\n[NEW]\r\nK=v\r\n");

  const std::wstring layout = CopyFixture(scratch, L"settings_layout.ini");
  WriteIniString(L"SET", L"KEY1", L"changed", false, layout);
  EXPECT_EQ(ReadIniString(L"set", L"key1", layout), L"changed") << "the first section of a name is written";
  // The later section of the same name must keep its entry unchanged.
  EXPECT_NE(ReadBytes(layout).find("Key1=second section"), std::string::npos);
}

TEST(Ini, ListEdits) {
  struct Row {
    TextLines before;
    const wchar_t *section, *key, *value;
    bool remove;
    TextLines after;
  };
  // The second row has four blank lines, one more than the insertion steps over, so b=2 lands
  // below the first of them. In the third row the empty key removes the section but leaves the
  // blank line. The last two rows remove something absent and expect an unchanged list.
  const Row rows[] = {
      {{}, L"S", L"K", L"v", false, {L"[S]", L"K=v"}},
      {{L"[S]", L"a=1", L"", L"", L"", L"", L"[T]"}, L"S", L"b", L"2", false,
       {L"[S]", L"a=1", L"", L"b=2", L"", L"", L"", L"[T]"}},
      {{L"[S]", L"a=1", L"b=2", L"", L"[T]", L"c=3"}, L"S", L"", L"", true, {L"", L"[T]", L"c=3"}},
      {{L"[S]", L"a=1", L"b=2"}, L"s", L"A", L"", true, {L"[S]", L"b=2"}},
      {{L"[S]", L"a=1"}, L"S", L"zz", L"", true, {L"[S]", L"a=1"}},
      {{L"[T]", L"a=1"}, L"S", L"a", L"", true, {L"[T]", L"a=1"}},
  };
  for (const auto& r : rows) {
    TextLines lines = r.before;
    SetIniEntry(r.section, r.key, r.value, r.remove, lines);
    EXPECT_EQ(lines, r.after);
  }
  // Starts as true so that the false below can only come from the call.
  bool found = true;
  EXPECT_EQ(FindIniEntry(L"S", L"nokey", {L"[S]", L"a=1"}, &found), L"");
  EXPECT_FALSE(found);
  EXPECT_EQ(FindIniEntry(L"S", L"a", {L"[S]", L"a = 1 "}, &found), L"1");
  EXPECT_TRUE(found);
}

TEST(Ini, DeleteAndWriteSwitches) {
  ScratchDir scratch;
  const std::wstring file = CopyFixture(scratch, L"settings_ansi.ini");
  // Header and A=1 go, and the two blank lines that followed them now open the file.
  DeleteIniKey(L"SET", L"", file);
  EXPECT_EQ(ReadBytes(file), "\r\n\r\n[OTHER]\r\nB=2\r\n") << "blank lines stay";
  DeleteIniKey(L"OTHER", L"B", file);
  EXPECT_EQ(ReadIniString(L"OTHER", L"B", file), L"");
  EXPECT_TRUE(DeleteIniKey(L"X", L"Y", scratch / L"none.ini")) << "nothing to remove";
  EXPECT_EQ(GetFileAttributesW((scratch / L"none.ini").c_str()), INVALID_FILE_ATTRIBUTES);

  // NoIniWrite stops writes to the program's settings file only.
  const bool saved = NoIniWrite;
  // The flag is global to the process, so the old value is restored for later tests.
  NoIniWrite = true;
  WriteIniString(L"S", L"K", L"named", false, scratch / L"named.ini");
  EXPECT_EQ(ReadIniString(L"S", L"K", scratch / L"named.ini"), L"named");
  NoIniWrite = saved;

  // An existing file that cannot be read is never rewritten.
  const std::wstring locked = scratch / L"locked.ini";
  WriteBytes(locked, "[S]\r\nK=old\r\n");
  {
    // Share mode 0 refuses every other open while the handle lives, so loading fails for both
    // calls. The inner scope closes the handle before the bytes are read back.
    UniqueHandle holder(CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(WriteIniString(L"S", L"K", L"new", false, locked));
    EXPECT_FALSE(DeleteIniKey(L"S", L"K", locked));
  }
  EXPECT_EQ(ReadBytes(locked), "[S]\r\nK=old\r\n");
  // A write that fails says so; one that is made, too.
  EXPECT_FALSE(WriteIniString(L"S", L"K", L"v", false, scratch / L"missing\\x.ini"));
  // Succeeds on the same file that was refused above, now that the handle is closed.
  EXPECT_TRUE(WriteIniString(L"S", L"K", L"v", false, locked));
}

TEST(Ini, ConcurrentWritersInOneProcessLoseNothing) {
  ScratchDir scratch;
  const std::wstring file = scratch / L"shared.ini";
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &file] {
      // Each write reloads and replaces the whole file, so without the lock around both steps
      // threads would drop each other's entries. All 60, four sections of 15 keys, must be there
      // at the end.
      for (int i = 0; i < 15; ++i)
        WriteIniString(L"T" + std::to_wstring(t), L"K" + std::to_wstring(i), std::to_wstring(i), false, file);
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 15; ++i)
      EXPECT_EQ(ReadIniString(L"T" + std::to_wstring(t), L"K" + std::to_wstring(i), file), std::to_wstring(i));
  // Nothing but the settings file may remain, so a helper file left by saving would fail this.
  EXPECT_EQ(test::CountFiles(scratch.path()), 1);
}

}  // namespace
}  // namespace trova
