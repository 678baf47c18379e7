// Loading the settings file into the dialog's controls and the module-level values.
#include "kavassist/forms/controls.h"
#include "kavassist/settings_log/com_ports.h"
#include "kavassist/settings_log/frm_utility.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/password.h"
#include "kavassist/settings_log/ports.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::settings {
namespace {

// Reads the file named in Settings() at the moment of the call, so IniFilePath must be set before
// IniRead runs.
std::wstring Key(const wchar_t* section, const wchar_t* key) {
  return GetIniValue(Settings().IniFilePath, section, key);
}

// Any nonzero number counts as set, so a stored 1 and a stored -1 both tick the box, and callers
// get just 0 or 1.
int FlagOf(const std::wstring& text) { return IntegerOf(text) != 0 ? 1 : 0; }

// Mode 0 clears both marks, 1 marks the first and 2 the second. A value outside that range leaves
// the marks as they are.
void ApplyAladinMarks(long mode) {
  MainWindowSettingsView* main = Ports().mainWindow;
  if (!main || mode < 0 || mode > 2) return;
  main->SetAladinMarks(mode == 1, mode == 2);
}

}  // namespace

// Keeps the lines in the order they were first reported and drops repeats, so two steps that meet
// the same problem show it once.
void frmUtility::Notice(const std::wstring& line) {
  for (const std::wstring& known : notices_) {
    if (known == line) return;
  }
  notices_.push_back(line);
}

// With no notices the caption becomes "", which also removes the message of an earlier load.
void frmUtility::ShowNotices() {
  std::wstring text;
  for (const std::wstring& line : notices_) text += (text.empty() ? L"" : L"\r\n") + line;
  lblNotice.SetCaption(text);
}

// Turns the stored Type into a row of lstCameraSoft, so that list must be filled before this runs.
// With three profiles, Type=2 selects the last one, while Type=3 gives a notice and falls back to
// row 0. The text as stored goes into the notice, so the user can find it in the file.
void frmUtility::SelectCamera() {
  SettingsValues& s = Settings();
  const std::wstring type = Key(L"Camera", L"Type");
  s.CameraIndex = static_cast<int16_t>(IntegerOf(type));
  const int count = lstCameraSoft.ListCount();
  if (count == 0) {
    Notice(L"設定ファイルにカメラ設定 [CCD-0] がありません。カメラ設定を追加してください。");
    s.CameraIndex = 0;
  } else if (s.CameraIndex < 0 || s.CameraIndex >= count) {
    Notice(L"設定ファイルの [Camera] Type=" + type + L" に該当するカメラ設定がありません。CCD-0 を使用します。");
    s.CameraIndex = 0;
  }
  if (count > 0) lstCameraSoft.SetListIndex(s.CameraIndex);
  if (MainWindowSettingsView* main = Ports().mainWindow) {
    forms::ComboBox& camera = main->CameraList();
    // The main window's list is filled separately and may be shorter, so the index is checked
    // against that list's own count.
    if (s.CameraIndex < camera.ListCount()) camera.SetListIndex(s.CameraIndex);
  }
}

// Row 0 is the "not used" entry, so the search for a port starts at row 1. A stored port that has
// no row leaves the selection unchanged.
void frmUtility::SelectReleasePort(long port) {
  // The row whose port number is exactly the stored one ("COM3" for 3, never "COM31").
  for (int row = 1; row < cmbReleasePort.ListCount(); ++row) {
    if (PortNumberOfRow(cmbReleasePort.List(row)) == port) cmbReleasePort.SetListIndex(row);
  }
  if (port == 0) cmbReleasePort.SetListIndex(0);
}

// An unreadable value gives "" and a notice naming the key; a plain or decrypted one is returned
// without a notice.
std::wstring frmUtility::Reveal(const std::wstring& stored, const wchar_t* key) {
  std::wstring plain;
  if (RevealPassword(stored, &plain) == StoredPassword::kUnreadable) {
    Notice(std::wstring(L"設定ファイルの ") + key +
           L" は別の Windows ユーザーで保護されていて読めません。入力し直してください。");
  }
  return plain;
}

