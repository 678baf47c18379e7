/*
 * Moves the recorder options and four hotkeys between a TShellOptions value and the SET section of
 * a settings file. Reading sends each hotkey text through ParseHotKeySetting with its slot's
 * default, so the indexes it returns from the file lie inside the hotkey tables. Writing uses the
 * same slots for the key names and HotKeySettingText for the values, which gives a form that the
 * parser accepts.
 */
#include "trova/shell/shell_options.h"

#include "trova/common/ini.h"
#include "trova/common/numbers.h"
#include "trova/common/strconv.h"
#include "trova/shell/hotkey_tables.h"

namespace trova {

const THotKeySlot kPlayHotKeySlot{L"PlayHotKey", {1, 2}, HK_PLAY};
const THotKeySlot kStopHotKeySlot{L"StopHotKey", {2, 2}, HK_STOP};
const THotKeySlot kRecHotKeySlot{L"RecHotKey", {3, 2}, HK_REC};
const THotKeySlot kTrayHotKeySlot{L"TrayHotKey", {14, 5}, HK_TRAY};

namespace {

// An integer as the settings write it: optional sign, decimal digits.
bool ParseIndex(std::wstring_view text, int32_t& value) {
  size_t i = (!text.empty() && (text[0] == L'-' || text[0] == L'+')) ? 1 : 0;
  // A lone sign or an empty text has no digits and fails. The limit of 10 characters includes the
  // sign and keeps v far below the int64_t range, so the loop cannot overflow.
  if (i == text.size() || text.size() > 10) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    v = v * 10 + (text[i] - L'0');
  }
  // Ten digits can still be too large: 9999999999 passes the length test and is turned down here.
  if (v > INT32_MAX) return false;
  value = static_cast<int32_t>(text[0] == L'-' ? -v : v);
  return true;
}

bool IsFlag(const std::wstring& file, const wchar_t* key) {
  // Compares the text exactly, so "01" or "x" reads as off.
  return ReadIniString(L"SET", key, file) == L"1";
}

void WriteFlag(const std::wstring& file, const wchar_t* key, bool on) {
  WriteIniString(L"SET", key, on ? L"1" : L"0", false, file);
}

THotKeyChoice ReadHotKey(const std::wstring& file, const THotKeySlot& slot) {
  return ParseHotKeySetting(ReadIniString(L"SET", slot.SettingKey, file), slot.Default);
}

}  // namespace

THotKeyChoice ParseHotKeySetting(const std::wstring& setting, THotKeyChoice defaults) {
  const std::wstring value = TrimText(setting);
  // The text is trimmed before the search so that a leading blank is not taken for the separator.
  // " 3, 0 " becomes "3, 0", is cut at the comma and gives 3 and 0. "1,2,3" leaves "2,3" as the
  // modifier, which is no integer.
  const size_t cut = value.find_first_of(L", ");
  const std::wstring keyText = TrimText(value.substr(0, cut));
  const std::wstring modifierText = cut == std::wstring::npos ? std::wstring() : TrimText(value.substr(cut + 1));
  // Starting from the defaults lets an empty part keep its own default: with {14, 5}, "7" gives
  // {7, 5} and ",3" gives {14, 3}.
  THotKeyChoice choice = defaults;
  if ((!keyText.empty() && !ParseIndex(keyText, choice.KeyIndex)) ||
      (!modifierText.empty() && !ParseIndex(modifierText, choice.ModifierIndex))) {
    return defaults;
  }
  // The range test also covers the parts taken from the defaults, and it compares against the
  // table sizes, so growing a table widens the accepted range.
  if (choice.KeyIndex < 0 || choice.KeyIndex >= static_cast<int32_t>(HotKeyKeyTable.size()) ||
      choice.ModifierIndex < 0 || choice.ModifierIndex >= static_cast<int32_t>(HotKeyModifierTable.size())) {
    return defaults;
  }
  return choice;
}

std::wstring HotKeySettingText(THotKeyChoice choice) {
  return std::to_wstring(choice.KeyIndex) + L"," + std::to_wstring(choice.ModifierIndex);
}

TShellOptions ReadShellOptions(const std::wstring& file) {
  TShellOptions options;
  // Unlike the flags below, this is read as a number, so a stored 2 also turns high-level
  // recording on.
  options.HighLevelRecording = TrimToNumber(ReadIniString(L"SET", L"RecLevel", file)) != 0;
  options.CopyToClipboard = IsFlag(file, L"Cp2Clipboard");
  options.NoExtraMoves = IsFlag(file, L"NotExtraMovRec");
  options.MouseRelative = IsFlag(file, L"MouseOrg");
  options.Play = ReadHotKey(file, kPlayHotKeySlot);
  options.Stop = ReadHotKey(file, kStopHotKeySlot);
  options.Rec = ReadHotKey(file, kRecHotKeySlot);
  options.Tray = ReadHotKey(file, kTrayHotKeySlot);
  return options;
}

void WriteShellOptions(const TShellOptions& options, const std::wstring& file) {
  WriteIniString(L"SET", L"RecLevel", options.HighLevelRecording ? L"1" : L"0", false, file);
  WriteFlag(file, L"Cp2Clipboard", options.CopyToClipboard);
  WriteFlag(file, L"NotExtraMovRec", options.NoExtraMoves);
  WriteFlag(file, L"MouseOrg", options.MouseRelative);
  WriteIniString(L"SET", kPlayHotKeySlot.SettingKey, HotKeySettingText(options.Play), false, file);
  WriteIniString(L"SET", kStopHotKeySlot.SettingKey, HotKeySettingText(options.Stop), false, file);
  WriteIniString(L"SET", kRecHotKeySlot.SettingKey, HotKeySettingText(options.Rec), false, file);
  WriteIniString(L"SET", kTrayHotKeySlot.SettingKey, HotKeySettingText(options.Tray), false, file);
}

}  // namespace trova
