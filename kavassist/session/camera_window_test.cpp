// The direct camera window against the camera object double on the test clock: the profile
// that shows or closes it, the connection and its cooling ramp, one exposure and its image,
// the failures (no link, no image, an unload in the middle of the wait, a reading of 999), and
// the warm-up that ends with outlet 2 off and the Trova program started.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "kavassist/doubles/camera_double.h"
#include "kavassist/forms/twips.h"
#include "kavassist/session/camera_host.h"
#include "kavassist/session/camera_texts.h"
#include "kavassist/session/camera_window.h"
#include "kavassist/session/device_test_support.h"

namespace kav::session::testing {
namespace {

TEST(CameraTexts, ConditionLinesRampsNamesAndCountdowns) {
  // The rows cover a one-based filter, DF both as 0 and as a real value, an exposure too long for
  // 16 bits, and a line without EX, which gives 0 seconds.
  struct Line {
    const wchar_t* text;
    int filter, binning, kind, seconds;
  } lines[] = {
      {L"FL=01,BN=1,DF=0,FF=0,EX=00:01:30,IT=01/000,IN=0000", 1, 1, -1, 90},
      {L"FL=03,BN=0,DF=1,FF=2,EX=01:00:05,IT=01/000,IN=0000", 3, 0, 1, 3605},
      {L"FL=00,BN=2,DF=2,FF=0,EX=10:00:00,IT=01/000,IN=0000", 0, 2, 2, 36000},  // past 16 bits
      {L"FL=00,BN=0,DF=0", 0, 0, -1, 0},
  };
  for (const Line& l : lines) {
    const ExposureOrder o = ExposureOrderOf(l.text);
    EXPECT_EQ(l.filter, o.filter) << l.text;
    EXPECT_EQ(l.binning, o.binning) << l.text;
    EXPECT_EQ(l.kind, o.frameKind) << l.text;
    EXPECT_EQ(l.seconds, o.seconds) << l.text;
  }
  // The last row ends the ramp: -9.9 less 0.28 would pass -10, so the target is returned. Speeds
  // of 0 and below also give the target, but do not report the ramp as over.
  struct Ramp {
    float current, target, speed, expected;
    bool over;
  } ramps[] = {{15, -10, 3, 15 - 10.0f / 36, false}, {15, -10, 0, -10, false}, {15, -10, -1, -10, false},
               {-9.9f, -10, 3, -10, true}};
  for (const Ramp& r : ramps) {
    bool over = false;
    EXPECT_NEAR(r.expected, RampSetPoint(r.current, r.target, r.speed, &over), 1e-4) << r.current << " " << r.speed;
    EXPECT_EQ(r.over, over) << r.current << " " << r.speed;
  }
  // Holds where the ANSI code page gives kana and kanji two bytes. The ASCII brackets and spaces
  // around them stay.
  EXPECT_EQ(L"M31 ()", ZenkakuDel(L"M31 (アンドロメダ銀河)"));
  EXPECT_EQ(L"NGC 7000 ", ZenkakuDel(L"NGC 7000 北アメリカ星雲"));
  const double date = forms::ToOleDate(2025, 1, 5, 21, 3, 9);
  EXPECT_EQ(L"C:\\img\\IMG_2025_01_05 21_03_09.fit", CameraImagePath(L"C:\\img", date));
  EXPECT_EQ(L"ExpStart 20250105210309@", ExposureStartNotice(date));
  // 99999999 minutes are 5999999940 seconds, past the 32-bit range, so the result stops at the
  // largest value; negative and empty input give 0.
  struct Minutes {
    const wchar_t* text;
    int32_t seconds;
  } minutes[] = {{L"30", 1800}, {L"600", 36000}, {L"0.5", 30}, {L"", 0}, {L"-5", 0}, {L"99999999", INT32_MAX}};
  for (const Minutes& m : minutes) EXPECT_EQ(m.seconds, WarmUpSecondsOf(m.text)) << m.text;
}

// Joins the real camera window to the main window of the device fixture and replaces only the
// camera object. The double logs each call, so the tests can compare exact sequences, and the
// waits run on the test clock.
class CameraTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    profiles.Connect(window.get(), &camera);
    window->directCamera = &camera;
    host = std::make_unique<SessionCameraHost>(*window->Night);
    camera.SetHost(host.get());
    // The maker runs at the first use of the camera object, so a test can still change the
    // switches before it presses a button.
    SetCameraMakerForTest([this] { return doubles::MakeCameraDouble(switches, &calls); });
    Profile(L"0", L"3", L"0");
  }
  void TearDown() override {
    // The camera window goes first, while the main window and the session that its host refers to
    // still exist.
    camera.Unload();
    SetCameraMakerForTest(nullptr);
    DeviceTest::TearDown();
  }
  // Profile 0 with its cooling values; profile 1 drives step macros.
  void Profile(const std::wstring& type, const std::wstring& speed, const std::wstring& startLimit) {
    const std::wstring f = folder.wstring();
    forms::WriteAnsiLines(f + L"\\KAVassist.ini",
                          {L"[Camera]", L"Type=" + type, L"[CCD-0]", L"ImagePath=" + f + L"\\images",
                           L"LogPath=" + f + L"\\log", L"SetPoint=-10.0", L"SetSpeed=" + speed,
                           L"StartLimit=" + startLimit, L"Binning=1x1,2x2", L"[CCD-1]", L"Name=macros",
                           L"Macro=" + f + L"\\step.txt", L"ImagePath=" + f + L"\\images"});
    // Kept in step with the Type in the file, since the program compares against the value in
    // memory.
    settings::Settings().CameraIndex = static_cast<int16_t>(std::stoi(type));
  }
  // The calls logged since the last look, without their times, joined by " | ".
  std::wstring Calls() {
    std::wstring all;
    // A log entry is a time, a tab and the call; cutting after the tab keeps the expected texts
    // independent of the clock.
    for (const std::wstring& c : calls) all += (all.empty() ? L"" : L" | ") + c.substr(c.find(L'\t') + 1);
    calls.clear();
    return all;
  }
  std::wstring Temperatures() {
    return camera.lblTemp[0].Caption() + L" " + camera.lblTemp[1].Caption() + L" " + camera.lblTemp[2].Caption();
  }
  // Provides what the Exposure button takes from the main window: a selected condition row and a
  // target name.
  void ConditionRow(const std::wstring& line, const std::wstring& target) {
    window->AutoCCDlist.Clear();
    window->AutoCCDlist.AddItem(line);
    window->AutoCCDlist.SetListIndex(0);
    window->lblTargetName.SetCaption(target);
  }
  bool Shown() const { return IsWindowVisible(camera.Handle()) != FALSE; }

