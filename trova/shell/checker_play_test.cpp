// The play runner checks a script only when one of its files changed since the last
// check, and again after a check (or preparation) failed.
#include <gtest/gtest.h>

#include <string>

#include "trova/shell/shell_test_support.h"

namespace trova {
namespace {

using testing::MinutesLater;
using testing::SetWriteTime;
using testing::WriteTimeOf;

class CheckerPlayTest : public testing::ShellWindowsTest {
 protected:
  void Write(const std::string& text) { testing::WriteBytes(scriptPath_, text); }

  // Plays the script; true when the check reported the BREAK outside every loop.
  bool PlayReportsTheCheckError() {
    boxes_.clear();
    main_.BtnPlayClick();
    for (const auto& box : boxes_)
      if (box.find(L"There is BREAK sentence outside the loop") != std::wstring::npos) return true;
    return false;
  }

  const std::wstring scriptPath_ = folder_.File(L"played.TQV");
};

TEST_F(CheckerPlayTest, OnlyAChangedScriptIsCheckedAgain) {
  Write("PRINT 1\r\n");
  ASSERT_TRUE(main_.LoadScriptFile(scriptPath_, false, true));
  EXPECT_FALSE(PlayReportsTheCheckError());  // new to the reader: checked, and passes
  EXPECT_FALSE(main_.ScriptReader->FileTimes.empty());

  // The same file, its text changed behind the reader's back (same write time): the
  // play does not check it.
  const FILETIME checkedAt = WriteTimeOf(scriptPath_);
  Write("BREAK\r\n");
  SetWriteTime(scriptPath_, checkedAt);
  EXPECT_FALSE(PlayReportsTheCheckError());

  // A newer write time: checked again, the error is found and the run does not start.
  SetWriteTime(scriptPath_, MinutesLater(checkedAt, 1));
  EXPECT_TRUE(PlayReportsTheCheckError());
  EXPECT_TRUE(main_.RunFailed);
  EXPECT_TRUE(main_.ScriptReader->FileTimes.empty());
  ASSERT_EQ(boxes_.size(), 1u);  // one error, one box
  EXPECT_EQ(boxes_[0], L"There is BREAK sentence outside the loop\rat line 1: BREAK");

  // A failed check is repeated at the next play even though nothing changed.
  EXPECT_TRUE(PlayReportsTheCheckError());
}

}  // namespace
}  // namespace trova
