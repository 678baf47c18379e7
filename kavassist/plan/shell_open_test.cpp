/*
 * Checks that a path with a space and an ampersand stays within one pair of quotes, and that
 * folders, an empty path and absent files do not count as existing files. It expects Windows in
 * C:\windows.
 */
#include "kavassist/plan/shell_open.h"

#include <gtest/gtest.h>

namespace kav::plan {
namespace {

TEST(ShellOpen, NotepadGetsThePathAsOneQuotedArgument) {
  EXPECT_EQ(L"NOTEPAD \"c:\\my macros\\a&b.txt\"", NotepadCommandLine(L"c:\\my macros\\a&b.txt"));
}

TEST(ShellOpen, ExistenceIsForFilesOnly) {
  EXPECT_TRUE(FileExists(L"C:\\windows\\notepad.exe"));
  EXPECT_FALSE(FileExists(L"C:\\windows"));
  EXPECT_FALSE(FileExists(L""));
  EXPECT_FALSE(FileExists(L"C:\\no\\such.exe"));
}

}  // namespace
}  // namespace kav::plan