  doubles::CameraSwitches switches;
  // Declared before the camera window and so destroyed after it, because the double holds on to
  // this list for its log.
  std::vector<std::wstring> calls;
  CameraProfiles profiles;
  CameraWindow camera;
  std::unique_ptr<SessionCameraHost> host;
};

TEST_F(CameraTest, ProfileZeroShowsTheWindowAndAnyOtherClosesIt) {
  profiles.SetCameraType();
  ASSERT_TRUE(camera.Loaded());
  EXPECT_TRUE(Shown());
  const HWND first = camera.Handle();
  profiles.SetCameraType();
  // The same handle shows that applying profile 0 again reuses the loaded window.
  EXPECT_EQ(first, camera.Handle());
  // Sent directly, without "Unload me", so the unload flag is still false and the query refuses.
  SendMessageW(camera.Handle(), WM_CLOSE, 0, 0);  // the close box refuses
  EXPECT_TRUE(camera.Loaded());
  RECT r;
  GetWindowRect(camera.Handle(), &r);
  const forms::Twips& t = forms::Twips::Screen();
  EXPECT_EQ(t.X(4170), r.right - r.left);
  EXPECT_EQ(t.Y(1230), r.bottom - r.top);
  Profile(L"1", L"3", L"0");
  profiles.SetCameraType();
  EXPECT_FALSE(camera.Loaded());
  EXPECT_EQ(L"", Calls());  // the object is made on first use only
}

