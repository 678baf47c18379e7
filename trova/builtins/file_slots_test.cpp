// The file builtins on real files: what an exclusive hold keeps when a run ends or a
// write fails, the bytes each write code produces, the value types scripts see, and the
// lock given up before a failed FCLOSE asks.
#include "trova/builtins/file_slots.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <thread>

#include "trova/builtins/register.h"
#include "trova/common/app_messages.h"
#include "trova/common/namemaps.h"
#include "trova/common/test_support.h"
#include "trova/common/textfile.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/kansu_call.h"

namespace trova {
namespace {

using namespace std::string_literals;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// Each test runs script text through the real call path against its own interpreter, scope and
// scratch folder. The destructor's body runs before any member is destroyed, so slots a test left
// open give up their files while s and dir still exist.
class FileSlotsTest : public ::testing::Test {
 protected:
  FileSlotsTest() : s(std::make_unique<TUScript>()) {
    RegisterLibraryBuiltins(s->Builtins);
    WireLibraryServices(s->Services);
    scope.VarNames = std::make_unique<TUHashedStrList>(true);
  }
  ~FileSlotsTest() override { s->Services.CloseFileSlots(*s); }

  // The call's result; `error` gets the reported message ("" for none).
  Value Call(const std::wstring& text) {
    // The abort flag and the last message stay in the interpreter after a call, so both are
    // cleared first; otherwise `error` could hold the message of an earlier call.
    s->AbortFlag = 0;
    s->LastErrorMessage.clear();
    Value result;
    KansuCall(*s, text, scope, false, false, result);
    error = s->LastErrorMessage;
    return result;
  }
  std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }
  // A failed open counts as locked, and a missing file fails as well, so this tells something only
  // about a file the test has written.
  static bool Locked(const std::wstring& path) {
    // The open shares reading and writing itself, so a holder that denies reading to others is
    // what turns it away.
    UniqueHandle h(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr));
    return !h.valid();
  }

  std::unique_ptr<TUScript> s;
  THensuFmt scope;
  std::wstring error;
  ScratchDir dir;
};

TEST_F(FileSlotsTest, AnExclusiveWriteOnlyOpenLeftOpenAtTheEndOfARunKeepsTheOldFile) {
  const std::wstring path = dir / L"held.txt";
  WriteBytes(path, "old\r\ncontent\r\n");
  ASSERT_EQ(Call(L"FOPEN(" + Quoted(path) + L", F_WRITE + F_EXCLUSIVE)").rawInt(), 1) << error;
  EXPECT_TRUE(Locked(path));
  // Without F_READ the old lines aren't loaded: the file has two lines, the slot none.
  EXPECT_EQ(Call(L"FGET(1, F_LINECOUNT)").rawInt(), 0) << "the list starts empty";
  Call(L"FPUT(1, \"new\")");
  // The same service the fixture's destructor calls; the line put above is dropped and not
  // written.
  s->Services.CloseFileSlots(*s);  // the end of the run
  EXPECT_EQ(ReadBytes(path), "old\r\ncontent\r\n");
  EXPECT_FALSE(Locked(path));
  EXPECT_EQ(Call(L"FGET(1, F_LINECOUNT)").rawInt(), -1) << "the slot is free";

  // Closed, the new contents replace the old ones and the file is cut to their length.
  ASSERT_EQ(Call(L"FOPEN(" + Quoted(path) + L", F_WRITE + F_EXCLUSIVE)").rawInt(), 1);
  Call(L"FPUT(1, \"new\")");
  EXPECT_EQ(Call(L"FCLOSE(1)").rawInt(), 1);
  EXPECT_EQ(ReadBytes(path), "new\r\n");
}

