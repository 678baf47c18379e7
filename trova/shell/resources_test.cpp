/*
 * Calls the resource functions on literal input and on a program without the resource, so no built
 * executable is needed.
 */
#include "trova/shell/resources.h"

#include <gtest/gtest.h>

namespace trova {
namespace {

TEST(Resources, OptionLettersAreCapitalsAnywhere) {
  const TAddFlags all = ParseAddFlags(L"STILBM");
  EXPECT_TRUE(all.NoStopWindow && all.StartHidden && all.NoIniWrite && all.NoLogFile && all.ExeMutex);
  const TAddFlags some = ParseAddFlags(L"x s t L-M");
  EXPECT_FALSE(some.NoStopWindow);
  EXPECT_FALSE(some.StartHidden);
  EXPECT_FALSE(some.NoIniWrite);
  EXPECT_TRUE(some.NoLogFile);
  EXPECT_TRUE(some.ExeMutex);
  const TAddFlags none = ParseAddFlags(L" ");
  EXPECT_FALSE(none.NoStopWindow || none.StartHidden || none.NoIniWrite || none.NoLogFile ||
               none.ExeMutex);
}

TEST(Resources, TextEncodingsAndLines) {
  // The literal is split after FE because the following "a" is a hex digit and would join the
  // escape. Size 6 leaves out the literal's own final null.
  EXPECT_EQ(DecodeResourceText("\xFF\xFE" "a\0b\0", 6), L"ab");
  EXPECT_EQ(DecodeResourceText("\xEF\xBB\xBF" "\xC3\xA9", 5), L"\x00E9");
  EXPECT_EQ(DecodeResourceText(" ", 1), L" ");
  EXPECT_EQ(SplitTextLines(L"a\r\nb\nc\r\r\nd"),
            (std::vector<std::wstring>{L"a", L"b", L"c", L"", L"d"}));
}

TEST(Resources, ThePlainProgramCarriesNoScript) {
  // Starts filled, to show that a false result still replaces the old lines.
  std::vector<std::wstring> lines{L"stale"};
  EXPECT_FALSE(ReadEmbeddedScript(lines));  // the test program has no AddScript at all
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace trova