// The main window's hidden camera button loads the window without showing it.
TEST_F(CameraTest, TheHiddenCameraButtonLoadsTheWindowHidden) {
  ASSERT_FALSE(camera.Loaded());
  window->Command3.Click();
  // Loaded but not visible, as LoadHidden stops after Load and leaves out Show.
  EXPECT_TRUE(camera.Loaded());
  EXPECT_FALSE(Shown());
}

TEST_F(CameraTest, ConnectCoolsAlongTheRampToTheTarget) {
  profiles.SetCameraType();
  camera.btnConnect.Click();
  // The set point is 15 less 10 / 36, which is 14.72. The reading comes before it because the ramp
  // starts from the measured temperature.
  EXPECT_EQ(L"put 10 True | get 20 15.00 | put 3 True | put 2 14.72", Calls());
  EXPECT_EQ(L"14.7 15.0 -10.0", Temperatures());
  EXPECT_EQ(RGB(0xFF, 0xC0, 0x80), camera.Picture1[0].BackColor());
  // 25 degrees at 10 degrees in 3 minutes take at least 7.5 minutes, so half an hour leaves ample
  // room for the ramp to end.
  time.AdvanceSeconds(30 * 60);
  // The speed drops to 0 only when the ramp reports its end, which makes it a sign that the tick
  // saw that.
  EXPECT_EQ(0.0f, camera.CoolingSpeed);
  EXPECT_EQ(L"-10.0 -10.0 -10.0", Temperatures());
  EXPECT_EQ(RGB(0xC0, 0xC0, 0xFF), camera.Picture1[1].BackColor());
  const std::wstring last = calls.back();
  EXPECT_EQ(L"put 2 -10.00", last.substr(last.find(L'\t') + 1));

  // The settings are read again at each connection, so the new speed of 0 sends the target as the
  // very first set point.
  camera.Unload();
  Profile(L"0", L"0", L"0");
  calls.clear();
  camera.ShowWindow();
  camera.btnConnect.Click();
  EXPECT_EQ(L"put 10 True | get 20 15.00 | put 3 True | put 2 -10.00", Calls());
}

// StartLimit 1: the first slew of the night waits until the camera is at its target.
TEST_F(CameraTest, TheFirstSlewWaitsForTheCooling) {
  Profile(L"0", L"3", L"1");
  // At 5 degrees a minute the way from 15 to -10 takes at least 5 minutes, long enough to observe
  // the waiting.
  switches.degreesPerMinute = 5;
  profiles.SetCameraType();
  EXPECT_FALSE(Session().CoolingComplete);
  LoadPlan(L"night.txt");
  Digits(0, 0, 0, 0, 0, 1);  // the slew after a minute's countdown
  window->optTimerSelect.Select(1);
  Press(kAuto);
  Notice(L"PreProc1@");
  Notice(L"PreProc2@");
  // Just past the one-minute countdown: the slew is due, and only the cooling flag holds it back.
  time.AdvanceSeconds(65);
  EXPECT_EQ(L"*冷却完了まで待機中*", window->lblmessage3.Caption());
  EXPECT_EQ(std::wstring::npos, Sent().find(L"150,"));
  camera.btnConnect.Click();
  // After one more minute the camera is still far above -10, so with StartLimit 1 the cooling
  // ticks must leave the flag alone.
  time.AdvanceSeconds(60);
  EXPECT_FALSE(Session().CoolingComplete);
  EXPECT_EQ(std::wstring::npos, Sent().find(L"150,"));
  time.AdvanceSeconds(30 * 60);
  EXPECT_TRUE(Session().CoolingComplete);
  EXPECT_LE(camera.CurrentTemperature, -10.0f);
  // The slew command for the target goes out only now, after the flag was set.
  EXPECT_NE(std::wstring::npos, Sent().find(L"2:150,0,0,05:35:17-05:23:28,M42"));
}

