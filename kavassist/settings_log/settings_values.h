// Module-level settings values: the file paths set when the main window loads, and the few
// values the session reads at high rate besides the settings dialog's controls.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kav::settings {

struct RelaySettingsValues {
  std::array<int16_t, 2> RelayUse{};
  std::array<int16_t, 2> RelayPuls{};
  std::array<int32_t, 3> PulsTime{};  // pulse of relay 0, of relay 1, delay relay 0 -> 1 (ms)
};

struct SettingsValues {
  std::wstring ProgramFolder;    // the executable's folder, no trailing separator
  std::wstring IniFilePath;      // ProgramFolder + "\KAVassist.ini"
  std::wstring PositionIniPath;  // ProgramFolder + "\frmPosition.Ini"
  int16_t CameraIndex = 0;
  float ExposureStartDelay = 0;
  int16_t ImageFileNameMode = 0;
  int16_t LogAtExposureEnd = 0;
  std::array<std::wstring, 6> SoundFiles;
  RelaySettingsValues RelaySettings;
  std::wstring CurrentSoundFile;
};

SettingsValues& Settings();

// Sets the program folder and the two paths beside it.
void SetProgramFolder(const std::wstring& folder);
// The folder of the running executable.
std::wstring ExecutableFolder();
// A value of the camera profile in use ([CCD-n] of the settings file).
std::wstring ProfileValue(const wchar_t* key);

}  // namespace kav::settings
