/*
 * Builds the two popup menus and the command lines of the programs started from them. The builders
 * depend only on their arguments, so a menu reflects the state handed in at the moment of the call
 * and has to be built again when that changes. ToolProgramCommandLine only composes text; starting
 * the program is up to the caller. The returned menus belong to the caller, who has to destroy
 * them.
 */
#include "trova/shell/tool_menu.h"

#include "trova/common/textfile.h"

namespace trova {

namespace {

struct TCaption {
  const wchar_t* English;
  const wchar_t* Japanese;
};

// In the captions & marks the access key. W serves both tray captions because only one is shown at
// a time, and Z both the launch setting and Exit because they sit in different menus.
constexpr TCaption kIntoTray{L"Into TaskTray", L"タスクトレイ に格納(&W)"};
constexpr TCaption kOutOfTray{L"Out of TaskTray", L"タスクトレイから出る(&W)"};
constexpr TCaption kOptions{L"Options...", L"設定(&X)..."};
constexpr TCaption kLaunchMenu{L"LaunchMenu", L"ランチメニュ(&M)"};
constexpr TCaption kLaunchMenuSet{L"Setting LaunchMenu(&Z)...", L"ランチメニュの設定(&Z)..."};
constexpr TCaption kRecBrowse{L"RecBrowse", L"RecBrowse（Web記録）(&R)"};
constexpr TCaption kTqv2Exe{L"Tqv2Exe", L"Tqv2Exe（EXE作成）(&U)"};
constexpr TCaption kDebugger{L"Debugger", L"Debugger（デバッグ）(&D)"};
constexpr TCaption kIniFolder{L".INI/.LOG Folder", L".INI/.LOG Folder(&F)"};
constexpr TCaption kHelp{L"Help", L"Help(&H)"};
constexpr TCaption kAbout{L"About", L"About(&A)"};
constexpr TCaption kExit{L"Exit", L"終了(&Z)"};

const wchar_t* Text(const TCaption& caption, bool japanese) {
  return japanese ? caption.Japanese : caption.English;
}

// The launch list that edits the entries comes with the launch menu itself; until then
// its items are shown grayed.
HMENU BuildLaunchSubmenu(bool japanese) {
  // Once appended with MF_POPUP the submenu belongs to its parent, and DestroyMenu on the parent
  // frees it too.
  HMENU submenu = CreatePopupMenu();
  AppendMenuW(submenu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(submenu, MF_STRING | MF_GRAYED, kCmdLaunchMenuSet, Text(kLaunchMenuSet, japanese));
  return submenu;
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace

HMENU BuildToolMenu(const TToolMenuState& state) {
  const bool ja = state.Japanese;
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, kCmdTaskTray, Text(state.InTaskTray ? kOutOfTray : kIntoTray, ja));
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | (state.OptionsEnabled ? 0u : MF_GRAYED), kCmdOptions,
              Text(kOptions, ja));
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  // In the tray the launch menu is reached from the icon itself.
  if (!state.InTaskTray) {
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildLaunchSubmenu(ja)), Text(kLaunchMenu, ja));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  }
  // The tools, the folder, help, About and Exit, each group after a separator.
  const struct {
    UINT Id;
    const TCaption& Caption;
  } tail[] = {{kCmdRecBrowse, kRecBrowse}, {kCmdTqv2Exe, kTqv2Exe},   {kCmdDebugger, kDebugger},
              {kCmdIniFolder, kIniFolder}, {kCmdHelp, kHelp},         {kCmdAbout, kAbout},
              {kCmdExit, kExit}};
  for (const auto& item : tail) {
    // The part before the tail ends in a separator in either state, so the first item must not add
    // another; the test by id holds only while RecBrowse stays first.
    if (item.Id != kCmdRecBrowse) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, item.Id, Text(item.Caption, ja));
  }
  return menu;
}

HMENU BuildLaunchPopup(bool japanese) {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | MF_GRAYED, kCmdLaunchMenuSet2, Text(kLaunchMenuSet, japanese));
  return menu;
}

// exeDir must end with a backslash, since the file name is appended to it directly.
std::wstring ToolProgramCommandLine(TToolProgram program, const std::wstring& exeDir,
                                    const std::wstring& currentScript, const std::wstring& iniPath) {
  // With an empty name or a file that is gone, the command line names the program alone.
  const bool withScript = !currentScript.empty() && FileExists(currentScript);
  switch (program) {
    case TToolProgram::RecBrowse:
      return Quoted(exeDir + L"RecBrowse.exe");
    case TToolProgram::Tqv2Exe:
      return Quoted(exeDir + L"Tqv2Exe.exe") + (withScript ? L" /O " + Quoted(currentScript) : L"");
    case TToolProgram::Debugger:
      return Quoted(exeDir + L"tqvdebug.exe") + (withScript ? L" " + Quoted(currentScript) : L"");
    case TToolProgram::IniFolder:
      return L"explorer.exe /n,/select, " + Quoted(iniPath);
  }
  return {};
}

}  // namespace trova
