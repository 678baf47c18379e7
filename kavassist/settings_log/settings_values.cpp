/*
 * Holds the one settings object shared by the dialog and the sound code, derives the file paths
 * from the program folder and reads values of the current camera's section; SetProgramFolder must
 * run before ProfileValue can find the file.
 */
#include "kavassist/settings_log/settings_values.h"

#include <windows.h>

#include "kavassist/settings_log/ini_access.h"

namespace kav::settings {

SettingsValues& Settings() {
  static SettingsValues values;
  return values;
}

void SetProgramFolder(const std::wstring& folder) {
  SettingsValues& s = Settings();
  // Trailing backslashes are stripped so the joins below add exactly one: "C:\KAV\" gives
  // "C:\KAV\KAVassist.ini".
  s.ProgramFolder = folder;
  while (!s.ProgramFolder.empty() && s.ProgramFolder.back() == L'\\') s.ProgramFolder.pop_back();
  s.IniFilePath = s.ProgramFolder + L"\\KAVassist.ini";
  s.PositionIniPath = s.ProgramFolder + L"\\frmPosition.Ini";
}

std::wstring ExecutableFolder() {
  std::wstring path(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(n);
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring ProfileValue(const wchar_t* key) {
  return GetIniValue(Settings().IniFilePath, L"CCD-" + std::to_wstring(Settings().CameraIndex), key);
}

}  // namespace kav::settings
