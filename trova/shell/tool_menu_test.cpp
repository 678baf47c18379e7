/*
 * Checks the menus and command lines by turning them into text, so that a changed order, id,
 * caption or grayed state shows up in a comparison. Describe walks a real menu made by the
 * builders and calls itself for submenus; DescribeAndDestroy wraps it because the builders hand
 * ownership to the caller. The command line rows need a script file that exists and a path that
 * does not.
 */
#include "trova/shell/tool_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trova/interp/base/test_support.h"

namespace trova {
namespace {

// One line per item: "-" for a separator, else the caption, then "#id" (or " >" and the
// submenu's lines in brackets) and " grayed".
std::wstring Describe(HMENU menu) {
  std::wstring text;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t caption[128] = {};
    // Made anew for each item: GetMenuItemInfoW writes the caption length back into cch, so a
    // reused record would offer too small a buffer for the next item.
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = caption;
    info.cch = 128;
    // TRUE asks by position; the separators carry id 0 and could not be told apart by id.
    GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    if (info.fType & MFT_SEPARATOR) {
      text += L"-\n";
      continue;
    }
    text += caption;
    if (info.hSubMenu != nullptr) {
      // The submenu's lines keep their own line breaks, which is why a newline stands before the
      // closing bracket in the expected text.
      text += L" >[" + Describe(info.hSubMenu) + L"]";
    } else {
      text += L"#" + std::to_wstring(info.wID);
    }
    if (info.fState & MFS_GRAYED) text += L" grayed";
    text += L"\n";
  }
  return text;
}

std::wstring DescribeAndDestroy(HMENU menu) {
  std::wstring text = Describe(menu);
  DestroyMenu(menu);
  return text;
}

TEST(ToolMenu, ItemsSeparatorsAndCaptions) {
  // The three values are Japanese, InTaskTray and OptionsEnabled, in that order.
  EXPECT_EQ(DescribeAndDestroy(BuildToolMenu({false, false, true})),
            L"Into TaskTray#201\n-\nOptions...#202\n-\n"
            L"LaunchMenu >[-\nSetting LaunchMenu(&Z)...#203 grayed\n]\n-\n"
            L"RecBrowse#205\n-\nTqv2Exe#206\n-\nDebugger#207\n-\n.INI/.LOG Folder#208\n-\n"
            L"Help#209\n-\nAbout#210\n-\nExit#211\n");
  // In the tray: the other caption, no launch submenu; an open options dialog grays its item.
  EXPECT_EQ(DescribeAndDestroy(BuildToolMenu({false, true, false})),
            L"Out of TaskTray#201\n-\nOptions...#202 grayed\n-\n"
            L"RecBrowse#205\n-\nTqv2Exe#206\n-\nDebugger#207\n-\n.INI/.LOG Folder#208\n-\n"
            L"Help#209\n-\nAbout#210\n-\nExit#211\n");
  EXPECT_EQ(DescribeAndDestroy(BuildToolMenu({true, false, true})),
            L"タスクトレイ に格納(&W)#201\n-\n設定(&X)...#202\n-\n"
            L"ランチメニュ(&M) >[-\nランチメニュの設定(&Z)...#203 grayed\n]\n-\n"
            L"RecBrowse（Web記録）(&R)#205\n-\nTqv2Exe（EXE作成）(&U)#206\n-\n"
            L"Debugger（デバッグ）(&D)#207\n-\n.INI/.LOG Folder(&F)#208\n-\n"
            L"Help(&H)#209\n-\nAbout(&A)#210\n-\n終了(&Z)#211\n");
  // The caption is 14 characters long, counting the & and both brackets, so the cut ends just
  // before #201.
  EXPECT_EQ(DescribeAndDestroy(BuildToolMenu({true, true, true})).substr(0, 14), L"タスクトレイから出る(&W)");
  EXPECT_EQ(DescribeAndDestroy(BuildLaunchPopup(false)), L"-\nSetting LaunchMenu(&Z)...#204 grayed\n");
  EXPECT_EQ(DescribeAndDestroy(BuildLaunchPopup(true)), L"-\nランチメニュの設定(&Z)...#204 grayed\n");
}

TEST(ToolMenu, ToolProgramCommandLines) {
  testing::ScratchFolder folder;
  // The file is really written, since the script is passed on only when it exists; the blank in
  // its name shows why it has to be quoted.
  const std::wstring script = folder.Write(L"my script.TQV", "PRINT 1\r\n");
  const std::wstring gone = folder.File(L"gone.TQV");
  const std::wstring exeDir = L"C:\\Program Files\\Trova\\";
  const std::wstring ini = L"C:\\Users\\u\\AppData\\Roaming\\TROVA\\Trova.INI";
  const struct {
    TToolProgram program;
    std::wstring script;
    std::wstring expected;
  } rows[] = {
      {TToolProgram::RecBrowse, script, L"\"C:\\Program Files\\Trova\\RecBrowse.exe\""},
      {TToolProgram::Tqv2Exe, script, L"\"C:\\Program Files\\Trova\\Tqv2Exe.exe\" /O \"" + script + L"\""},
      {TToolProgram::Tqv2Exe, gone, L"\"C:\\Program Files\\Trova\\Tqv2Exe.exe\""},
      {TToolProgram::Tqv2Exe, L"", L"\"C:\\Program Files\\Trova\\Tqv2Exe.exe\""},
      {TToolProgram::Debugger, script, L"\"C:\\Program Files\\Trova\\tqvdebug.exe\" \"" + script + L"\""},
      {TToolProgram::Debugger, gone, L"\"C:\\Program Files\\Trova\\tqvdebug.exe\""},
      {TToolProgram::IniFolder, script, L"explorer.exe /n,/select, \"" + ini + L"\""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ToolProgramCommandLine(row.program, exeDir, row.script, ini), row.expected) << row.expected;
  }
}

}  // namespace
}  // namespace trova
