/*
 * Plays one sound at a time through MCI command strings, closing the file remembered in the shared
 * settings before starting another.
 */
#include "kavassist/settings_log/sound.h"

#include <windows.h>
#include <mmsystem.h>

#include "kavassist/settings_log/settings_values.h"

namespace kav::settings {

int PlaySoundFile(const std::wstring& fileName) {
  SettingsValues& s = Settings();
  // The quotes keep a path with blanks together as one name.
  mciSendStringW((L"close \"" + s.CurrentSoundFile + L"\"").c_str(), nullptr, 0, nullptr);
  if (!fileName.empty()) {
    s.CurrentSoundFile = s.ProgramFolder + L"\\sound\\" + fileName;
    mciSendStringW((L"play \"" + s.CurrentSoundFile + L"\"").c_str(), nullptr, 0, nullptr);
  }
  return 0;
}

}  // namespace kav::settings
