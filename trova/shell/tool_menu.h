// The tool popup PopMnTol (tray, options, launch menu, the sibling tool programs, the
// settings folder, help, About, Exit) and the launch popup PopRncMnu, built afresh
// each time they pop up so that they always show the window's current state.
#pragma once

#include <windows.h>

#include <string>

namespace trova {

// Command ids of the menu items (WM_COMMAND of the main window).
enum TToolMenuCommand : UINT {
  kCmdTaskTray = 201,     // NTskTri
  kCmdOptions,            // NClpSetset
  kCmdLaunchMenuSet,      // NRncMnuSet (inside the LaunchMenu submenu)
  kCmdLaunchMenuSet2,     // NRncMnuSet2 (in PopRncMnu)
  kCmdRecBrowse,          // NRecbrowsemn
  kCmdTqv2Exe,            // Ntqv2exe
  kCmdDebugger,           // NDebugger
  kCmdIniFolder,          // NILFolder
  kCmdHelp,               // NHelp
  kCmdAbout,              // NAbout
  kCmdExit,               // NSyuryo
};

struct TToolMenuState {
  bool Japanese = false;
  bool InTaskTray = false;     // "Out of TaskTray"; the launch submenu is left out
  bool OptionsEnabled = true;  // false while the options dialog is open
};

// PopMnTol with its items, separators and captions in their order.
HMENU BuildToolMenu(const TToolMenuState& state);
// PopRncMnu: a separator and the launch-list item (launch entries come before them).
HMENU BuildLaunchPopup(bool japanese);

// The sibling programs and the settings folder the tool menu starts.
enum class TToolProgram { RecBrowse, Tqv2Exe, Debugger, IniFolder };
// The command line for it: the program in the program folder (quoted, so that a blank
// in the folder cannot make the system start a shorter path), the builder with " /O "
// and the debugger with a blank, each followed by the quoted script when that file
// exists; the settings folder through the explorer with the settings file selected.
std::wstring ToolProgramCommandLine(TToolProgram program, const std::wstring& exeDir,
                                    const std::wstring& currentScript, const std::wstring& iniPath);

}  // namespace trova
