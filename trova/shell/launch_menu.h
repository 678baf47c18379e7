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
