// The settings dialog as editor and store: profiles, per-profile cooling values, the handlers
// of its boxes, and OK / Cancel / close.
#include "kavassist/forms/message_box.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/settings_test_support.h"

namespace kav::settings::testing {
namespace {

using SettingsDialog = SettingsFixture;

// The numbering has a gap at CCD-3. Loading and the deletion in IniWrite both stop at the first
// section without a name, so CCD-4 and CCD-5 must come through a save untouched.
TEST_F(SettingsDialog, ThreeProfilesAreSavedAsExactlyThreeSectionsAndHigherOnesStay) {
  UseFixture(L"settings_three.ini");
  frmUtility& u = Utility();
  ASSERT_EQ(3, u.lstCameraSoft.ListCount());
  ASSERT_EQ(3 * kProfileRows, u.lstAllcamera.ListCount());
  u.IniWrite();
  for (const wchar_t* section : {L"CCD-0", L"CCD-1", L"CCD-2"}) EXPECT_TRUE(HasSection(section)) << section;
  EXPECT_FALSE(HasSection(L"CCD-3"));
  EXPECT_EQ(L"kept", Value(L"CCD-4", L"Filter"));  // after an empty name: neither loaded nor deleted
  EXPECT_EQ(L"Orphan", Value(L"CCD-5", L"Name"));

  // Deleting one in the dialog: the three old sections go, two are written.
  u.lstCameraSoft.SetListIndex(1);
  // Called directly, this skips the question that the cmdUpdate button asks first.
  u.DeleteProfile();
  u.IniWrite();
  EXPECT_EQ(L"Cam0", Value(L"CCD-0", L"Name"));
  // Sections are numbered by block position, so the profile that was third moves up to CCD-1 and
  // keeps its name.
  EXPECT_EQ(L"Cam2", Value(L"CCD-1", L"Name"));
  EXPECT_FALSE(HasSection(L"CCD-2"));
  EXPECT_EQ(L"kept", Value(L"CCD-4", L"Filter"));
}

// Edits one profile's cooling boxes and then saves while a different one is shown. This would
// catch a save that writes the visible boxes into every section.
TEST_F(SettingsDialog, EachProfileKeepsItsOwnCoolingValues) {
  UseFixture(L"settings_three.ini");
  frmUtility& u = Utility();
  u.lstCameraSoft.SetListIndex(1);
  // Selecting a row has filled the boxes from that row's block.
  EXPECT_EQ(L"-10.0", u.txtTemp[0].Text());
  u.txtTemp[0].SetText(L"-12");
  // Typed with a minus sign, expected in the file as 4.0, because speeds are saved without sign.
  u.txtTemp[1].SetText(L"-4");
  u.AddProfile();  // a new profile with empty cooling boxes is shown at OK
  EXPECT_EQ(L"", u.txtTemp[0].Text());
  u.IniWrite();
  struct Row {
    const wchar_t *section, *setPoint, *setSpeed, *warmUp, *startLimit;
  } rows[] = {{L"CCD-0", L"-5.0", L"1.0", L"1.0", L"0"},
              {L"CCD-1", L"-12.0", L"4.0", L"1.0", L"1"},
              {L"CCD-2", L"-15.0", L"3.0", L"1.0", L"0"},
              {L"CCD-3", L"0.0", L"0.0", L"0.0", L"0"}};
  // CCD-1 shows the two edits, CCD-0 and CCD-2 keep their own values, and the empty boxes of the
  // new CCD-3 are saved as zeros.
  for (const Row& r : rows) {
    EXPECT_EQ(r.setPoint, Value(r.section, L"SetPoint")) << r.section;
    EXPECT_EQ(r.setSpeed, Value(r.section, L"SetSpeed")) << r.section;
    EXPECT_EQ(r.warmUp, Value(r.section, L"WarmUpTime")) << r.section;
    EXPECT_EQ(r.startLimit, Value(r.section, L"StartLimit")) << r.section;
  }
  // The file is ANSI, so the Japanese name is compared only where the system code page can hold
  // it.
  if (GetACP() == 932) {
    EXPECT_EQ(L"新しいカメラ", Value(L"CCD-3", L"Name"));
  }
}

// Covers the three positions of the deleted row. Before the default, the default shifts from 2 to
// 1 and stays on its camera. On the default itself, it falls back to 0 and a notice names Cam2.
// After the default, it stays at 1.
TEST_F(SettingsDialog, DeletingKeepsTheDefaultCameraOnItsProfile) {
  struct Case {
    const wchar_t* type;
    int deleted, indexAfter;
    bool said;
  } cases[] = {{L"2", 0, 1, false}, {L"2", 2, 0, true}, {L"1", 2, 1, false}};
  for (const Case& c : cases) {
    UseFixture(L"settings_three.ini");
    // Written before Utility() is called, because the dialog reads the file when it is created.
    WritePrivateProfileStringW(L"Camera", L"Type", c.type, IniPath().c_str());
    frmUtility& u = Utility();
    u.lstCameraSoft.SetListIndex(c.deleted);
    u.DeleteProfile();
    EXPECT_EQ(c.indexAfter, Settings().CameraIndex) << c.deleted;
    EXPECT_EQ(c.said, u.lblNotice.Caption().find(L"Cam2") != std::wstring::npos) << c.deleted;
    u.IniWrite();
    EXPECT_EQ(std::to_wstring(c.indexAfter), Value(L"Camera", L"Type")) << c.deleted;
    // Unloading makes the next Utility() create and load the dialog afresh for the next case.
    u.Unload();
  }
}

// Deleting the last row moves the selection to the row before it; once the list is empty the
// selection is -1.
TEST_F(SettingsDialog, DeletingTheLastAndTheOnlyProfile) {
  UseFixture(L"settings_three.ini");
  frmUtility& u = Utility();
  u.lstCameraSoft.SetListIndex(2);
  u.DeleteProfile();
  EXPECT_EQ(1, u.lstCameraSoft.ListIndex());
  u.DeleteProfile();
  u.DeleteProfile();
  EXPECT_EQ(0, u.lstCameraSoft.ListCount());
  EXPECT_EQ(-1, u.lstCameraSoft.ListIndex());
  // The box's handler writes into the selected block, so without a selection it must leave the
  // list empty.
  u.txtFilter[0].SetText(L"no block");  // no profile selected: nothing to write into
  EXPECT_EQ(0, u.lstAllcamera.ListCount());
}

// Setting a control from code runs the same handler as user input, so each step here sets one
// control and checks the blocks or values that depend on it.
TEST_F(SettingsDialog, BoxHandlersKeepBlocksAndValuesInStep) {
  UseFixture(L"settings_full.ini");
  frmUtility& u = Utility();
  u.lstCameraSoft.SetListIndex(0);
  u.txtCameraSoft.SetText(L"Renamed");
  EXPECT_EQ(L"Renamed", u.lstCameraSoft.List(0));
  EXPECT_EQ(L"Renamed", u.lstAllcamera.List(kRowName));
  u.Text1[1].SetText(L"E:\\logs");
  EXPECT_EQ(L"E:\\logs", u.lstAllcamera.List(kRowLogPath));
  u.chkLaunch[4].SetValue(0);  // any launch box rewrites the camera program's flag
  EXPECT_EQ(L"1", u.lstAllcamera.List(kRowLaunch0));
  u.chkDefaultCamera.SetValue(1);
  // Ticking the box makes the selected profile, row 0, the default at once, without a save.
  EXPECT_EQ(0, Settings().CameraIndex);

  u.chkAladin[0].SetValue(1);
  EXPECT_EQ(0, u.chkAladin[1].Value());
  // The two boxes exclude each other but are not a radio pair: clearing one must not tick the
  // other.
  u.chkAladin[0].SetValue(0);
  EXPECT_EQ(0, u.chkAladin[1].Value());

  u.chkRelayPuls[0].SetValue(1);
  // Switching a relay off also clears its pulse flag, in the box and in Settings(). Switching it
  // on again does not bring the flag back.
  u.chkRelayUse[0].SetValue(0);
  EXPECT_EQ(0, u.chkRelayPuls[0].Value());
  EXPECT_EQ(0, Settings().RelaySettings.RelayPuls[0]);
  u.chkRelayUse[0].SetValue(1);
  EXPECT_EQ(0, u.chkRelayPuls[0].Value());
  // A typed 0 is kept as 0; the default of 200 is applied only when the file is loaded.
  u.txtPulsTime[0].SetText(L"0");
  EXPECT_EQ(0, Settings().RelaySettings.PulsTime[0]);

  // Dropped paths go through the box's rule.
  u.DropPath(5, L"D:\\run.2\\images", true);
  // The dot in the folder name run.2 is enough for the last part to be cut, and the result must
  // reach the block as well as the box.
  EXPECT_EQ(L"D:\\run.2", u.Text1[5].Text());
  EXPECT_EQ(L"D:\\run.2", u.lstAllcamera.List(kRowImagePath));
  // This path must exist on the test machine for an icon to be found; the next drop, of a missing
  // file, must clear the icon again.
  u.DropPath(4, L"C:\\windows\\notepad.exe", false);
  EXPECT_TRUE(u.Picture1[4].HasIcon());
  u.DropPath(4, L"C:\\no\\such.exe", true);
  EXPECT_FALSE(u.Picture1[4].HasIcon());

  // Sounds: "参照" twice opens and hides the file list without changing the sound.
  u.List1.SetListIndex(0);
  u.cmdSound[0].Click();
  EXPECT_TRUE(u.File3.Visible());
  u.cmdSound[0].Click();
  EXPECT_FALSE(u.File3.Visible());
  EXPECT_EQ(L"shutter.wav", u.lblSound.Caption());
  // "なし" on the nameless row clears it.
  u.List1.SetListIndex(5);
  u.cmdSound[2].Click();
  // The value and the caption are cleared together, so the label does not go on showing a sound
  // that is no longer set.
  EXPECT_EQ(L"", Settings().SoundFiles[5]);
  EXPECT_EQ(L"", u.lblSound.Caption());
}

// Follows one file through the three ways out of the dialog. OK writes the file, Cancel reloads it
// over the edits, and the close box does neither, so an edit stays in Settings() until the dialog
// is next created.
TEST_F(SettingsDialog, OkSavesCancelReloadsCloseKeepsValuesUntilTheNextLoad) {
  UseFixture(L"settings_full.ini");
  // A pointer, because each way out destroys the dialog and the next Utility() returns a new one.
  frmUtility* u = &Utility();
  u->txtIPP[0].SetText(L"192.0.2.5");
  u->cmdOkCancel[0].Click();
  EXPECT_FALSE(UtilityLoaded());
  EXPECT_EQ(L"192.0.2.5", Value(L"IPpower", L"IPaddress"));
  // OK also closes the relay port.
  EXPECT_NE(std::wstring::npos, relay.verbs.find(L"close;"));
  // The window position is kept in an INI file of its own path, apart from the settings.
  EXPECT_FALSE(GetIniValue(Settings().PositionIniPath, L"frmUtility", L"Left").empty());

  u = &Utility();  // created again, loaded from the file
  EXPECT_EQ(L"192.0.2.5", u->txtIPP[0].Text());
  u->txtIPP[0].SetText(L"0.0.0.0");
  u->txtPulsTime[1].SetText(L"999");
  // The edit reaches Settings() as it is typed, so Cancel has to restore 350 from the file.
  EXPECT_EQ(999, Settings().RelaySettings.PulsTime[1]);
  u->cmdOkCancel[1].Click();
  EXPECT_EQ(350, Settings().RelaySettings.PulsTime[1]);
  EXPECT_EQ(L"192.0.2.5", Value(L"IPpower", L"IPaddress"));

  u = &Utility();
  u->txtPulsTime[1].SetText(L"777");
  SendMessageW(u->Handle(), WM_CLOSE, 0, 0);  // the close box: no save, no reload
  EXPECT_FALSE(UtilityLoaded());
  // The unsaved 777 is still in use although the file holds 350.
  EXPECT_EQ(777, Settings().RelaySettings.PulsTime[1]);
  EXPECT_EQ(L"350", Value(L"RemoteRelay", L"PulsTime1"));
  // Creating the dialog again loads the file, which puts 350 back into both the box and
  // Settings().
  EXPECT_EQ(L" 350", Utility().txtPulsTime[1].Text());
  EXPECT_EQ(350, Settings().RelaySettings.PulsTime[1]);
}

// The port is the exception to OK and Cancel: choosing a row saves it immediately, so Cancel has
// nothing to undo.
TEST_F(SettingsDialog, ChoosingAPortWritesItAtOnceAndClosesTheRelayPort) {
  UseFixture(L"settings_minimal.ini");
  frmUtility& u = Utility();
  ASSERT_GE(u.cmbReleasePort.ListCount(), 2);
  EXPECT_EQ(L"使用しない", u.cmbReleasePort.List(0));
  // Drops the verbs recorded while loading, so the check below sees just the one close caused by
  // the choice.
  relay.verbs.clear();
  u.cmbReleasePort.SetListIndex(1);
  EXPECT_EQ(L"1", Value(L"RemoteRelay", L"ReleasePort"));
  EXPECT_EQ(L"close;", relay.verbs);
  u.btnReleaseOpen.Click();
  EXPECT_TRUE(u.btnRelaySet[0].Enabled());
  u.cmdOkCancel[1].Click();
  EXPECT_EQ(L"1", Value(L"RemoteRelay", L"ReleasePort"));  // Cancel keeps it
}

// The profile editor asks first; the box is answered here through the message-box port.
struct Answers : forms::MessageBoxPort {
  int Show(const forms::MessageRequest& r) override {
    // Records each question with its title, so the test can check wording and order in one
    // comparison.
    asked += r.title + L"|" + r.text + L";";
    return answer;
  }
  // Cancel is the default answer, so the first click must change nothing.
  int answer = IDCANCEL;
  std::wstring asked;
};

TEST_F(SettingsDialog, AddAndDeleteAskFirst) {
  UseFixture(L"settings_three.ini");
  frmUtility& u = Utility();
  Answers answers;
  // Set before the first click; a real message box would wait for a user.
  forms::SetMessageBoxPort(&answers);
  u.cmdUpdate[0].Click();
  EXPECT_EQ(3, u.lstCameraSoft.ListCount());
  answers.answer = IDOK;
  u.cmdUpdate[0].Click();
  EXPECT_EQ(4, u.lstCameraSoft.ListCount());
  // The new profile is appended and selected, at row 3.
  EXPECT_EQ(3, u.lstCameraSoft.ListIndex());
  u.lstCameraSoft.SetListIndex(1);
  u.cmdUpdate[1].Click();
  EXPECT_EQ(L"Cam2", u.lstCameraSoft.List(1));
  // The add question appears twice because the cancelled click is recorded too.
  EXPECT_EQ(L"カメラの新規追加|新規にカメラを追加しますか？;カメラの新規追加|新規にカメラを追加しますか？;"
            L"カメラの削除|Cam1を削除してもよろしいですか？;",
            answers.asked);
  EXPECT_NE(0, GetWindowLongW(u.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);  // back on top
  // The port holds a pointer to a local object, so it is cleared before that object goes out of
  // scope.
  forms::SetMessageBoxPort(nullptr);
}

}  // namespace
}  // namespace kav::settings::testing
