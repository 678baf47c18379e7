/*
 * Checks the runtime file look-up against real files in a temporary directory tree, and the file
 * table by counting its rows. For each FakeDrive test the tree is built anew, filled through
 * MakeFile and removed afterwards. SizeLine and MissingLine spell out the expected texts
 * themselves, so a change of wording in CheckRuntimeFile has to be repeated here.
 */
#include "pendral/file_check.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace pendral {
namespace {

// A throw-away folder standing for a drive root, with system folders below it.
class FakeDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    // The process id keeps test programs running side by side apart. Tests within one process
    // share the name, so each tree must be gone before the next SetUp, where CreateDirectoryW
    // fails on an existing folder.
    root_ = std::wstring(temp) + L"pendral_fake_" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
    // Parents come before their children because CreateDirectoryW makes only one level.
    for (const wchar_t* dir : {L"\\windows", L"\\windows\\system32", L"\\windows\\system",
                               L"\\winnt", L"\\winnt\\system32"}) {
      ASSERT_TRUE(CreateDirectoryW((root_ + dir).c_str(), nullptr));
    }
  }

  void TearDown() override { RemoveTree(root_); }

  // CREATE_NEW makes a second file at the same path fail the test. A failed ASSERT here leaves
  // only this helper; the calling test goes on.
  void MakeFile(const std::wstring& relative, DWORD size, DWORD attributes = 0) {
    const std::wstring path = root_ + relative;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::string bytes(size, 'x');
    DWORD written = 0;
    const BOOL wrote = size == 0 || WriteFile(file, bytes.data(), size, &written, nullptr);
    // Closed before the result is asserted, since ASSERT_TRUE returns at once and would leave the
    // handle open.
    CloseHandle(file);
    ASSERT_TRUE(wrote);
    if (attributes) {
      ASSERT_TRUE(SetFileAttributesW(path.c_str(), attributes));
    }
  }

  // Works depth first, because RemoveDirectoryW takes only an empty folder.
  static void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((dir + L"\\*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = data.cFileName;
        // Following these two entries would recurse into the same folder again or climb out of the
        // tree. The continue still runs the loop condition and so moves to the next entry.
        if (name == L"." || name == L"..") continue;
        const std::wstring path = dir + L"\\" + name;
        // DeleteFileW refuses read-only files such as RDONLY.DLL, so the attributes are reset
        // first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(path);
        } else {
          DeleteFileW(path.c_str());
        }
      } while (FindNextFileW(search, &data));
      // The search must be closed before the folder is removed, as an open search handle keeps the
      // folder in use.
      FindClose(search);
    }
    RemoveDirectoryW(dir.c_str());
  }

  // Has no trailing separator; the relative paths added to it start with one.
  std::wstring root_;
};

std::wstring SizeLine(const wchar_t* digits) {
  return std::wstring(L" ｻｲｽﾞは ") + digits + L"ﾊﾞｲﾄです。";
}

std::wstring MissingLine(const wchar_t* name) {
  return std::wstring(name) + L"がインストールされていません。";
}

