// The settings dialog's sound page: the sound of each notice and its pop-up file list.
#include "kavassist/forms/twips.h"
#include "kavassist/settings_log/frm_utility.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/sound.h"

namespace kav::settings {

void frmUtility::SoundButton(int index) {
  switch (index) {
    case 0:
      if (SoundBrowserOpen) {
        File3.SetVisible(false);
        SoundBrowserOpen = false;
      } else {
        OpenSoundBrowser();
      }
      break;
    case 1:
      PlaySoundFile(lblSound.Caption());
      break;
    case 2: {
      File3.SetVisible(false);
      SoundBrowserOpen = false;
      lblSound.SetCaption(L"");
      const int row = List1.ListIndex();
      if (row >= 0 && row < 6) Settings().SoundFiles[row].clear();
      break;
    }
    default:
      PlaySoundFile(L"");
      break;
  }
}

void frmUtility::OpenSoundBrowser() {
  SoundBrowserOpen = true;
  File3.Clear();
  const std::wstring folder = Settings().ProgramFolder + L"\\sound\\";
  for (const wchar_t* pattern : {L"*.wav", L"*.mid", L"*.mp3"}) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) File3.AddItem(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  File3.Move({2910, 3135, 2400, 1800});
  SetWindowPos(File3.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  File3.SetVisible(true);
  // Selecting the current sound is no pick: a pick is a double click.
  for (int i = 0; i < File3.ListCount(); ++i) {
    if (_wcsicmp(File3.List(i).c_str(), lblSound.Caption().c_str()) == 0) File3.SetListIndex(i);
  }
}

void frmUtility::PickSoundFile() {
  const int picked = File3.ListIndex();
  if (picked < 0) return;
  const std::wstring name = File3.List(picked);
  lblSound.SetCaption(name);
  const int row = List1.ListIndex();
  if (row >= 0 && row < 6) Settings().SoundFiles[row] = name;
  File3.SetVisible(false);
  SoundBrowserOpen = false;
}

}  // namespace kav::settings