TEST_F(CameraTest, OneExposureIsAnnouncedTakenAndSaved) {
  profiles.SetCameraType();
  LoadPlan(L"night.txt");
  ConditionRow(L"FL=01,BN=1,DF=0,FF=0,EX=00:01:30,IT=01/000,IN=0000", L"M31 (アンドロメダ銀河)");
  seq().ExposureSeconds = 90;  // as the night's exposure step sets it
  const fs::path imageFile = folder / L"images" / L"IMG_2025_01_15 20_00_00.fit";
  const std::wstring image = imageFile.wstring();
  camera.btnExposure.Click();
  std::wstring got = Calls();
  const size_t polls = got.find(L" | get 19 False");
  // BN=1 goes to both binning axes, and DF=0 arrives as frame kind -1. The exposure call lists
  // seconds, kind and filter in that order.
  EXPECT_EQ(L"put 10 True | get 10 True | put 4 1 | put 5 1 | call 40 90.00,-1,1", got.substr(0, polls));
  // From the first successful poll on, the keyword must come before the save, and the target name
  // has lost its two-byte characters.
  EXPECT_EQ(L"get 19 True | call 47 OBJECT,M31 () | call 39 " + image + L" True", got.substr(got.find(L"get 19 True")));
  // The click returns only after the exposure, because the polling waits move the test clock
  // along.
  EXPECT_NEAR(90.0, (time.Now() - kEvening) * 86400.0, 1.0);
  // The notice started the sequencer's pending log line; its image polling takes the saved file.
  EXPECT_NE(std::wstring::npos, log.pending.find(L",--------,"));
  time.AdvanceSeconds(2);
  ASSERT_EQ(1u, log.written.size());
  EXPECT_NE(std::wstring::npos, log.written[0].find(L",IMG_2025_01_15 20_00_00.fit,"));
  EXPECT_EQ(0u, boxes.shown.size());
  std::ifstream file(imageFile, std::ios::binary);
  const std::string fits((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // FITS files are made of 2880-byte blocks, so this is two of them.
  EXPECT_EQ(5760u, fits.size());
  EXPECT_EQ(0u, fits.find("SIMPLE  =                    T"));
  // FITS pads a short string value to eight characters, hence the two spaces after the name.
  EXPECT_NE(std::string::npos, fits.find("OBJECT  = 'M31 ()  '"));

  window->AutoCCDlist.Clear();  // no row: nothing happens
  camera.btnExposure.Click();
  EXPECT_EQ(L"", Calls());
}

TEST_F(CameraTest, FailuresEndTheExposureWithoutASave) {
  profiles.SetCameraType();
  ConditionRow(L"FL=00,BN=0,DF=1,FF=0,EX=00:00:10,IT=01/000,IN=0000", L"M42");
  switches.linkFails = true;
  camera.btnExposure.Click();
  EXPECT_EQ((std::vector<std::wstring>{L"KAV assist|Failed to start camera."}), boxes.shown);
  // The failed link must end the attempt before the exposure call.
  EXPECT_EQ(std::wstring::npos, Calls().find(L"call 40"));

  // Unloading releases the camera object, so the next use makes a new one with the changed
  // switches.
  camera.Unload();
  switches.linkFails = false;
  switches.neverReady = true;
  camera.ShowWindow();
  const double start = time.Now();
  EXPECT_FALSE(camera.ExpScript(L"M42", 10, 0, 0, 1, folder.wstring()));
  EXPECT_NEAR(40.0, (time.Now() - start) * 86400.0, 1.0);  // twice the exposure and 20 s
  EXPECT_EQ(std::wstring::npos, Calls().find(L"call 39"));
  EXPECT_NE(std::wstring::npos, StatusLines().find(L"カメラの画像が時間内にできませんでした"));

  // "Unload me" pressed during the wait: the wait ends without another call on the object.
  forms::Timer press;
  press.onTimer = [&] {
    // Switched off inside its own handler so that the button is pressed only once.
    press.SetEnabled(false);
    camera.btnUnload.Click();
  };
  // Falls well inside the 60 s exposure, whose own time limit would be 140 s.
  press.SetInterval(5000);
  press.SetEnabled(true);
  calls.clear();
  const double second = time.Now();
  EXPECT_FALSE(camera.ExpScript(L"M42", 60, 0, 0, 1, folder.wstring()));
  EXPECT_FALSE(camera.Loaded());
  const std::wstring last = calls.back();
  // The last call is an unsuccessful poll: after the unload neither another poll nor a save may
  // follow.
  EXPECT_EQ(L"get 19 False", last.substr(last.find(L'\t') + 1));
  EXPECT_NEAR(5.0, (time.Now() - second) * 86400.0, 1.0);
}

// "Unload me" during Connect's first wait: Connect ends there and starts no cooling.
TEST_F(CameraTest, AnUnloadDuringConnectEndsIt) {
  profiles.SetCameraType();
  forms::Timer press;
  press.onTimer = [&] {
    press.SetEnabled(false);
    camera.btnUnload.Click();
  };
  // One second lies inside Connect's first wait of two, before the temperature is read.
  press.SetInterval(1000);
  press.SetEnabled(true);
  camera.btnConnect.Click();
  EXPECT_FALSE(camera.Loaded());
  EXPECT_FALSE(camera.CalmTimer.Enabled());
  // Leaves time for several 5 s cooling ticks; the log must still hold only the link call.
  time.AdvanceSeconds(60);
  EXPECT_EQ(L"put 10 True", Calls());
}

TEST_F(CameraTest, AReadingOf999HidesTheWindow) {
  // 999 lies above the 100 degrees that the display accepts, so the form hides but stays loaded.
  switches.temperature999 = true;
  profiles.SetCameraType();
  camera.btnConnect.Click();
  EXPECT_TRUE(camera.Loaded());
  EXPECT_FALSE(Shown());
}

TEST_F(CameraTest, TheWarmUpEndsWithOutletTwoOffAndTheTrovaProgram) {
  doubles::OutletBoxDouble box("s3cret");
  PointOutletsAt(Wide(box.Address()));
  // One minute in the settings box becomes the 60 seconds checked below.
  Store().txtTemp[2].SetText(L"1");
  fs::create_directories(folder / L"Trova");
  const std::wstring quellor = (folder / L"Trova" / L"Quellor.exe").wstring();
  // An empty file is enough, as the window only checks that it exists and the test launcher
  // records the start.
  forms::WriteAnsiLines(quellor, {L""});
  profiles.SetCameraType();
  camera.btnConnect.Click();
  Calls();
  camera.btnWarmUp.Click();
  EXPECT_EQ(L"put 10 False | put 3 False", Calls());
  EXPECT_EQ(60, camera.WarmUpSeconds);
  EXPECT_TRUE(GetWindowLongW(camera.ProgressBar1, GWL_STYLE) & WS_VISIBLE);
  // One tick short of the end, so the program must not have been started yet.
  time.AdvanceSeconds(59);
  EXPECT_EQ(L"----", camera.lblTemp[0].Caption());
  EXPECT_EQ(L"----", camera.lblTemp[2].Caption());
  EXPECT_EQ(RGB(0x40, 0x40, 0x40), camera.Picture1[2].BackColor());
  EXPECT_TRUE(launcher.started.empty());
  // Covers the 60th tick and the one-second wait that follows it before the outlet and the
  // program.
  time.AdvanceSeconds(3);
  ASSERT_TRUE(Settle());
  EXPECT_EQ((std::vector<std::wstring>{L"\"" + quellor + L"\""}), launcher.started);
  EXPECT_EQ((std::vector<std::string>{"/Set.cmd?user=admin+pass=(right)+cmd=setpower+p62=0"}), box.Logged());
  EXPECT_TRUE(camera.Loaded());
  EXPECT_FALSE(Shown());
  const size_t n = calls.size();
  time.AdvanceSeconds(60);  // both timers are off
  EXPECT_EQ(n, calls.size());

  // Without the program: a status line, and the window is hidden all the same. A warm-up past
  // the 16-bit range counts down whole.
  fs::remove(quellor);
  launcher.started.clear();
  // The hidden form is still loaded, so this shows the same window again.
  camera.ShowWindow();
  Store().txtTemp[2].SetText(L"600");
  camera.btnWarmUp.Click();
  EXPECT_EQ(36000, camera.WarmUpSeconds);
  // With FALSE, PBM_GETRANGE returns the upper limit.
  EXPECT_EQ(36000, SendMessageW(camera.ProgressBar1, PBM_GETRANGE, FALSE, 0));
  // 36000 ticks of one second and the wait of one second at the end.
  time.AdvanceSeconds(36001);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(launcher.started.empty());
  EXPECT_NE(std::wstring::npos, StatusLines().find(L"Quellor.exe がありません"));
  EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace kav::session::testing