// The rewrite would need 40 bytes: 7 for "short" with its break, and 31 + 2 for the new line. With
// room for 10 it fails partway, and the 7 old bytes must still be there afterwards.
TEST_F(FileSlotsTest, AFailedRewriteOfAHeldFileLeavesTheOldBytes) {
  const std::wstring path = dir / L"full.txt";
  WriteBytes(path, "short\r\n");
  ASSERT_EQ(Call(L"FOPEN(" + Quoted(path) + L", F_READ + F_WRITE + F_EXCLUSIVE)").rawInt(), 1);
  Call(L"FPUT(1, \"a line that makes the file grow\", 2)");
  SetInPlaceWriteCapacityForTest(10);  // the disk is full after 10 bytes
  const Value closed = Call(L"FCLOSE(1, 1)");
  // The capacity isn't part of the fixture, so it is put back by hand before the checks; left at
  // 10 it would also limit later writes.
  SetInPlaceWriteCapacityForTest(-1);
  EXPECT_EQ(closed.type(), VType::Boolean);
  EXPECT_EQ(closed.rawInt(), 0);
  EXPECT_EQ(error, L"") << "quiet: no question";
  EXPECT_EQ(ReadBytes(path), "short\r\n");
  EXPECT_FALSE(Locked(path)) << "the slot is freed all the same";
  EXPECT_EQ(Call(L"FGET(1, F_LINECOUNT)").rawInt(), -1);

  // A shorter text fits: written through the hold and cut to its length.
  SetInPlaceWriteCapacityForTest(10);
  ASSERT_EQ(Call(L"FOPEN(" + Quoted(path) + L", F_READ + F_WRITE + F_EXCLUSIVE)").rawInt(), 1);
  // "s" with its break is 3 bytes, within the limit of 10, so the 7-byte file has to shrink to 3.
  Call(L"FPUT(1, \"s\", 1)");
  EXPECT_EQ(Call(L"FCLOSE(1, 1)").rawInt(), 1);
  SetInPlaceWriteCapacityForTest(-1);
  EXPECT_EQ(ReadBytes(path), "s\r\n");
}

TEST_F(FileSlotsTest, WriteCodesGiveTheirBytes) {
  const std::wstring path = dir / L"enc.txt";
  // The literal is split after \xFE because a hex escape takes in every hex digit that follows,
  // and "a" is one. The s suffix keeps the zero bytes, which would end a plain C string at the
  // first of them.
  const std::string utf16x = "\xFF\xFE" "a\0,\0x\0\r\0\n\0"s;
  const struct {
    std::string before;
    const wchar_t* mode;
    std::string after;
  } rows[] = {
      {"\xE6\x97\xA5,1\r\n", L"F_READ + F_WRITE", "\xE6\x97\xA5,x\r\n"},  // UTF-8 stays UTF-8
      {"a,1\r\n", L"F_READ + F_WRITE", "a,x\r\n"},                         // ANSI stays ANSI
      {"a,1\r\n", L"F_READ + F_WRITE16", utf16x},
      {"a,1\r\n", L"F_READ + F_WRITE8B", "\xEF\xBB\xBF" "a,x\r\n"},
      {"\xFF\xFE" "a\0,\0" "1\0"s, L"F_READ + F_WRITE", utf16x},           // UTF-16 stays UTF-16
      {"a,1\r\n", L"F_READ + F_WRITE + F_NOCR", "a,x"},
      {"a,1\r\n", L"F_READ + F_WRITE16 + F_WRITE8", utf16x},  // F_WRITE16 wins over F_WRITE8
  };
  // All rows share one path and expect id 1, so each row also shows that the FCLOSE before it
  // freed the slot.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mode);
    WriteBytes(path, r.before);
    ASSERT_EQ(Call(L"FOPEN(" + Quoted(path) + L", " + r.mode + L")").rawInt(), 1) << error;
    Call(L"FPUT(1, \"x\", 1, 2)");
    EXPECT_EQ(Call(L"FCLOSE(1)").rawInt(), 1);
    EXPECT_EQ(ReadBytes(path), r.after);
  }
}

// AStr is the type expected for text that reads as a number and UStr for other text. The line
// holds 12 bare, 12 in quotes and x, so cells 1 and 2 differ in nothing but the quotes.
TEST_F(FileSlotsTest, ValueTypesScriptsSee) {
  const std::wstring path = dir / L"types.csv";
  WriteBytes(path, "12,\"12\",x\r\n");
  ASSERT_EQ(Call(L"FOPEN(" + Quoted(path) + L")").rawInt(), 1);
  EXPECT_EQ(Call(L"FGET(1, 1, 1)").type(), VType::AStr);
  EXPECT_EQ(Call(L"FGET(1, 1, 2)").type(), VType::UStr);
  // The same quoted cell as above: with 2 as the fourth argument its quotes no longer make it a
  // UStr.
  EXPECT_EQ(Call(L"FGET(1, 1, 2, 2)").type(), VType::AStr);
  EXPECT_EQ(Call(L"FGET(1, 1, 3)").type(), VType::UStr);
  EXPECT_EQ(Call(L"FGET(1, F_LINECOUNT)").type(), VType::Integer);

  const std::wstring ini = dir / L"types.ini";
  // Leading zeros still read as a number, so 0012 gives an AStr; the letter in 12a makes it a
  // UStr.
  WriteBytes(ini, "[s]\r\nn=0012\r\nt=12a\r\n");
  EXPECT_EQ(Call(L"READINI(\"s\", \"n\", " + Quoted(ini) + L")").type(), VType::AStr);
  EXPECT_EQ(Call(L"READINI(\"s\", \"t\", " + Quoted(ini) + L")").type(), VType::UStr);

  const Value deleted = Call(L"DELETEFILE(" + Quoted(dir / L"*.ini") + L")");
  EXPECT_EQ(deleted.type(), VType::Boolean);
  EXPECT_EQ(deleted.rawInt(), 1) << "TRUE holds 1, as every Boolean of the library";
}

