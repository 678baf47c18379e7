// Loading and saving the settings file through the dialog's controls.
#include <regex>

#include "kavassist/settings_log/password.h"
#include "kavassist/settings_log/settings_test_support.h"

namespace kav::settings::testing {
namespace {

using SettingsFile = SettingsFixture;

// The saved file with the random password blobs and the temporary folder masked.
std::string Masked(const std::string& bytes) {
  // The pattern takes the prefix and the characters after it that can belong to a blob, so the
  // match ends at the line break and the rest of the file is still compared byte for byte.
  const std::string blobs =
      std::regex_replace(bytes, std::regex("KAVDPAPI1:[A-Za-z0-9+/=]+"), "KAVDPAPI1:*");
  // Stopping before the carriage return keeps the line end in the text, so a changed line ending
  // would still show as a difference.
  return std::regex_replace(blobs, std::regex("AppPath=[^\r]*"), "AppPath=<program folder>");
}

// The profile functions drop the leading blank of the number form when they write (so
// PulsTime0 " 200" is stored as 200); readers take the leading number either way.
TEST_F(SettingsFile, LoadThenSaveGivesTheExpectedBytes) {
  // The fixture is copied before the first Utility() call because the loaded values are expected
  // to be there as soon as that call returns.
  UseFixture(L"settings_full.ini");
  frmUtility& store = Utility();
  store.IniWrite();
  const std::string saved = IniBytes();
  EXPECT_EQ(Bytes(ExeFolder() / L"fixtures" / L"settings_full.expected.ini"), Masked(saved));
  // The plain passwords were stored protected and are nowhere in clear.
  EXPECT_EQ(std::string::npos, saved.find("secret99"));
  // The search runs on the unmasked bytes, since masking could hide a password that leaked into a
  // masked value.
  EXPECT_EQ(std::string::npos, saved.find("mailpass77"));
  std::wstring plain;
  // The state is checked as well as the text, so a password that was merely copied to the file in
  // clear does not pass.
  EXPECT_EQ(StoredPassword::kProtected, RevealPassword(Value(L"IPpower", L"PassWord"), &plain));
  EXPECT_EQ(L"secret99", plain);
  EXPECT_EQ(L"secret99", store.txtIPP[2].Text());
  EXPECT_EQ(L"mailpass77", store.TxtMail[2].Text());
}

TEST_F(SettingsFile, LoadFillsControlsAndModuleValues) {
  UseFixture(L"settings_full.ini");
  frmUtility& u = Utility();
  const SettingsValues& s = Settings();
  EXPECT_EQ(1, s.CameraIndex);
  EXPECT_EQ(1, u.lstCameraSoft.ListIndex());
  // One stored index has to reach three places: the module value, the dialog's list and the main
  // window's list.
  EXPECT_EQ(1, main.camera.ListIndex());
  EXPECT_EQ(0.0f, s.ExposureStartDelay);
  EXPECT_EQ(1, s.LogAtExposureEnd);
  EXPECT_TRUE(u.optLogTiming.Value(1));
  EXPECT_TRUE(u.optExpTime.Value(1));
  EXPECT_EQ(2, s.ImageFileNameMode);
  EXPECT_EQ(L"Ha,OIII", u.txtFilter[0].Text());  // the current profile's lists
  EXPECT_EQ(L"D:\\run.2\\images", u.Text1[5].Text());
  EXPECT_EQ(L"-10", u.txtTemp[0].Text());
  EXPECT_EQ(200, s.RelaySettings.PulsTime[0]);  // 0 loads as 200
  EXPECT_EQ(L" 200", u.txtPulsTime[0].Text());
  EXPECT_EQ(350, s.RelaySettings.PulsTime[1]);
  EXPECT_EQ(0, s.RelaySettings.PulsTime[2]);  // the delay keeps its 0
  EXPECT_EQ(1, s.RelaySettings.RelayUse[0]);
  EXPECT_EQ(1, s.RelaySettings.RelayPuls[1]);
  EXPECT_TRUE(main.aladinEnd);
  // FakeMainWindow starts with both marks true, so a false here proves that loading really called
  // SetAladinMarks.
  EXPECT_FALSE(main.aladinStart);
  EXPECT_EQ(1, u.chkAladin[1].Value());
  // The profile functions convert a file without a Unicode mark through the system's ANSI code
  // page, so the Japanese name can only be compared as written where that page is 932.
  if (GetACP() == 932) {
    EXPECT_EQ(L"望遠鏡", u.txtIPpower[0].Text());
  }
  // This holds under any code page, because the box and the outlet caption come from the same
  // loaded text.
  EXPECT_EQ(u.txtIPpower[0].Text(), main.outlets[0]);
  EXPECT_EQ(3, u.cmbFocus.ListIndex());
  EXPECT_EQ(L"3 番目", u.cmbFocus.List(3));
  EXPECT_EQ(L"done.mp3", s.SoundFiles[3]);
  EXPECT_EQ(L"shutter.wav", u.lblSound.Caption());
  EXPECT_EQ(L"C:\\Star\\chart.exe", u.Text1[3].Text());  // the never-shown star-chart box
  EXPECT_EQ(1, u.chkLaunch[3].Value());
  // A file with only valid values must load without a single notice.
  EXPECT_TRUE(u.Notices().empty());
}

TEST_F(SettingsFile, ASingleProfileFileLoadsTheDefaults) {
  UseFixture(L"settings_minimal.ini");
  // The folder has to exist before Utility() loads the dialog, because the pointer file checked at
  // the end is written only into an existing folder.
  fs::create_directories(folder_ / L"Trova");
  frmUtility& u = Utility();
  const SettingsValues& s = Settings();
  EXPECT_EQ(0, s.CameraIndex);
  EXPECT_EQ(L"", u.Text1[4].Text());
  EXPECT_EQ(0, u.chkLaunch[4].Value());
  EXPECT_EQ(0.0f, s.ExposureStartDelay);
  EXPECT_TRUE(u.optExpTime.Value(0));
  EXPECT_TRUE(u.optLogTiming.Value(0));
  EXPECT_EQ(0, s.LogAtExposureEnd);
  EXPECT_EQ(0, s.ImageFileNameMode);
  EXPECT_EQ(0, u.cmbReleasePort.ListIndex());
  // Both pulse widths default to 200, while the delay between the relays, element 2, defaults to
  // 0.
  EXPECT_EQ(L" 200", u.txtPulsTime[0].Text());
  EXPECT_EQ(L" 200", u.txtPulsTime[1].Text());
  EXPECT_EQ(L" 0", u.txtPulsTime[2].Text());
  EXPECT_EQ(0, u.chkAladin[0].Value() + u.chkAladin[1].Value());
  EXPECT_EQ(L"0 番目", u.cmbFocus.List(u.cmbFocus.ListIndex()));
  for (const std::wstring& sound : s.SoundFiles) EXPECT_EQ(L"", sound);
  wchar_t pointer[MAX_PATH] = {};
  // The default is empty, so a missing file or key leaves an empty pointer and the comparison
  // below fails.
  GetPrivateProfileStringW(L"AppPath", L"AppPath", L"", pointer, MAX_PATH,
                           (folder_ / L"Trova" / L"KAVtrova.ini").c_str());
  EXPECT_EQ(folder_.wstring(), pointer);
}

TEST_F(SettingsFile, ThePointerFileIsWrittenOnlyWhenTheTrovaFolderExists) {
  UseFixture(L"settings_minimal.ini");
  Utility();
  // Loading must not create the folder itself just to have a place for the pointer file.
  EXPECT_FALSE(fs::exists(folder_ / L"Trova"));
}

TEST_F(SettingsFile, WrongValuesLoadASafeValueAndSaySoInOneLine) {
  UseFixture(L"settings_wrong.ini");
  frmUtility& u = Utility();
  // Type=7 names no profile in the fixture, so the index falls back to 0 in the module value and
  // in the list alike.
  EXPECT_EQ(0, Settings().CameraIndex);
  EXPECT_EQ(0, u.lstCameraSoft.ListIndex());
  EXPECT_EQ(0, Settings().ImageFileNameMode);
  EXPECT_TRUE(u.optImageFileName.Value(0));
  // Unlike the camera and the file name mode, a wrong focus number selects nothing instead of
  // falling back to row 0.
  EXPECT_EQ(-1, u.cmbFocus.ListIndex());
  // ASSERT ends the test here on a wrong count, so the indexing below cannot run past the end. The
  // notices are expected in the order camera, file name, focus.
  ASSERT_EQ(3u, u.Notices().size());
  EXPECT_EQ(L"設定ファイルの [Camera] Type=7 に該当するカメラ設定がありません。CCD-0 を使用します。", u.Notices()[0]);
  EXPECT_NE(std::wstring::npos, u.Notices()[1].find(L"[Camera] ImageFileName=5"));
  EXPECT_NE(std::wstring::npos, u.Notices()[2].find(L"[Focus] Focus=12"));
  EXPECT_NE(std::wstring::npos, u.lblNotice.Caption().find(L"Type=7"));
}

TEST_F(SettingsFile, AnUnreadablePasswordLoadsEmptyAndIsSaidOnce) {
  UseFixture(L"settings_minimal.ini");
  // The prefix makes the value count as protected, but what follows was not produced by protecting
  // a password, so it cannot be revealed.
  WritePrivateProfileStringW(L"Mail", L"Password", (std::wstring(kProtectedPrefix) + L"AQIDBAUGBwg=").c_str(),
                             IniPath().c_str());
  frmUtility& u = Utility();
  EXPECT_EQ(L"", u.TxtMail[2].Text());
  ASSERT_EQ(1u, u.Notices().size());
  EXPECT_NE(std::wstring::npos, u.Notices()[0].find(L"[Mail] Password"));
}

TEST_F(SettingsFile, TypeInEitherFormAndLogTimingLoadAlike) {
  struct Case {
    const wchar_t *type, *logTiming;
    // Type " 1" and "1" both give index 1, and "1.5" rounds to 2 instead of being cut to 1.
    // LogTiming "-1" loads as 1, and an empty value as 0.
    int index, atEnd;
  } cases[] = {{L" 1", L"1", 1, 1}, {L"1", L"0", 1, 0}, {L"0", L"", 0, 0}, {L"1.5", L"-1", 2, 1}};
  for (const Case& c : cases) {
    UseFixture(L"settings_three.ini");
    WritePrivateProfileStringW(L"Camera", L"Type", c.type, IniPath().c_str());
    WritePrivateProfileStringW(L"Camera", L"LogTiming", c.logTiming, IniPath().c_str());
    // The values were changed directly in the file, so an explicit read makes the controls and
    // module values follow it.
    Utility().IniRead();
    EXPECT_EQ(c.index, Settings().CameraIndex) << c.type;
    EXPECT_EQ(c.atEnd, Settings().LogAtExposureEnd) << c.logTiming;
    // Ending this case's dialog keeps its control values from carrying over into the next case.
    Utility().Unload();
  }
}

TEST_F(SettingsFile, TheReleasePortSelectsThePortOfThatNumberOnly) {
  UseFixture(L"settings_minimal.ini");
  frmUtility& u = Utility();
  // A fixed set of rows replaces whatever loading put there. COM3 and COM31 share their first
  // digits, so a match on part of the name would pick the wrong row.
  u.cmbReleasePort.Clear();
  for (const wchar_t* row : {L"使用しない", L"COM3", L"COM31"}) u.cmbReleasePort.AddItem(row);
  struct Case {
    const wchar_t* stored;
    int row;
    const wchar_t* saved;
  } cases[] = {{L"3", 1, L"3"}, {L" 31", 2, L"31"}, {L"0", 0, L"0"}, {L"4", -1, L"0"}};
  for (const Case& c : cases) {
    // Clearing the selection first means that a row found afterwards was chosen by this read and
    // not left over from the case before.
    u.cmbReleasePort.SetListIndex(-1);
    WritePrivateProfileStringW(L"RemoteRelay", L"ReleasePort", c.stored, IniPath().c_str());
    u.IniRead();
    EXPECT_EQ(c.row, u.cmbReleasePort.ListIndex()) << c.stored;
    u.IniWrite();
    EXPECT_EQ(c.saved, Value(L"RemoteRelay", L"ReleasePort")) << c.stored;
  }
}

}  // namespace
}  // namespace kav::settings::testing
