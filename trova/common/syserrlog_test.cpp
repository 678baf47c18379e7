/*
 * Checks the log by writing with fixed times in a scratch current directory and reading the file
 * back. The cache outlives a single test, so it is reset before the first write and again at the
 * end.
 */
#include "trova/common/syserrlog.h"

#include <gtest/gtest.h>

#include <string>

#include "trova/common/test_support.h"
#include "trova/common/textfile.h"

namespace trova {
namespace {

TextLines LogLines(const test::ScratchDir& scratch) {
  TextLines lines;
  int32_t enc = 0;
  LoadTextFile(scratch / L"SYSERR.LOG", lines, enc);
  return lines;
}

TEST(SysErrLog, NoDuplicatesAndAtMostAHundredLines) {
  test::ScratchDir scratch;
  test::CurrentDirScope cd(scratch.path());
  detail::ResetSysErrLogCache();
  const detail::LogTime t{2026, 12, 7, 9, 5};
  detail::WriteSysErrLogAt(L"same message", t);
  detail::WriteSysErrLogAt(L"same message", t);
  EXPECT_EQ(LogLines(scratch), TextLines{L"26/12/07 09:05  same message"});
  detail::WriteSysErrLogAt(L"same message", {2026, 12, 7, 9, 6});
  EXPECT_EQ(LogLines(scratch).size(), 2u) << "another minute is another line";

  for (int i = 0; i < 120; ++i) detail::WriteSysErrLogAt(L"message " + std::to_wstring(i), t);
  // Two lines plus 120 make 122, so the oldest 22 go: both earlier lines and messages 0 to 19.
  const TextLines lines = LogLines(scratch);
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines.front(), L"26/12/07 09:05  message 20");
  EXPECT_EQ(lines.back(), L"26/12/07 09:05  message 119");
  // A single file also shows that no temporary file was left behind.
  EXPECT_EQ(test::CountFiles(scratch.path()), 1);

  // A later process starts from the file's lines.
  detail::ResetSysErrLogCache();
  detail::WriteSysErrLogAt(L"message 119", t);
  // The reloaded list already holds this line, so nothing is added.
  EXPECT_EQ(LogLines(scratch).size(), 100u);
  WriteSysErrLog(L"now");
  EXPECT_NE(LogLines(scratch).back().find(L"  now"), std::wstring::npos);
  detail::ResetSysErrLogCache();
}

}  // namespace
}  // namespace trova
