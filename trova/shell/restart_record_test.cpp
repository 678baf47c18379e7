/*
 * Checks the text forms used over a restart, without windows, settings or files.
 * ParseRestartRecord gets fixed strings, FormatRestartRecord is checked against an exact string
 * and by reading that string back, and RestartScriptText gets command lines with and without CR.
 */
#include "trova/shell/restart_record.h"

#include <gtest/gtest.h>

#include "trova/interp/base/test_support.h"

namespace trova {
namespace {

using trova::testing::ToUtf8;

TEST(RestartRecord, ParsedByFieldPosition) {
  // One row for each shape of the value: complete, with empty fields, cut short, or with text
  // where a number belongs.
  struct Row {
    const wchar_t* value;
    bool play;
    int32_t left, top, width, height;
    const wchar_t* caption;
    const wchar_t* script;
  } rows[] = {
      {L"1,10,20,300,200,Log,C:\\s.TQV a b", true, 10, 20, 300, 200, L"Log", L"C:\\s.TQV a b"},
      // An empty caption keeps its place: the script text does not move into it.
      {L"0,10,20,300,200,,C:\\s.TQV", false, 10, 20, 300, 200, L"", L"C:\\s.TQV"},
      // Commas of the caption come back; commas of the parameters stay in the rest.
      {L"1,-5,0,1,2,a<#COMMA> b<#COMMA>,C:\\s.TQV x,y \"1,2\"", true, -5, 0, 1, 2, L"a, b,",
       L"C:\\s.TQV x,y \"1,2\""},
      {L"1,,,,,,", true, 0, 0, 0, 0, L"", L""},
      // Missing fields read as 0 and empty; a field that is no number as 0.
      {L"1,7", true, 7, 0, 0, 0, L"", L""},
      {L"x,1,2", false, 1, 2, 0, 0, L"", L""},
      {L"", false, 0, 0, 0, 0, L"", L""},
  };
  for (const Row& row : rows) {
    const TRestartRecord r = ParseRestartRecord(row.value);
    // Names the failing row in the output, as the checks below share their lines among all rows.
    SCOPED_TRACE(ToUtf8(row.value));
    EXPECT_EQ(r.PlayAgain, row.play);
    EXPECT_EQ(r.Left, row.left);
    EXPECT_EQ(r.Top, row.top);
    EXPECT_EQ(r.Width, row.width);
    EXPECT_EQ(r.Height, row.height);
    EXPECT_EQ(r.Caption, row.caption);
    EXPECT_EQ(r.ScriptText, row.script);
  }
}

TEST(RestartRecord, WrittenSoThatItReadsBack) {
  TRestartRecord record;
  record.PlayAgain = true;
  record.Left = -8;
  record.Top = 600;
  record.Width = 231;
  record.Height = 120;
  // Holds a comma and characters beyond ASCII, so both the mask and wide text are covered.
  record.Caption = L"Log, with comma \x65E5\x672C";
  record.ScriptText = L"C:\\x y\\s.TQV a,b \"c d\"";
  const std::wstring text = FormatRestartRecord(record);
  EXPECT_EQ(text, L"1,-8,600,231,120,Log<#COMMA> with comma \x65E5\x672C,C:\\x y\\s.TQV a,b \"c d\"");
  const TRestartRecord back = ParseRestartRecord(text);
  EXPECT_EQ(back.Caption, record.Caption);
  EXPECT_EQ(back.ScriptText, record.ScriptText);
  EXPECT_EQ(back.Left, -8);
  EXPECT_EQ(back.Height, 120);
  // An empty caption leaves two commas side by side, and the script text must still be read as the
  // seventh field.
  record.Caption.clear();
  EXPECT_EQ(ParseRestartRecord(FormatRestartRecord(record)).ScriptText, record.ScriptText);
}

TEST(RestartRecord, ACommandLineBecomesABlankSeparatedText) {
  EXPECT_EQ(RestartScriptText(L"C:\\s.TQV a \"b c\""), L"C:\\s.TQV a \"b c\"");
  EXPECT_EQ(RestartScriptText(L"C:\\s.TQV\ra\rb c\r-R2"), L"C:\\s.TQV a \"b c\" -R2");
  // The doubled CR yields one blank, and a piece already in quotes gets no second pair.
  EXPECT_EQ(RestartScriptText(L"s.TQV\r\r\"q r\""), L"s.TQV \"q r\"");
  EXPECT_EQ(RestartScriptText(L""), L"");
}

}  // namespace
}  // namespace trova