TEST_F(FakeDrive, EachRowShowsSizeOrNotInstalled) {
  // Each file has a different size, so the size in a result line also tells which copy was found.
  MakeFile(L"\\windows\\system32\\PRESENT.DLL", 512);
  MakeFile(L"\\windows\\system32\\ZERO.DLL", 0);
  MakeFile(L"\\windows\\system32\\HIDDEN.DLL", 10, FILE_ATTRIBUTE_HIDDEN);
  MakeFile(L"\\windows\\system32\\SYSFILE.DLL", 11, FILE_ATTRIBUTE_SYSTEM);
  MakeFile(L"\\windows\\system32\\RDONLY.DLL", 7, FILE_ATTRIBUTE_READONLY);
  MakeFile(L"\\windows\\system32\\ARCHIVE.DLL", 8, FILE_ATTRIBUTE_ARCHIVE);
  ASSERT_TRUE(CreateDirectoryW((root_ + L"\\windows\\system32\\FOLDER.DLL").c_str(), nullptr));
  MakeFile(L"\\windows\\system32\\BOTH.DLL", 100);
  MakeFile(L"\\windows\\system\\BOTH.DLL", 200);
  MakeFile(L"\\winnt\\system32\\NT.DLL", 33);
  MakeFile(L"\\winnt\\system32\\NTOLD.DLL", 34);
  MakeFile(L"\\windows\\system\\NTOLD.DLL", 35);
  MakeFile(L"\\windows\\system\\OLD.DLL", 44);
  // The hidden copy of 1 byte comes first in the search order; the expected 66 proves that the
  // search goes on to the later folder.
  MakeFile(L"\\windows\\system32\\SHADOW.DLL", 1, FILE_ATTRIBUTE_HIDDEN);
  MakeFile(L"\\windows\\system\\SHADOW.DLL", 66);

  struct Row {
    const wchar_t* name;
    std::wstring expected;
  };
  const Row rows[] = {
      {L"PRESENT.DLL", SizeLine(L"512")},
      {L"present.dll", SizeLine(L"512")},  // the file system ignores case
      {L"ZERO.DLL", SizeLine(L"0")},
      {L"MISSING.DLL", MissingLine(L"MISSING.DLL")},
      {L"HIDDEN.DLL", MissingLine(L"HIDDEN.DLL")},
      {L"SYSFILE.DLL", MissingLine(L"SYSFILE.DLL")},
      {L"RDONLY.DLL", SizeLine(L"7")},
      {L"ARCHIVE.DLL", SizeLine(L"8")},
      {L"FOLDER.DLL", MissingLine(L"FOLDER.DLL")},
      {L"BOTH.DLL", SizeLine(L"100")},  // the first folder wins
      {L"NT.DLL", SizeLine(L"33")},
      {L"NTOLD.DLL", SizeLine(L"34")},  // winnt\system32 comes before windows\system
      {L"OLD.DLL", SizeLine(L"44")},
      {L"SHADOW.DLL", SizeLine(L"66")},  // a hidden copy counts as absent
      {L"*.DLL", MissingLine(L"*.DLL")},
      {L"PRESEN?.DLL", MissingLine(L"PRESEN?.DLL")},
  };
  for (const Row& row : rows) {
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the added name shows which row
    // failed.
    EXPECT_EQ(CheckRuntimeFile(row.name, root_), row.expected) << testing::PrintToString(
        std::wstring(row.name));
  }
  // A root given with a trailing separator finds the same file.
  EXPECT_EQ(CheckRuntimeFile(L"PRESENT.DLL", root_ + L"\\"), SizeLine(L"512"));
}

TEST_F(FakeDrive, DriveWithoutSystemFoldersShowsEveryRowNotInstalled) {
  const std::wstring otherDrive = root_ + L"\\winnt\\system32";  // holds no system folders
  for (const RuntimeFile& file : kRuntimeFiles) {
    EXPECT_EQ(CheckRuntimeFile(file.name, otherDrive), MissingLine(file.name));
  }
}

TEST(RuntimeFiles, FortyRowsSpreadOverThreePages) {
  // Indexed directly by page number, so the entries for 0 and 1 stay at zero; 17 + 17 + 6 gives
  // the 40 rows.
  int perPage[5] = {};
  for (const RuntimeFile& file : kRuntimeFiles) ++perPage[file.page];
  EXPECT_EQ(perPage[2], 17);
  EXPECT_EQ(perPage[3], 17);
  EXPECT_EQ(perPage[4], 6);
  EXPECT_STREQ(kRuntimeFiles[0].name, L"VB6STKIT.DLL");
  // Index 17 is the first row of page 3 and 34 the first of page 4, so these checks pin down where
  // the pages change.
  EXPECT_STREQ(kRuntimeFiles[17].name, L"COMCT332.OCX");
  EXPECT_STREQ(kRuntimeFiles[34].name, L"INETJP.DLL");
  EXPECT_STREQ(kRuntimeFiles[39].name, L"DBLIST32.OCX");
}

}  // namespace
}  // namespace pendral
