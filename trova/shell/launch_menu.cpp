/*
 * Turns the entries of one settings section into menu items, editor entries and plans for running
 * a command, and writes edited entries back. No state is kept between calls: the section is loaded
 * again for each read. An item's tag ties the menu to its commands, as ReadLaunchMenu gives it out
 * and LaunchItemCommand turns it back into the keys to read. PlanLaunchCommand then decides what a
 * command text means and leaves the doing to its caller.
 */
#include "trova/shell/launch_menu.h"

#include "trova/common/ini.h"
#include "trova/common/paths.h"
#include "trova/common/strconv.h"
#include "trova/common/text_routines.h"
#include "trova/common/textfile.h"
#include "trova/common/tokens.h"
#include "trova/shell/command_line.h"
#include "trova/shell/settings.h"

namespace trova {

namespace {

// The section read once: LUNCHMENU's values by key.
class TLaunchSection {
 public:
  explicit TLaunchSection(const std::wstring& file) {
    int32_t encoding = 0;
    const std::wstring path = GetIniPath(file);
    // A true result from LoadTextFile counts as failure; the lines are then cleared, so a missing
    // or unreadable file reads as a section without entries.
    if (!FileExists(path) || LoadTextFile(path, lines_, encoding)) lines_.clear();
  }
  std::wstring Read(const std::wstring& key) const { return StripQuotes(FindIniEntry(kLaunchSection, key, lines_)); }

