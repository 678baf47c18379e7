// Saving the dialog's controls into the settings file, then loading it again.
#include <cmath>

#include "kavassist/settings_log/com_ports.h"
#include "kavassist/settings_log/frm_utility.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/password.h"
#include "kavassist/settings_log/ports.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::settings {
namespace {

void Put(const wchar_t* section, const std::wstring& key, const std::wstring& value) {
  PutIniValue(Settings().IniFilePath, section, key, value);
}

// Two flag forms are in use: FlagForm for most boxes and a bare 0 or 1 for the relay boxes.
// IniRead takes both through FlagOf, which looks only for a nonzero number.
std::wstring Flag(const forms::CheckBox& box) { return FlagForm(box.Value()); }
std::wstring PlainFlag(const forms::CheckBox& box) { return box.Value() ? L"1" : L"0"; }

}  // namespace

// Writes the controls out step by step and ends with IniRead, so the dialog and Settings() finish
// with what the file holds. The old camera sections must be deleted before the new ones are
// written, because both use the same CCD-n names.
void frmUtility::IniWrite() {
  SettingsValues& s = Settings();
  const std::wstring& file = s.IniFilePath;
  Put(L"Camera", L"Type", NumberForm(s.CameraIndex));  // 1
  // Typed text is reduced to its leading number before it is stored, so stray characters after the
  // number do not reach the file.
  Put(L"Camera", L"DelayTime", DecimalForm(LeadingNumber(txtDelayTime.Text())));  // 2
  Put(L"Camera", L"ExpTime", optExpTime.Value(0) ? L"0" : L"1");  // 3
  Put(L"Camera", L"LogTiming", optLogTiming.Value(0) ? L"0" : L"1");  // 4
  s.LogAtExposureEnd = optLogTiming.Value(0) ? 0 : 1;
  for (int i = 0; i < 3; ++i) {  // 5
    // If no button is selected, neither the key nor the mode in Settings() changes.
    if (optImageFileName.Value(i)) {
      Put(L"Camera", L"ImageFileName", NumberForm(i));
      s.ImageFileNameMode = static_cast<int16_t>(i);
    }
  }
  Put(L"KAVtype1", L"Path", Text1[4].Text());  // 6
  Put(L"Aladin", L"Path", Text1[6].Text());
  Put(L"Aladin", L"Launch6", Flag(chkLaunch[6]));
  Put(L"ImageData", L"ViewerPath", Text1[2].Text());
  Put(L"ImageData", L"JpegViewer", Flag(chkJpegViewer));
  Put(L"SkyMap", L"MapPath", Text1[3].Text());
  Put(L"SkyMap", L"Launch3", Flag(chkLaunch[3]));
  Put(L"CameraControl", L"Launch4", Flag(chkLaunch[4]));

  // Row 0 is "not used" and -1 means no selection; both are stored as port 0.
  const int portRow = cmbReleasePort.ListIndex();  // 7
  Put(L"RemoteRelay", L"ReleasePort",
      NumberForm(portRow > 0 ? PortNumberOfRow(cmbReleasePort.List(portRow)) : 0));
  Put(L"RemoteRelay", L"RelayUse0", PlainFlag(chkRelayUse[0]));
  Put(L"RemoteRelay", L"RelayUse1", PlainFlag(chkRelayUse[1]));
  Put(L"RemoteRelay", L"Puls0", PlainFlag(chkRelayPuls[0]));
  Put(L"RemoteRelay", L"Puls1", PlainFlag(chkRelayPuls[1]));
  for (int i = 0; i < 3; ++i) {
    Put(L"RemoteRelay", L"PulsTime" + std::to_wstring(i), NumberForm(IntegerOf(txtPulsTime[i].Text())));
  }

  // The old sections are found by name, not by the number of blocks, since profiles may have been
  // deleted in the dialog. With three old sections and two blocks, CCD-2 would otherwise survive
  // and be loaded again. The loop stops at the first empty Name, so sections beyond a gap are
  // kept.
  for (int n = 0;; ++n) {  // 8
    const std::wstring section = L"CCD-" + std::to_wstring(n);
    if (GetIniValue(file, section, L"Name").empty()) break;
    DeleteIniSection(file, section);
  }
  // 9: one section per block, each with its own cooling values.
  static const wchar_t* kTextKeys[] = {L"Name",      L"Filter",     L"Binning", L"Darkframe",
                                       L"Flatfield", L"CameraPath", L"Launch0", L"Macro",
                                       L"ImagePath", L"Extension",  L"LogPath"};
  // lstAllcamera holds the profiles end to end, kProfileRows rows each. The division gives the
  // number of whole blocks.
  const int blocks = lstAllcamera.ListCount() / kProfileRows;
  for (int p = 0; p < blocks; ++p) {
    const std::wstring section = L"CCD-" + std::to_wstring(p);
    auto row = [&](int k) { return lstAllcamera.List(kProfileRows * p + k); };
    // kTextKeys must keep the order of the rows from kRowName to kRowLogPath. Row numbers start at
    // 1, hence k - 1.
    for (int k = kRowName; k <= kRowLogPath; ++k) PutIniValue(file, section, kTextKeys[k - 1], row(k));
    PutIniValue(file, section, L"SetPoint", DecimalForm(LeadingNumber(row(kRowSetPoint))));
    // Speed and warm-up time are stored without sign, so -4 becomes 4.0. The set point above keeps
    // its sign, as it may be below zero.
    PutIniValue(file, section, L"SetSpeed", DecimalForm(std::fabs(LeadingNumber(row(kRowSetSpeed)))));
    PutIniValue(file, section, L"WarmUpTime", DecimalForm(std::fabs(LeadingNumber(row(kRowWarmUpTime)))));
    PutIniValue(file, section, L"StartLimit", FlagForm(IntegerOf(row(kRowStartLimit)) != 0));
  }

  // The second box wins if both are ticked; with neither, 0 is stored.
  long aladin = 0;  // 10
  if (chkAladin[0].Value()) aladin = 1;
  if (chkAladin[1].Value()) aladin = 2;
  if (MainWindowSettingsView* main = Ports().mainWindow) main->SetAladinMarks(aladin == 1, aladin == 2);
  Put(L"Aladin", L"Aladin", PlainNumber(aladin));

  Put(L"AppPath", L"AppPath", s.ProgramFolder);  // 11
  for (int i = 1; i <= 4; ++i) {  // 12
    Put(L"IPpower", L"ch" + std::to_wstring(i), txtIPpower[i - 1].Text());
    if (MainWindowSettingsView* main = Ports().mainWindow) main->SetOutletCaption(i - 1, txtIPpower[i - 1].Text());
  }
  Put(L"IPpower", L"IPaddress", txtIPP[0].Text());  // 13
  Put(L"IPpower", L"ID", txtIPP[1].Text());
  // Encrypted before it reaches the file; IniRead reverses this through Reveal.
  Put(L"IPpower", L"PassWord", ProtectPassword(txtIPP[2].Text()));
  const wchar_t* mail[] = {L"POP3", L"Account", L"Password", L"SMTP", L"From", L"To", L"Subject"};
  for (int i = 0; i < 7; ++i) {  // 14
    Put(L"Mail", mail[i], i == 2 ? ProtectPassword(TxtMail[i].Text()) : TxtMail[i].Text());
  }
  for (int i = 1; i <= 5; ++i) Put(L"Mail", L"chk" + std::to_wstring(i), Flag(chkMail[i - 1]));  // 15
  Put(L"Camera", L"Shutdown", Flag(chkHeiten));  // 16
  Put(L"DomeRendo", L"Rendo", Flag(chkDomeRendo));
  // No selection gives -1, the lowest value IniRead accepts.
  Put(L"Focus", L"Focus", NumberForm(cmbFocus.ListIndex()));
  for (int i = 0; i < 6; ++i) {  // 17
    wchar_t key[16];
    swprintf(key, 16, L"SoundFile%02d", i);
    // The sound names come from Settings(), not from a control, because the dialog changes them
    // there directly.
    Put(L"Sound", key, s.SoundFiles[i]);
  }
  // Reloading also applies the load rules to what was just saved: a first pulse time saved as 0
  // comes back as 200.
  IniRead();  // 18
}

}  // namespace kav::settings
