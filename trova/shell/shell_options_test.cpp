/*
 * Checks hotkey parsing on its own, then loading and writing the options through a real file. The
 * fixture's file holds deliberately mixed content: two unusable hotkeys, two usable ones and a
 * flag that is not "1". Loading goes through LoadOptionsAndHotKeys, which also registers hotkeys
 * with Windows, so the chords must be free on the machine that runs the tests.
 */
#include "trova/shell/shell_options.h"

#include <gtest/gtest.h>

#include "trova/common/ini.h"
#include "trova/shell/hotkey_tables.h"
#include "trova/shell/options_dialog.h"
#include "trova/shell/shell_test_support.h"

namespace trova {
namespace {

TEST(ShellOptions, HotKeySettings) {
  // Neither default index is zero, so a part that wrongly became 0 would not pass for a fallback.
  const THotKeyChoice defaults{14, 5};
  const struct {
    const wchar_t* value;
    THotKeyChoice choice;
  } rows[] = {
      {L"1,2", {1, 2}},   {L"54 5", {54, 5}},  {L" 3, 0 ", {3, 0}},
      {L"", {14, 5}},     {L"7", {7, 5}},      {L",3", {14, 3}},  // an empty part: its default
      {L"99,2", {14, 5}}, {L"55,0", {14, 5}},  {L"-1,2", {14, 5}}, {L"1,6", {14, 5}},  // outside the tables
      {L"abc,2", {14, 5}}, {L"1,x", {14, 5}},  {L"1.5,2", {14, 5}}, {L"1,2,3", {14, 5}},  // no integers
      {L"99999999999,2", {14, 5}},
  };
  for (const auto& row : rows) EXPECT_EQ(ParseHotKeySetting(row.value, defaults), row.choice) << row.value;
  EXPECT_EQ(HotKeySettingText({23, 2}), L"23,2");
}

class OptionsTest : public testing::ShellWindowsTest {
 protected:
  // Chords nothing else in the tests uses.
  std::wstring file_ = WriteScript(L"options.INI",
                                   "[SET]\r\nRecLevel=1\r\nCp2Clipboard=1\r\nNotExtraMovRec=x\r\nMouseOrg=1\r\n"
                                   "PlayHotKey=99,2\r\nStopHotKey=abc\r\nRecHotKey=53,4\r\nTrayHotKey=52,4\r\n");
};

TEST_F(OptionsTest, ABadStoredHotKeyFallsBackAndTheOthersAreRegistered) {
  const TShellOptions options = LoadOptionsAndHotKeys(main_, file_);
  EXPECT_TRUE(options.HighLevelRecording);
  EXPECT_TRUE(options.CopyToClipboard);
  EXPECT_FALSE(options.NoExtraMoves);  // only exactly "1" counts
  EXPECT_TRUE(options.MouseRelative);
  // "99,2" is outside the key table and "abc" is no integer, so both slots show their own
  // defaults, 1,2 and 2,2.
  EXPECT_EQ(options.Play, (THotKeyChoice{1, 2}));
  EXPECT_EQ(options.Stop, (THotKeyChoice{2, 2}));
  EXPECT_EQ(main_.StopKeyIndex, 2);
  EXPECT_EQ(main_.StopKeyModifier, 2);
  // Record (SHIFT+ALT+9) and tray (SHIFT+ALT+8) are held by the window now.
  EXPECT_FALSE(RegisterHotKey(nullptr, 1, MOD_SHIFT | MOD_ALT, '9'));
  // Windows refuses a chord that is already registered, so a failing call is the proof that
  // loading took it.
  EXPECT_FALSE(RegisterHotKey(nullptr, 2, MOD_SHIFT | MOD_ALT, '8'));
  // Hotkeys are system-wide, so they are given back here and not left held for whatever runs next.
  main_.UnregisterHotKeyId(HK_REC);
  main_.UnregisterHotKeyId(HK_TRAY);
  main_.UnregisterHotKeyId(HK_PLAY);
}

TEST_F(OptionsTest, WrittenAsTheDialogStoresThem) {
  NoIniWrite = false;  // a named file is written all the same; the fixture restores it
  TShellOptions options;
  // Just one flag is on, so a value written under the wrong flag key would show up in the rows
  // below.
  options.NoExtraMoves = true;
  options.Play = {23, 2};
  options.Stop = {7, 2};
  options.Rec = {3, 2};
  options.Tray = {14, 5};
  WriteShellOptions(options, file_);
  const struct {
    const wchar_t* key;
    const wchar_t* value;
  } rows[] = {{L"RecLevel", L"0"},      {L"Cp2Clipboard", L"0"}, {L"NotExtraMovRec", L"1"},
              {L"MouseOrg", L"0"},      {L"PlayHotKey", L"23,2"}, {L"StopHotKey", L"7,2"},
              {L"RecHotKey", L"3,2"},   {L"TrayHotKey", L"14,5"}};
  for (const auto& row : rows) EXPECT_EQ(ReadIniString(L"SET", row.key, file_), row.value) << row.key;
  // Reads one hotkey back through the parser to show that the written form survives the round
  // trip.
  EXPECT_EQ(ReadShellOptions(file_).Play, (THotKeyChoice{23, 2}));
}

}  // namespace
}  // namespace trova
