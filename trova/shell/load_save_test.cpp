// Saving the recorded lines as a script, and the run count of the open dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trova/shell/open_dialog.h"
#include "trova/shell/shell_test_support.h"

namespace trova {
namespace {

// Takes the place of the message box: it notes each question as "caption|text|kind" and returns
// Answer. The members are static because the hook is a plain function pointer without an object.
struct TAnswers {
  static inline int Answer = IDYES;
  static inline std::vector<std::wstring> Asked;
  static int Hook(HWND, std::wstring_view text, UINT style, std::wstring_view caption) {
    // MB_TYPEMASK drops the icon bits, so MB_YESNO with MB_ICONQUESTION still counts as "yes/no".
    Asked.push_back(std::wstring(caption) + L"|" + std::wstring(text) + L"|" +
                    ((style & MB_TYPEMASK) == MB_YESNO ? L"yes/no" : L"other"));
    return Answer;
  }
};

class SaveTest : public testing::ShellWindowsTest {
 protected:
  SaveTest() {
    // Asked outlives a test and must start empty. Answer keeps its last value, so a test that
    // depends on it sets it.
    TAnswers::Asked.clear();
    SetMsgBoxHook(&TAnswers::Hook);
  }
};

TEST_F(SaveTest, RecordedLinesAreSavedAsAScript) {
  main_.RecordedLines = {L"PRINT \"caf\u00e9\"", L"PRINT 2"};
  ASSERT_TRUE(main_.SaveRecordedLinesAs(folder_.File(L"rec")));
  const std::wstring path = folder_.File(L"rec.TQV");
  // Holds for an ANSI code page such as 1252, where the accented letter is the one byte E9. Each
  // line, the last included, ends in CR LF.
  EXPECT_EQ(testing::ReadBytes(path), "PRINT \"caf\xE9\"\r\nPRINT 2\r\n");  // ANSI
  EXPECT_EQ(main_.CurrentScript, path);
  EXPECT_EQ(main_.Caption(), L"rec.TQV");
  EXPECT_TRUE(TAnswers::Asked.empty());

  // Text the code page cannot hold goes out as UTF-8; another extension becomes ".TQV".
  main_.RecordedLines = {L"PRINT \"\u6F22\""};
  ASSERT_TRUE(main_.SaveRecordedLinesAs(folder_.File(L"kanji.txt")));
  EXPECT_EQ(testing::ReadBytes(folder_.File(L"kanji.TQV")), "PRINT \"\xE6\xBC\xA2\"\r\n");
}

TEST_F(SaveTest, AnExistingScriptIsOverwrittenOnlyAfterYes) {
  const std::wstring path = WriteScript(L"old.TQV", "PRINT \"old\"\r\n");
  main_.RecordedLines = {L"PRINT \"new\""};
  TAnswers::Answer = IDNO;
  // The lower-case ".tqv" becomes ".TQV" and meets the existing file, which is what brings up the
  // question.
  EXPECT_FALSE(main_.SaveRecordedLinesAs(folder_.File(L"old.tqv")));
  EXPECT_EQ(testing::ReadBytes(path), "PRINT \"old\"\r\n");
  EXPECT_EQ(TAnswers::Asked, std::vector<std::wstring>{L"Trova Confirm|Are you sure you want to overwrite it?|yes/no"});
  EXPECT_TRUE(main_.CurrentScript.empty());

  TAnswers::Answer = IDYES;
  EXPECT_TRUE(main_.SaveRecordedLinesAs(folder_.File(L"old.tqv")));
  EXPECT_EQ(testing::ReadBytes(path), "PRINT \"new\"\r\n");
  // One question for the refused save and one for the accepted save.
  EXPECT_EQ(TAnswers::Asked.size(), 2u);
}

TEST_F(SaveTest, NothingRecordedNothingToSave) {
  // The empty list ends the click before the save dialog, which would otherwise block the test.
  main_.BtnSaveClick();
  EXPECT_EQ(TAnswers::Asked, std::vector<std::wstring>{L"Trova|There are no valid data|other"});
}

TEST(OpenDialog, RunCountOfTheField) {
  const struct {
    const wchar_t* text;
    int32_t count;
  } rows[] = {{L"3", 3},         {L"1", 1},         {L"0", 1},        {L"", 1},
              {L"999999999", 999999999}, {L"2147483648", 999999999}, {L"12a", 1}, {L"-5", 1}};
  // A number that is too large is cut to the upper limit, even 2147483648, one more than int32_t
  // holds. Zero, empty, negative or mixed text gives 1.
  for (const auto& row : rows) EXPECT_EQ(RunCountFromText(row.text, 1, 999999999), row.count) << row.text;
}

}  // namespace
}  // namespace trova