// Loads in a fixed order. Notices are cleared first and shown last, so the label describes this
// load alone. The camera is chosen before step 10, which reads the section of that camera. Many
// values go both into a control and into Settings(), and the two must stay equal.
void frmUtility::IniRead() {
  SettingsValues& s = Settings();
  notices_.clear();
  SelectCamera();  // 1

  txtDelayTime.SetText(Key(L"Camera", L"DelayTime"));  // 2
  // The number is taken from the text just placed in the box, so the value in use matches what the
  // dialog shows.
  s.ExposureStartDelay = static_cast<float>(LeadingNumber(txtDelayTime.Text()));
  optExpTime.Select(IntegerOf(Key(L"Camera", L"ExpTime")) != 0 ? 1 : 0);  // 3
  const bool atEnd = IntegerOf(Key(L"Camera", L"LogTiming")) != 0;  // 4
  optLogTiming.Select(atEnd ? 1 : 0);
  s.LogAtExposureEnd = atEnd ? 1 : 0;
  const std::wstring imageName = Key(L"Camera", L"ImageFileName");  // 5
  long mode = IntegerOf(imageName);
  // The range is tested on the long before it is narrowed to int16_t. A stored 3 gives a notice
  // and mode 0.
  if (mode < 0 || mode > 2) {
    Notice(L"設定ファイルの [Camera] ImageFileName=" + imageName + L" は 0～2 ではありません。0 を使用します。");
    mode = 0;
  }
  s.ImageFileNameMode = static_cast<int16_t>(mode);
  optImageFileName.Select(static_cast<int>(mode));

  Text1[4].SetText(Key(L"KAVtype1", L"Path"));  // 6
  Text1[6].SetText(Key(L"Aladin", L"Path"));
  chkLaunch[6].SetValue(FlagOf(Key(L"Aladin", L"Launch6")));
  Text1[3].SetText(Key(L"SkyMap", L"MapPath"));
  chkLaunch[3].SetValue(FlagOf(Key(L"SkyMap", L"Launch3")));
  Text1[2].SetText(Key(L"ImageData", L"ViewerPath"));
  chkJpegViewer.SetValue(FlagOf(Key(L"ImageData", L"JpegViewer")));

  SelectReleasePort(IntegerOf(Key(L"RemoteRelay", L"ReleasePort")));  // 7

  for (int i = 0; i < 2; ++i) {  // 8
    const std::wstring n = std::to_wstring(i);
    chkRelayUse[i].SetValue(FlagOf(Key(L"RemoteRelay", (L"RelayUse" + n).c_str())));
    s.RelaySettings.RelayUse[i] = static_cast<int16_t>(chkRelayUse[i].Value());
    chkRelayPuls[i].SetValue(FlagOf(Key(L"RemoteRelay", (L"Puls" + n).c_str())));
    s.RelaySettings.RelayPuls[i] = static_cast<int16_t>(chkRelayPuls[i].Value());
    long pulse = IntegerOf(Key(L"RemoteRelay", (L"PulsTime" + n).c_str()));
    // A missing or zero pulse time becomes 200 for the first two entries. The third, in step 9,
    // has no such default and keeps 0.
    if (pulse == 0) pulse = 200;
    s.RelaySettings.PulsTime[i] = static_cast<int32_t>(pulse);
    // NumberForm puts a blank before a positive number, so 350 appears as " 350".
    txtPulsTime[i].SetText(NumberForm(pulse));
  }
  s.RelaySettings.PulsTime[2] = static_cast<int32_t>(IntegerOf(Key(L"RemoteRelay", L"PulsTime2")));  // 9
  txtPulsTime[2].SetText(NumberForm(s.RelaySettings.PulsTime[2]));

  // SelectCamera has already settled CameraIndex, so with index 1 these boxes are filled from
  // [CCD-1].
  const std::wstring section = L"CCD-" + std::to_wstring(s.CameraIndex);  // 10
  const wchar_t* lists[] = {L"Filter", L"Binning", L"Darkframe", L"Flatfield"};
  for (int i = 0; i < 4; ++i) txtFilter[i].SetText(Key(section.c_str(), lists[i]));
  Text1[5].SetText(Key(section.c_str(), L"ImagePath"));
  Text1[7].SetText(Key(section.c_str(), L"Macro"));
  chkLaunch[0].SetValue(FlagOf(Key(section.c_str(), L"Launch0")));

  chkLaunch[4].SetValue(FlagOf(Key(L"CameraControl", L"Launch4")));  // 11

  const long aladin = IntegerOf(Key(L"Aladin", L"Aladin"));  // 12
  // A value outside 0 to 2 leaves both boxes and the main window's marks untouched; 0 clears them
  // all.
  if (aladin >= 0 && aladin <= 2) {
    chkAladin[0].SetValue(aladin == 1);
    chkAladin[1].SetValue(aladin == 2);
    ApplyAladinMarks(aladin);
  }

  // The keys count from ch1 to ch4, while the boxes and the main window's captions count from 0 to
  // 3.
  for (int i = 1; i <= 4; ++i) {  // 13
    const std::wstring name = Key(L"IPpower", (L"ch" + std::to_wstring(i)).c_str());
    txtIPpower[i - 1].SetText(name);
    if (MainWindowSettingsView* main = Ports().mainWindow) main->SetOutletCaption(i - 1, name);
  }
  txtIPP[0].SetText(Key(L"IPpower", L"IPaddress"));  // 14
  txtIPP[1].SetText(Key(L"IPpower", L"ID"));
  txtIPP[2].SetText(Reveal(Key(L"IPpower", L"PassWord"), L"[IPpower] PassWord"));
  const wchar_t* mail[] = {L"POP3", L"Account", L"Password", L"SMTP", L"From", L"To", L"Subject"};
  for (int i = 0; i < 7; ++i) {  // 15
    const std::wstring value = Key(L"Mail", mail[i]);
    // Index 2 is the Password entry of the list above, so moving an entry there means changing
    // this test as well.
    TxtMail[i].SetText(i == 2 ? Reveal(value, L"[Mail] Password") : value);
  }
  for (int i = 1; i <= 5; ++i) {  // 16
    chkMail[i - 1].SetValue(FlagOf(Key(L"Mail", (L"chk" + std::to_wstring(i)).c_str())));
  }

  chkHeiten.SetValue(FlagOf(Key(L"Camera", L"Shutdown")));  // 17
  chkDomeRendo.SetValue(FlagOf(Key(L"DomeRendo", L"Rendo")));
  const std::wstring focusText = Key(L"Focus", L"Focus");
  long focus = IntegerOf(focusText);
  // -1 is a valid stored value: it means no row is selected, which is also the fallback.
  if (focus < -1 || focus > 10) {
    Notice(L"設定ファイルの [Focus] Focus=" + focusText + L" は -1～10 ではありません。選択なしにします。");
    focus = -1;
  }
  cmbFocus.SetListIndex(static_cast<int>(focus));

  // 18: the pointer for the script program; not written when its folder is missing.
  const std::wstring trova = s.ProgramFolder + L"\\Trova";
  const DWORD attributes = GetFileAttributesW(trova.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set and would pass the directory test by itself, so it is
  // ruled out first. An ordinary file of that name fails the second test.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    PutIniValue(trova + L"\\KAVtrova.ini", L"AppPath", L"AppPath", s.ProgramFolder);
  }

  for (int i = 0; i < 6; ++i) {  // 19
    wchar_t key[16];
    // Gives SoundFile00 to SoundFile05: 11 characters and the terminator, which fit in the 16.
    swprintf(key, 16, L"SoundFile%02d", i);
    s.SoundFiles[i] = Key(L"Sound", key);
  }
  ShowNotices();
}

}  // namespace kav::settings
