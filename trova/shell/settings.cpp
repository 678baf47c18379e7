/*
 * Splits and converts the comma- or blank-separated values of the settings file and fills in keys
 * that have no value. SettingFlag and SettingPair build on SettingItems and accept empty or short
 * text. The two writing functions go through WriteIfMissing, which leaves a non-empty value alone,
 * so running them again keeps the user's choices; only an old LogLines value is replaced.
 */
#include "trova/shell/settings.h"

#include <windows.h>

#include <cmath>

#include "trova/common/ini.h"
#include "trova/common/numbers.h"
#include "trova/common/strconv.h"
#include "trova/common/textfile.h"

namespace trova {

namespace {

struct TDefault {
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* value;
};

// In the order they are written; Position comes first and is computed.
constexpr TDefault kSetDefaults[] = {
    {L"SET", L"PlayHotKey", L"1,2"},    {L"SET", L"StopHotKey", L"2,2"},
    {L"SET", L"RecHotKey", L"3,2"},     {L"SET", L"TrayHotKey", L"14,5"},
    {L"SET", L"LunchMenuHotKey", L"14,0"}, {L"SET", L"MouseOrg", L"0"},
    {L"SET", L"NotMultiplex", L"0"},    {L"SET", L"NotActive", L"0"},
    {L"SET", L"StayOnTop", L"0"},
};

void WriteIfMissing(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                    const std::wstring& value) {
  if (ReadIniString(section, key, file).empty()) WriteIniString(section, key, value, false, file);
}

}  // namespace

// Because empty items are dropped, later ones move up: "1,,2 3" gives 1, 2 and 3, and ",5" has 5
// as its first item.
std::vector<std::wstring> SettingItems(const std::wstring& value) {
  std::vector<std::wstring> items;
  std::wstring item;
  for (wchar_t c : value) {
    if (c == L',' || c == L' ') {
      if (!item.empty()) items.push_back(std::move(item));
      // A moved-from string has no guaranteed content, so it is cleared before the next item.
      item.clear();
    } else {
      item += c;
    }
  }
  if (!item.empty()) items.push_back(std::move(item));
  return items;
}

// Compares text, not numbers: "1,0" is true, while "01" is false.
bool SettingFlag(const std::wstring& value) {
  const auto items = SettingItems(value);
  return !items.empty() && items[0] == L"1";
}

int32_t SettingInteger(const std::wstring& item) {
  // Cuts towards zero, so 2.9 gives 2 and -2.9 gives -2. The limits are tested before the cast,
  // since converting a double outside the int32_t range is undefined.
  const double number = std::trunc(TrimToNumber(item));
  if (number < INT32_MIN) return INT32_MIN;
  if (number > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(number);
}

void SettingPair(const std::wstring& value, int32_t& first, int32_t& second) {
  const auto items = SettingItems(value);
  first = items.size() > 0 ? SettingInteger(items[0]) : 0;
  second = items.size() > 1 ? SettingInteger(items[1]) : 0;
}

// Uses the whole monitor area, taskbar included; a primary monitor of 1920 by 1080 gives
// "1520,880".
std::wstring DefaultPositionText() {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  const RECT& r = info.rcMonitor;
  return std::to_wstring(r.right - 400) + L"," + std::to_wstring(r.bottom - 200);
}

void WriteMissingDefaults(const std::wstring& file, bool settingsExisted, bool japanese,
                          const std::wstring& exeDir) {
  WriteIfMissing(file, L"SET", L"Position", DefaultPositionText());
  for (const auto& d : kSetDefaults) WriteIfMissing(file, d.section, d.key, d.value);
  const std::wstring logLines = ReadIniString(L"SET", L"LogLines", file);
  if (logLines.empty() || logLines == L"200") WriteIniString(L"SET", L"LogLines", L"2000", false, file);
  // A lone comma is not empty, so the key counts as present from then on, although SettingItems
  // finds no item in it.
  WriteIfMissing(file, L"SET", L"DefaultFont", L",");
  WriteIfMissing(file, L"LUNCHMENU", L"Position", L"0,0");
  WriteIfMissing(file, L"SCHEDULE", L"MaxNumber", L"40");
  // Limiting the sample entry to a new settings file keeps it from coming back after the user
  // removes it.
  if (settingsExisted || !japanese) return;
  const std::wstring sampleName = L"\x30B5\x30F3\x30D7\x30EB";  // the sample's Japanese name
  // The paths below begin with a backslash, so one at the end of the folder is cut off. The empty
  // test comes first because back() needs a character.
  const std::wstring folder = exeDir.empty() || exeDir.back() != L'\\' ? exeDir : exeDir.substr(0, exeDir.size() - 1);
  const std::wstring inSampleFolder = L"\\sample\\" + sampleName + L".TQV";
  const std::wstring besideProgram = L"\\" + sampleName + L".TQV";
  if (FileExists(folder + inSampleFolder)) {
    WriteIniString(L"LUNCHMENU", L"T1", sampleName, false, file);
    // Stored relative to the program's folder with a leading dot, not as the full path just
    // tested.
    WriteIniString(L"LUNCHMENU", L"S1", L"." + inSampleFolder, false, file);
  } else if (FileExists(folder + besideProgram)) {
    WriteIniString(L"LUNCHMENU", L"T1", sampleName, false, file);
    WriteIniString(L"LUNCHMENU", L"S1", L"." + besideProgram, false, file);
  }
}

// Fields are cut at semicolons because the values contain commas. "10,20;;500" gives Position
// 10,20, the fallback 2,2 for StopHotKey, LogLines 500 and the fallback comma for DefaultFont.
void WriteInheritedDefaults(const std::wstring& file, const std::wstring& addInher) {
  static constexpr const wchar_t* kKeys[] = {L"Position", L"StopHotKey", L"LogLines", L"DefaultFont"};
  static constexpr const wchar_t* kFallbacks[] = {L"0,0", L"2,2", L"2000", L","};
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    std::wstring item;
    if (start <= addInher.size()) {
      const size_t end = addInher.find(L';', start);
      item = TrimText(std::wstring_view(addInher).substr(
          start, end == std::wstring::npos ? std::wstring::npos : end - start));
      // One past the end marks the text as used up, so the remaining keys get their fallbacks. A
      // start equal to the size is still valid for substr and reads as an empty field.
      start = end == std::wstring::npos ? addInher.size() + 1 : end + 1;
    }
    WriteIfMissing(file, L"SET", kKeys[i], item.empty() ? kFallbacks[i] : item);
  }
}

}  // namespace trova
