// The recorder options and the four hotkeys of the options dialog as the SET section
// keeps them (a hotkey as key index "," modifier index into the hotkey tables).
#pragma once

#include <cstdint>
#include <string>

namespace trova {

struct THotKeyChoice {
  int32_t KeyIndex = 0;
  int32_t ModifierIndex = 0;
  bool operator==(const THotKeyChoice&) const = default;
};

// One hotkey of the dialog: its settings key, its default and its registration id.
struct THotKeySlot {
  const wchar_t* SettingKey;
  THotKeyChoice Default;
  int32_t HotKeyId;
};
extern const THotKeySlot kPlayHotKeySlot;
extern const THotKeySlot kStopHotKeySlot;
extern const THotKeySlot kRecHotKeySlot;
extern const THotKeySlot kTrayHotKeySlot;

struct TShellOptions {
  bool HighLevelRecording = false;  // RecLevel
  bool CopyToClipboard = false;     // Cp2Clipboard
  bool NoExtraMoves = false;        // NotExtraMovRec
  bool MouseRelative = false;       // MouseOrg
  THotKeyChoice Play;
  THotKeyChoice Stop;
  THotKeyChoice Rec;
  THotKeyChoice Tray;
};

// A hotkey setting cut at the first "," or blank; an empty part takes the default's part.
// A part that is no integer, or an index outside the tables, gives the whole default:
// one bad setting must not cost the other hotkeys.
THotKeyChoice ParseHotKeySetting(const std::wstring& value, THotKeyChoice defaults);
std::wstring HotKeySettingText(THotKeyChoice choice);

// `file` empty: the program's settings file.
TShellOptions ReadShellOptions(const std::wstring& file = {});
void WriteShellOptions(const TShellOptions& options, const std::wstring& file = {});

}  // namespace trova
