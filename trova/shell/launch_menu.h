// The launch menu: up to 35 entries of section LUNCHMENU that start a script, a program
// or a document, each entry optionally a folder of up to 35 children; how the menus show
// them, and what running an entry (or a schedule row, the same command text) does.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace trova {

inline constexpr wchar_t kLaunchSection[] = L"LUNCHMENU";
inline constexpr int32_t kLaunchEntries = 35;
// Menu command ids of the items: this base plus the item's tag (0..1259).
inline constexpr UINT kCmdLaunchItemBase = 1000;
inline constexpr UINT kCmdLaunchItemLast = kCmdLaunchItemBase + kLaunchEntries * (kLaunchEntries + 1) - 1;

// Label i ("0".."9", "A".."Y") of entry i+1 and of child i+1 of a folder.
wchar_t LaunchLabel(int32_t index);

struct TLaunchMenuItem {
  int32_t Tag = 0;  // entry n: n-1; child m of folder n: n*35 + m-1
  std::wstring Caption;
  std::vector<TLaunchMenuItem> Children;
};

// The entries as both menus show them: up to the last entry with a title (gaps kept as
// empty titles), and for an entry without a command its children up to the last child
// with a title. `file` empty: the program's settings file.
std::vector<TLaunchMenuItem> ReadLaunchMenu(const std::wstring& file = {});

// The command text and separate-process flag of launch item `tag`.
void LaunchItemCommand(int32_t tag, std::wstring& command, bool& separate, const std::wstring& file = {});

// T1..T35 (empty when missing), as the launch list's buttons show them.
std::vector<std::wstring> ReadLaunchTitles(const std::wstring& file = {});

// SET/LunchMenuHotKey as indices into the hotkey tables: key, then modifier; an empty
// or "-1" index gives the default (14 and 0).
void ReadLaunchHotKey(int32_t& keyIndex, int32_t& modifierIndex, const std::wstring& file = {});

// One entry as the entry editor shows and saves it.
enum class TLaunchEntryKind { None, Script, Folder };
struct TLaunchEntry {
  TLaunchEntryKind Kind = TLaunchEntryKind::None;
  std::wstring Title;    // the script's title, or the folder's name
  std::wstring Command;  // the script's command text (a folder's stays empty)
  bool Separate = false;
  std::vector<std::wstring> ChildTitles = std::vector<std::wstring>(kLaunchEntries);
  std::vector<std::wstring> ChildCommands = std::vector<std::wstring>(kLaunchEntries);
};
// Entry n (1..35): none when its title and command are empty, a folder when any child
// has a title, else a script.
TLaunchEntry ReadLaunchEntry(int32_t n, const std::wstring& file = {});
// Saves entry n in one rewrite: its children's keys go first, a none entry loses its own
// keys too. The texts are trimmed in `entry` (as the editor shows them after saving), a
// folder without a name is named ">>", and a child row with neither title nor command
// is not written (children keep their numbers).
void WriteLaunchEntry(int32_t n, TLaunchEntry& entry, const std::wstring& file = {});

// What running a command text does.
enum class TLaunchActionKind { Nothing, StartProgram, ProgramNotFound, ShellOpen, SeparateScript, PlayHere };
struct TLaunchAction {
  TLaunchActionKind Kind = TLaunchActionKind::Nothing;
  std::wstring Text;  // command line, missing command, document or script text
};
// `exeDir` ends with a backslash. A program's path is quoted when it is not, so that a
// blank in it cannot make the system start a shorter path; its arguments stay as written.
TLaunchAction PlanLaunchCommand(const std::wstring& command, bool separate, const std::wstring& exeDir);

}  // namespace trova
