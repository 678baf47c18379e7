/*
 * These tests pin down how setting texts are parsed and how a settings file gets its missing keys
 * filled in. The parsing test needs no file. The fixture tests write a scratch INI file, run one
 * of the two default writers on it and read the keys back through Read. State builds up inside a
 * test: later calls run on the file that earlier ones left, so the order of the steps is part of
 * what is tested.
 */
#include "trova/shell/settings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "trova/common/ini.h"
#include "trova/interp/base/test_support.h"

namespace trova {
namespace {

TEST(SettingFormats, ItemsFlagsAndNumbers) {
  EXPECT_EQ(SettingItems(L"1,2"), (std::vector<std::wstring>{L"1", L"2"}));
  // Items are trimmed and blank ones dropped, so the empty middle part leaves two items rather
  // than three.
  EXPECT_EQ(SettingItems(L" 749 , ,636 "), (std::vector<std::wstring>{L"749", L"636"}));
  EXPECT_TRUE(SettingFlag(L"1"));
  EXPECT_TRUE(SettingFlag(L" 1,0"));
  // The first item is compared as text, not as a number: "01" would be 1 as an integer but does
  // not count as set.
  EXPECT_FALSE(SettingFlag(L"01"));
  EXPECT_FALSE(SettingFlag(L"true"));
  EXPECT_FALSE(SettingFlag(L""));
  struct Row {
    const wchar_t* item;
    int32_t value;
  } rows[] = {{L"", 0}, {L"12", 12}, {L"-3", -3}, {L"7.9", 7}, {L"-7.9", -7}, {L"x", -2100000000}};
  for (const auto& row : rows) EXPECT_EQ(SettingInteger(row.item), row.value) << row.item;
  int32_t a = 1, b = 1;
  // A missing second item is written as 0, so b loses the 1 it started with instead of keeping it.
  SettingPair(L"5", a, b);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 0);
}

class SettingsFileTest : public ::testing::Test {
 protected:
  std::wstring Read(const wchar_t* section, const wchar_t* key) {
    return ReadIniString(section, key, file_);
  }

  // This must stay the first member: folder_ and file_ are initialized from it, and members are
  // built in declaration order.
  testing::ScratchFolder scratch_;
  const std::wstring folder_ = scratch_.path();
  const std::wstring file_ = scratch_.File(L"TROVA.INI");
  std::wstring samplePath_;
};

TEST_F(SettingsFileTest, AFreshFileGetsEveryDefaultOnce) {
  // The first flag says whether the file existed before this start, the second whether the user
  // interface is Japanese. The folder is passed with its trailing backslash.
  WriteMissingDefaults(file_, false, false, folder_ + L"\\");
  struct Row {
    const wchar_t* section;
    const wchar_t* key;
    std::wstring value;
  } rows[] = {
      {L"SET", L"Position", DefaultPositionText()},
      {L"SET", L"PlayHotKey", L"1,2"},
      {L"SET", L"StopHotKey", L"2,2"},
      {L"SET", L"RecHotKey", L"3,2"},
      {L"SET", L"TrayHotKey", L"14,5"},
      {L"SET", L"LunchMenuHotKey", L"14,0"},
      {L"SET", L"MouseOrg", L"0"},
      {L"SET", L"NotMultiplex", L"0"},
      {L"SET", L"NotActive", L"0"},
      {L"SET", L"StayOnTop", L"0"},
      {L"SET", L"LogLines", L"2000"},
      {L"SET", L"DefaultFont", L","},
      {L"LUNCHMENU", L"Position", L"0,0"},
      {L"SCHEDULE", L"MaxNumber", L"40"},
  };
  for (const auto& row : rows) EXPECT_EQ(Read(row.section, row.key), row.value) << row.key;
  EXPECT_EQ(Read(L"LUNCHMENU", L"T1"), L"");  // no sample entry outside Japan

  // The second start keeps what the user set.
  WriteIniString(L"SET", L"PlayHotKey", L"5,5", false, file_);
  WriteIniString(L"SET", L"Position", L"1,2", false, file_);
  WriteMissingDefaults(file_, true, false, folder_ + L"\\");
  EXPECT_EQ(Read(L"SET", L"PlayHotKey"), L"5,5");
  EXPECT_EQ(Read(L"SET", L"Position"), L"1,2");
}

TEST_F(SettingsFileTest, LogLinesOf200BecomesTheDefault) {
  struct Row {
    const wchar_t* before;
    const wchar_t* after;
  } rows[] = {{L"200", L"2000"}, {L"150", L"150"}, {L"300", L"300"}, {L"", L"2000"}};
  // Only the exact value 200 is raised to 2000; its neighbours 150 and 300 stay. An empty value
  // counts as missing and gets the default. Every round overwrites the key first, so the rows
  // don't depend on each other.
  for (const auto& row : rows) {
    WriteIniString(L"SET", L"LogLines", row.before, false, file_);
    WriteMissingDefaults(file_, true, false, folder_ + L"\\");
    EXPECT_EQ(Read(L"SET", L"LogLines"), row.after) << row.before;
  }
}

TEST_F(SettingsFileTest, JapaneseFirstStartAddsTheSampleEntry) {
  const std::wstring sample = L"\x30B5\x30F3\x30D7\x30EB";
  CreateDirectoryW((folder_ + L"\\sample").c_str(), nullptr);
  samplePath_ = folder_ + L"\\sample\\" + sample + L".TQV";
  // The handle is closed at once because share mode 0 would keep others from opening the file
  // while it is held.
  CloseHandle(CreateFileW(samplePath_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));

  WriteMissingDefaults(file_, true, true, folder_ + L"\\");  // the file existed: no entry
  EXPECT_EQ(Read(L"LUNCHMENU", L"T1"), L"");
  // The same file now counts as fresh, so the entry must come from this call: the check above
  // showed T1 still empty.
  WriteMissingDefaults(file_, false, true, folder_ + L"\\");
  EXPECT_EQ(Read(L"LUNCHMENU", L"T1"), sample);
  EXPECT_EQ(Read(L"LUNCHMENU", L"S1"), L".\\sample\\" + sample + L".TQV");
}

TEST_F(SettingsFileTest, ExeModeFillsOnlyMissingKeysFromAddInher) {
  // The items are split at semicolons and belong, in order, to Position, StopHotKey, LogLines and
  // DefaultFont. PlayHotKey has no place in the list and so stays empty.
  WriteInheritedDefaults(file_, L"749,636;2,2;2000;,");
  EXPECT_EQ(Read(L"SET", L"Position"), L"749,636");
  EXPECT_EQ(Read(L"SET", L"StopHotKey"), L"2,2");
  EXPECT_EQ(Read(L"SET", L"LogLines"), L"2000");
  EXPECT_EQ(Read(L"SET", L"DefaultFont"), L",");
  EXPECT_EQ(Read(L"SET", L"PlayHotKey"), L"");

  // Blanking the key makes it count as missing again. In the next call its item is blank too, so
  // 2,2 comes from the fallback, while the offered 1,1 and 500 lose to the values already stored.
  WriteIniString(L"SET", L"StopHotKey", L"", false, file_);
  WriteInheritedDefaults(file_, L"1,1; ;500");  // empty items fall back; Position stays
  EXPECT_EQ(Read(L"SET", L"Position"), L"749,636");
  EXPECT_EQ(Read(L"SET", L"StopHotKey"), L"2,2");
  EXPECT_EQ(Read(L"SET", L"LogLines"), L"2000");
}

}  // namespace
}  // namespace trova