TEST_F(FileSlotsTest, TheSixtyFifthOpenGivesZeroAndACatchableError) {
  // An empty path with F_WRITE takes a slot without needing a file. Ids are handed out from 1
  // upwards, so the loop fills the slots in order and the next open finds none free.
  for (int i = 1; i <= kFileSlotCount; ++i) ASSERT_EQ(Call(L"FOPEN(\"\", F_WRITE)").rawInt(), i);
  const Value extra = Call(L"FOPEN(\"\", F_WRITE)");
  EXPECT_EQ(extra.type(), VType::Integer);
  EXPECT_EQ(extra.rawInt(), 0);
  EXPECT_EQ(error, L"Error: It exceeded maximum FILE_OEPN number =64");
}

// Whether another thread could take the file-slot lock now.
bool LockFreeForOthers(TUScript& s) {
  bool free = false;
  // The try is made on a new thread because a thread can't test a lock it may hold itself: that is
  // undefined for a plain mutex and succeeds for a recursive one. The join comes before `free` is
  // read, so the two threads never touch it at once.
  std::thread([&] {
    free = s.FileSlotsLock.try_lock();
    if (free) s.FileSlotsLock.unlock();
  }).join();
  return free;
}

// The message hook is a plain function and can't capture, so the test passes the interpreter in
// and gets the answers back through these three globals.
std::atomic<TUScript*> askedScript{nullptr};
// -1 means the hook was never called, so the check for 1 fails both when no question came and when
// the lock was still held.
std::atomic<int> askedWithLockFree{-1};
std::wstring askedText;

int TryTheLockFromAnotherThread(HWND, std::wstring_view text, UINT, std::wstring_view) {
  askedText = text;
  askedWithLockFree = LockFreeForOthers(*askedScript.load()) ? 1 : 0;
  return IDNO;  // go on
}

TEST_F(FileSlotsTest, AFailedCloseAsksOnlyAfterTheLockIsGivenUp) {
  // The folder no_folder doesn't exist. A write-only open still succeeds, and the failure shows
  // only when FCLOSE writes.
  const std::wstring path = dir / L"no_folder\\x.txt";
  ASSERT_EQ(Call(L"FOPEN(" + Quoted(path) + L", F_WRITE)").rawInt(), 1);
  askedScript = s.get();
  SetMsgBoxHook(&TryTheLockFromAnotherThread);
  const Value closed = Call(L"FCLOSE(1)");
  SetMsgBoxHook(nullptr);
  EXPECT_EQ(closed.rawInt(), 0);
  EXPECT_EQ(askedWithLockFree.load(), 1);
  EXPECT_NE(askedText.find(path + L"：Can't be written in"), std::wstring::npos) << askedText;
  EXPECT_EQ(s->AbortFlag.load(), 0) << "the user went on";
  EXPECT_EQ(Call(L"FGET(1, F_LINECOUNT)").rawInt(), -1) << "the slot is freed";
}

TEST_F(FileSlotsTest, AnInsertFarPastTheEndLeavesTheSlotOpenAndTheLockFree) {
  ASSERT_EQ(Call(L"FOPEN(\"\", F_WRITE)").rawInt(), 1);
  Call(L"FPUT(1, \"a\", 0)");
  Call(L"FPUT(1, \"far\", 9, F_INSERT)");
  EXPECT_EQ(error, L"KansuCall:List index out of bounds (8)");
  // The error must give up the lock on its way out as well, or the next file call from another
  // thread would wait for ever.
  EXPECT_TRUE(LockFreeForOthers(*s));
  Call(L"FPUT(1, \"b\", 2, F_INSERT)");
  EXPECT_EQ(Call(L"FGET(1, F_ALLTEXT)").wide(), L"a\r\nb\r\n");
}

}  // namespace
}  // namespace trova