 private:
  TextLines lines_;
};

std::wstring EntryKey(wchar_t letter, int32_t n) { return letter + std::to_wstring(n); }
std::wstring ChildKey(wchar_t letter, int32_t n, int32_t m) {
  return letter + std::to_wstring(n) + L"-C" + std::to_wstring(m);
}

std::wstring ItemCaption(int32_t index, const std::wstring& title) {
  return std::wstring(L"&") + LaunchLabel(index) + L". " + title;
}

bool HasPathSeparator(const std::wstring& text) {
  return PosOutsideQuotes(L"\\", text, false, false) != 0 || PosOutsideQuotes(L"/", text, false, false) != 0;
}

// Splits right after the extension, so the closing quote of a quoted path starts the arguments:
// "C:\a b\app.exe" -q becomes "C:\a b\app.exe and " -q. Both quotes are dropped before the file
// test, and one pair is put back around the program.
TLaunchAction ProgramAction(const std::wstring& text, size_t exeAt) {
  const size_t end = exeAt + 4;  // up to and including ".EXE"
  std::wstring program = text.substr(0, end);
  std::wstring arguments = text.substr(end);
  if (program.starts_with(L'"')) {
    program.erase(0, 1);
    if (arguments.starts_with(L'"')) arguments.erase(0, 1);
  }
  if (!FileExists(program)) return {TLaunchActionKind::ProgramNotFound, text};
  return {TLaunchActionKind::StartProgram, L"\"" + program + L"\"" + arguments};
}

}  // namespace

wchar_t LaunchLabel(int32_t index) {
  return index < 10 ? static_cast<wchar_t>(L'0' + index) : static_cast<wchar_t>(L'A' + index - 10);
}

std::vector<TLaunchMenuItem> ReadLaunchMenu(const std::wstring& file) {
  const TLaunchSection section(file);
  // Searches down from 35, so untitled entries below the last titled one keep their places and
  // numbers; without any title the list is empty.
  int32_t last = kLaunchEntries;
  while (last > 0 && section.Read(EntryKey(L'T', last)).empty()) --last;
  std::vector<TLaunchMenuItem> items;
  items.reserve(static_cast<size_t>(last));
  for (int32_t n = 1; n <= last; ++n) {
    TLaunchMenuItem& item = items.emplace_back();
    item.Tag = n - 1;
    item.Caption = ItemCaption(n - 1, section.Read(EntryKey(L'T', n)));
    if (!section.Read(EntryKey(L'S', n)).empty()) continue;
    int32_t lastChild = kLaunchEntries;
    while (lastChild > 0 && section.Read(ChildKey(L'T', n, lastChild)).empty()) --lastChild;
    for (int32_t m = 1; m <= lastChild; ++m) {
      // Child tags start at 35, just above the entries' 0..34, so one number identifies either:
      // child 4 of entry 1 gets 1 * 35 + 3 = 38.
      item.Children.push_back({n * kLaunchEntries + m - 1, ItemCaption(m - 1, section.Read(ChildKey(L'T', n, m))), {}});
    }
  }
  return items;
}

void LaunchItemCommand(int32_t tag, std::wstring& command, bool& separate, const std::wstring& file) {
  const TLaunchSection section(file);
  if (tag > kLaunchEntries - 1) {
    const int32_t n = tag / kLaunchEntries;
    // Tag 38 gives n = 1 and child 38 % 35 + 1 = 4, so S1-C4 is read. The separate flag comes from
    // P1, as children have none of their own.
    command = section.Read(ChildKey(L'S', n, tag % kLaunchEntries + 1));
    separate = section.Read(EntryKey(L'P', n)) == L"1";
  } else {
    command = section.Read(EntryKey(L'S', tag + 1));
    separate = section.Read(EntryKey(L'P', tag + 1)) == L"1";
  }
}

std::vector<std::wstring> ReadLaunchTitles(const std::wstring& file) {
  const TLaunchSection section(file);
  std::vector<std::wstring> titles(kLaunchEntries);
  for (int32_t n = 1; n <= kLaunchEntries; ++n) titles[static_cast<size_t>(n - 1)] = section.Read(EntryKey(L'T', n));
  return titles;
}

void ReadLaunchHotKey(int32_t& keyIndex, int32_t& modifierIndex, const std::wstring& file) {
  std::wstring value = ReadIniString(L"SET", L"LunchMenuHotKey", file);
  const std::wstring key = CutToken(value, L", ", false, false, false, false);
  const std::wstring modifier = CutToken(value, L", ", false, false, false, false);
  // Each token falls back by itself: "-1,3" gives key 14 and modifier 3.
  const auto index = [](const std::wstring& token, int32_t fallback) {
    return token.empty() || token == L"-1" ? fallback : SettingInteger(token);
  };
  keyIndex = index(key, 14);
  modifierIndex = index(modifier, 0);
}

TLaunchEntry ReadLaunchEntry(int32_t n, const std::wstring& file) {
  const TLaunchSection section(file);
  TLaunchEntry entry;
  entry.Title = section.Read(EntryKey(L'T', n));
  entry.Command = section.Read(EntryKey(L'S', n));
  // Leaves Kind at None without looking at children, so child keys under an entry with no title
  // and no command go unread.
  if (entry.Title.empty() && entry.Command.empty()) return entry;
  entry.Separate = section.Read(EntryKey(L'P', n)) == L"1";
  entry.Kind = TLaunchEntryKind::Script;
  for (int32_t m = 1; m <= kLaunchEntries; ++m) {
    std::wstring& title = entry.ChildTitles[static_cast<size_t>(m - 1)];
    title = section.Read(ChildKey(L'T', n, m));
    entry.ChildCommands[static_cast<size_t>(m - 1)] = section.Read(ChildKey(L'S', n, m));
    if (!title.empty()) entry.Kind = TLaunchEntryKind::Folder;
  }
  return entry;
}

void WriteLaunchEntry(int32_t n, TLaunchEntry& entry, const std::wstring& file) {
  std::vector<TIniEdit> edits;
  edits.reserve(kLaunchEntries * 4 + 3);
  // All 70 child keys are deleted before any are written, so a child dropped in the editor, or a
  // former folder's children, cannot survive the save.
  for (int32_t m = 1; m <= kLaunchEntries; ++m) {
    edits.push_back({ChildKey(L'T', n, m), {}, true});
    edits.push_back({ChildKey(L'S', n, m), {}, true});
  }
  const std::wstring separate = entry.Separate ? L"1" : L"0";
  switch (entry.Kind) {
    case TLaunchEntryKind::None:
      for (const wchar_t letter : {L'T', L'S', L'P'}) edits.push_back({EntryKey(letter, n), {}, true});
      break;
    case TLaunchEntryKind::Script:
      entry.Title = TrimText(entry.Title);
      entry.Command = TrimText(entry.Command);
      edits.push_back({EntryKey(L'T', n), entry.Title, false});
      edits.push_back({EntryKey(L'S', n), entry.Command, false});
      edits.push_back({EntryKey(L'P', n), separate, false});
      break;
    case TLaunchEntryKind::Folder:
      entry.Title = TrimText(entry.Title);
      // Without a name, and with the empty command written below, ReadLaunchEntry would take the
      // folder for no entry at all.
      if (entry.Title.empty()) entry.Title = L">>";
      edits.push_back({EntryKey(L'T', n), entry.Title, false});
      // The empty command is what makes ReadLaunchMenu look for children.
      edits.push_back({EntryKey(L'S', n), {}, false});
      edits.push_back({EntryKey(L'P', n), separate, false});
      for (int32_t m = 1; m <= kLaunchEntries; ++m) {
        std::wstring& title = entry.ChildTitles[static_cast<size_t>(m - 1)];
        std::wstring& command = entry.ChildCommands[static_cast<size_t>(m - 1)];
        title = TrimText(title);
        command = TrimText(command);
        if (title.empty() && command.empty()) continue;
        edits.push_back({ChildKey(L'T', n, m), title, false});
        edits.push_back({ChildKey(L'S', n, m), command, false});
      }
      break;
  }
  WriteIniEntries(kLaunchSection, edits, false, file);
}

TLaunchAction PlanLaunchCommand(const std::wstring& command, bool separate, const std::wstring& exeDir) {
  std::wstring text = TrimText(command);
  if (text.empty()) return {};
  if (!HasPathSeparator(text) && FileExists(exeDir + text)) text = exeDir + text;
  std::wstring upper = UnicodeUpperCase(text);
  // Tested before .EXE, so a script whose parameters mention an .exe file is still taken as a
  // script.
  if (upper.find(L".TQV") == std::wstring::npos) {
    text = ResolveExeRelativePath(text, exeDir);
    // Upper-cased again because resolving may have changed the text, and exeAt has to be a
    // position in the new one.
    upper = UnicodeUpperCase(text);
    const size_t exeAt = upper.find(L".EXE");
    if (exeAt != std::wstring::npos) return ProgramAction(text, exeAt);
    return {TLaunchActionKind::ShellOpen, text};
  }
  if (!separate) return {TLaunchActionKind::PlayHere, text};
  // The blank after the extension marks where parameters begin. Adding 4 keeps ".TQV" in the
  // script and the blank in the parameters: s.tqv p1 splits into "s.tqv" and " p1", and only the
  // script is quoted.
  const size_t scriptEnd = upper.find(L".TQV ");
  const std::wstring script = scriptEnd == std::wstring::npos ? text : text.substr(0, scriptEnd + 4);
  const std::wstring parameters = scriptEnd == std::wstring::npos ? std::wstring() : text.substr(scriptEnd + 4);
  return {TLaunchActionKind::SeparateScript,
          L"\"" + exeDir + L"trova.exe\" \"" + script + L"\"" + parameters};
}

}  // namespace trova
