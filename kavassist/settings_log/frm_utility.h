// The settings dialog frmUtility ("環境設定"). It is also the settings store: its controls
// hold the current settings and other parts read them directly. Reach it through Utility().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kavassist/forms/controls.h"
#include "kavassist/forms/form.h"

namespace kav::settings {

// Rows of a profile block in lstAllcamera (16 rows per profile).
enum ProfileRow {
  kRowMarker, kRowName, kRowFilter, kRowBinning, kRowDarkframe, kRowFlatfield, kRowCameraPath,
  kRowLaunch0, kRowMacro, kRowImagePath, kRowExtension, kRowLogPath, kRowSetPoint, kRowSetSpeed,
  kRowWarmUpTime, kRowStartLimit, kProfileRows
};

class frmUtility : public forms::Form {
 public:
  frmUtility();
  ~frmUtility() override;

  // Creates the window hidden and loads everything from the settings file.
  bool Load();
  void IniRead();
  void IniWrite();
  // The lines the last load had to say about wrong settings (also shown by the dialog).
  const std::vector<std::wstring>& Notices() const { return notices_; }

  // The profile editor (also what the buttons do once their question is answered).
  void AddProfile();
  void DeleteProfile();
  // A path dropped on path box i (true) or on its picture box (false).
  void DropPath(int box, const std::wstring& path, bool onTextBox);

  forms::TabStrip SSTab1;
  forms::Button cmdOkCancel[2];
  forms::Label lblNotice;
  forms::ListBox lstAllcamera, lstCameraSoft;
  forms::TextBox txtCameraSoft;
  forms::CheckBox chkDefaultCamera;
  forms::Button cmdUpdate[2];
  forms::TextBox Text1[13];  // 0..7 and 12
  forms::PictureBox Picture1[8];
  forms::CheckBox chkLaunch[7];  // 0, 3, 4, 6
  forms::CheckBox chkAladin[2], chkJpegViewer, chkHeiten, chkDomeRendo, chkStartLimit;
  forms::TextBox txtDelayTime;
  forms::OptionGroup optLogTiming, optExpTime, optImageFileName;
  forms::ListBox List1;
  forms::Label lblSound;
  forms::Button cmdSound[4];
  forms::ListBox File3;
  forms::TextBox txtFilter[4], txtTemp[3];
  forms::TextBox txtIPpower[4], txtIPP[3];
  forms::ComboBox cmbReleasePort;
  forms::CheckBox chkRelayUse[2], chkRelayPuls[2];
  forms::TextBox txtPulsTime[3];
  forms::Button btnReleaseOpen, btnRelaySet[2];
  forms::TextBox TxtMail[7];
  forms::CheckBox chkMail[5];
  forms::Button cmndTest;
  forms::Label lblSendMail;  // a kind number written here asks for that notice mail
  forms::ComboBox cmbFocus;

 protected:
  bool OnQueryUnload() override { return true; }
  void OnUnload() override;

 private:
  // Creation (utility_layout.cpp).
  bool CreateControls();
  bool CreateGeneralPage(HWND page);
  bool CreateCameraPage(HWND page);
  bool CreateReleasePage(HWND page);
  bool CreateOptionPage(HWND page);
  bool CreatePathRow(HWND frame, int box, int width, int top, bool withPicture);
  void WireHandlers();
  void FillProfiles();
  void FillPortList();
  // Profile editor (utility_profiles.cpp).
  void ShowProfile();
  void SetBlockRow(int row, const std::wstring& text);
  void AskAndAddProfile();
  void AskAndDeleteProfile();
  // Path boxes (utility_paths.cpp).
  void Browse(int box);
  void DrawIcon(int box);
  void AcceptDrops();
  // Sounds and relays (utility_sounds.cpp).
  void SoundButton(int index);
  void OpenSoundBrowser();
  void PickSoundFile();
  void ChoosePort();
  // Loading helpers (ini_read.cpp).
  void SelectCamera();
  void SelectReleasePort(long port);
  std::wstring Reveal(const std::wstring& stored, const wchar_t* key);
  void Notice(const std::wstring& line);
  void ShowNotices();
  void OkClick();
  bool OutletFieldsUsable();
  void SendMailRequested();
  void CancelClick();

  std::vector<std::unique_ptr<forms::Container>> frames_;
  std::vector<std::unique_ptr<forms::Label>> captions_;
  std::vector<std::wstring> notices_;
  bool SoundBrowserOpen = false;
};

// The store: the live dialog, created hidden and loaded from the file when there is none.
frmUtility& Utility();
// True when the dialog is created (a read through Utility() would not create it).
bool UtilityLoaded();

}  // namespace kav::settings
