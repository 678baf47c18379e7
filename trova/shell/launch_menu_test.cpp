/*
 * Checks the launch menu's reading, saving and planning against real files: prepared fixtures for
 * reading, and a scratch folder where a test needs to write or needs files to exist. Menus are
 * flattened to one string by Describe, so captions, tags and nesting are compared together. The
 * last test depends on its order, since each save to the scratch settings file starts from what
 * the one before left there.
 */
#include "trova/shell/launch_menu.h"

#include <gtest/gtest.h>

#include "trova/interp/base/test_support.h"
#include "trova/shell/shell_test_data.h"

namespace trova {
namespace {

std::wstring Fixture(const wchar_t* name) { return testing::ShellTestDataFile(name); }

// Captions with children in brackets, tags after "#".
std::wstring Describe(const std::vector<TLaunchMenuItem>& items) {
  // Calls itself for the children, so a folder reads caption#tag[children]| and a lone item
  // caption#tag|.
  std::wstring text;
  for (const auto& item : items) {
    text += item.Caption + L"#" + std::to_wstring(item.Tag);
    if (!item.Children.empty()) text += L"[" + Describe(item.Children) + L"]";
    text += L"|";
  }
  return text;
}

TEST(LaunchMenu, EntriesUpToTheLastTitleWithGapsAndFolders) {
  // Only entry 3 has a title, but the untitled first two still appear, so its tag stays 2.
  EXPECT_EQ(Describe(ReadLaunchMenu(Fixture(L"launch_third_only.ini"))), L"&0. #0|&1. #1|&2. Third#2|");
  const std::vector<TLaunchMenuItem> items = ReadLaunchMenu(Fixture(L"launch_folders.ini"));
  // Entry 35 has a title, so all 35 places are filled.
  ASSERT_EQ(items.size(), 35u);
  // Children 1 and 4 give four children; an entry with a command shows none.
  EXPECT_EQ(Describe({items[0], items[1], items[2]}),
            L"&0. Folder#0[&0. One#35|&1. #36|&2. #37|&3. Four#38|]|&1. Script and children#1|&2. #2|");
  ASSERT_EQ(items[34].Children.size(), 35u);
  EXPECT_EQ(items[34].Children[34].Caption, L"&Y. Last child");
  // The highest tag there is: 35 * 35 + 34.
  EXPECT_EQ(items[34].Children[34].Tag, 1259);
  EXPECT_TRUE(ReadLaunchMenu(Fixture(L"missing.ini")).empty());
}

TEST(LaunchMenu, TagsLeadToTheirCommands) {
  const struct {
    int32_t tag;
    const wchar_t* command;
    bool separate;
  } rows[] = {{0, L"", true}, {1, L"x.TQV", false}, {35, L"one.TQV a b", true}, {36, L"child2.TQV", true},
              {38, L"four.exe", true}, {1259, L"last.TQV", false}, {2, L"", false}};
  for (const auto& row : rows) {
    std::wstring command = L"?";
    // Both outputs start at values that differ from the expected ones, so a call that left either
    // untouched would fail.
    bool separate = !row.separate;
    LaunchItemCommand(row.tag, command, separate, Fixture(L"launch_folders.ini"));
    EXPECT_EQ(command, row.command) << row.tag;
    EXPECT_EQ(separate, row.separate) << row.tag;
  }
}

TEST(LaunchMenu, CommandsBecomeTheirActions) {
  testing::ScratchFolder folder;
  // The scratch folder plays the part of exeDir, which must end with a backslash.
  const std::wstring dir = folder.path() + L"\\";
  // Made first, because the file below is written inside it.
  CreateDirectoryW((dir + L"with blank").c_str(), nullptr);
  // Empty files are enough: planning tests only whether they exist and runs nothing.
  folder.Write(L"with blank\\app.exe", "");
  folder.Write(L"local.exe", "");
  folder.Write(L"s.TQV", "");
  using K = TLaunchActionKind;
  const struct {
    std::wstring command;
    bool separate;
    K kind;
    std::wstring text;
  } rows[] = {
      {L"   ", false, K::Nothing, L""},
      {L"notepad_missing.exe", false, K::ProgramNotFound, L"notepad_missing.exe"},
      {L"local.exe -x", false, K::ProgramNotFound, L"local.exe -x"},  // with arguments it is no file here
      {L"local.exe", false, K::StartProgram, L"\"" + dir + L"local.exe\""},
      {L".\\with blank\\app.exe  a \"b c\"", false, K::StartProgram, L"\"" + dir + L"with blank\\app.exe\"  a \"b c\""},
      {L"\"" + dir + L"with blank\\app.exe\" -q", false, K::StartProgram, L"\"" + dir + L"with blank\\app.exe\" -q"},
      {L".\\paper.pdf", false, K::ShellOpen, dir + L"paper.pdf"},
      {L"s.TQV", false, K::PlayHere, dir + L"s.TQV"},
      {L"s.TQV", true, K::SeparateScript, L"\"" + dir + L"trova.exe\" \"" + dir + L"s.TQV\""},
      {L"c:\\x y\\s.tqv p1 -R 3", true, K::SeparateScript, L"\"" + dir + L"trova.exe\" \"c:\\x y\\s.tqv\" p1 -R 3"},
  };
  for (const auto& row : rows) {
    const TLaunchAction action = PlanLaunchCommand(row.command, row.separate, dir);
    EXPECT_EQ(action.Kind, row.kind) << row.command;
    EXPECT_EQ(action.Text, row.text) << row.command;
  }
}

TEST(LaunchMenu, EntriesReadAndSavedAsTheEditorDoes) {
  // Kinds as the editor opens them: a command with hand-made children is a folder.
  const std::wstring fixture = Fixture(L"launch_folders.ini");
  EXPECT_EQ(ReadLaunchEntry(1, fixture).Kind, TLaunchEntryKind::Folder);
  EXPECT_EQ(ReadLaunchEntry(2, fixture).Kind, TLaunchEntryKind::Folder);
  // Entry 3 has neither title nor command.
  EXPECT_EQ(ReadLaunchEntry(3, fixture).Kind, TLaunchEntryKind::None);
  const TLaunchEntry folder = ReadLaunchEntry(1, fixture);
  EXPECT_TRUE(folder.Separate);
  EXPECT_EQ(folder.ChildTitles[3], L"Four");
  EXPECT_EQ(folder.ChildCommands[1], L"child2.TQV");
  EXPECT_EQ(ReadLaunchTitles(fixture)[34], L"Last folder");

  testing::ScratchFolder scratch;
  // Child 5 is left over from an earlier folder under entry 2; the first save has to remove it.
  const std::wstring ini = scratch.Write(L"t.ini", "[SET]\r\nLunchMenuHotKey=-1,3\r\n[LUNCHMENU]\r\nT2=Old\r\nS2=old.TQV\r\n"
                                                   "T2-C5=stale\r\nS2-C5=stale.TQV\r\n");
  // A folder with no name, children 1 and 3 (2 has blanks only), trimmed.
  TLaunchEntry entry;
  entry.Kind = TLaunchEntryKind::Folder;
  entry.Title = L"  ";
  entry.Separate = true;
  entry.ChildTitles[0] = L" One ";
  entry.ChildCommands[0] = L" one.TQV -R 3 ";
  entry.ChildTitles[1] = L"   ";
  // Child 3 has a command but no title, so it is saved, though the menu will not reach it.
  entry.ChildCommands[2] = L"three.exe";
  WriteLaunchEntry(2, entry, ini);
  EXPECT_EQ(entry.Title, L">>");
  EXPECT_EQ(entry.ChildTitles[0], L"One");
  // Read back from the file, since WriteLaunchEntry also changes entry itself.
  const TLaunchEntry saved = ReadLaunchEntry(2, ini);
  EXPECT_EQ(saved.Kind, TLaunchEntryKind::Folder);
  EXPECT_EQ(saved.Title, L">>");
  EXPECT_TRUE(saved.Command.empty());
  EXPECT_TRUE(saved.Separate);
  EXPECT_EQ(saved.ChildCommands[0], L"one.TQV -R 3");
  EXPECT_EQ(saved.ChildCommands[2], L"three.exe");
  EXPECT_TRUE(saved.ChildTitles[4].empty());  // the old children are gone
  // Entry 1 has no title but holds its place; child 1 of entry 2 gets 2 * 35 + 0 = 70.
  EXPECT_EQ(Describe(ReadLaunchMenu(ini)), L"&0. #0|&1. >>#1[&0. One#70|]|");  // up to the last titled child
  // A script, then none: the entry's keys go too.
  entry = {};
  entry.Kind = TLaunchEntryKind::Script;
  entry.Title = L" Run ";
  entry.Command = L" run.TQV a ";
  WriteLaunchEntry(2, entry, ini);
  std::wstring command;
  // Starts as true so that the saved "0" is seen to be read.
  bool separate = true;
  // Tag 1 is entry 2.
  LaunchItemCommand(1, command, separate, ini);
  EXPECT_EQ(command, L"run.TQV a");
  EXPECT_FALSE(separate);
  EXPECT_EQ(ReadLaunchEntry(2, ini).Title, L"Run");
  entry.Kind = TLaunchEntryKind::None;
  WriteLaunchEntry(2, entry, ini);
  // Entry 2 held the only title, so losing its keys empties the whole menu.
  EXPECT_TRUE(ReadLaunchMenu(ini).empty());
  // The hotkey: "-1" reads as the default key.
  int32_t key = 0;
  int32_t modifier = 0;
  // Only the key is "-1"; the modifier 3 is taken as it stands.
  ReadLaunchHotKey(key, modifier, ini);
  EXPECT_EQ(key, 14);
  EXPECT_EQ(modifier, 3);
}

}  // namespace
}  // namespace trova
