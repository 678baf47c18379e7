/*
 * Creates the session's buttons, lamps and labels inside the frames of the main window, from
 * constant tables of captions and places. A control's position in its table is its array index
 * and, but for btnExp(0), the offset added to its base id, so tables, arrays and ids have to
 * change together. Create attempts each control even after a failure and reports failures as one
 * result at the end.
 */
#include "kavassist/session/session_controls.h"

#include "kavassist/forms/twips.h"
#include "kavassist/plan/control_ids.h"

namespace kav::session {
namespace {

namespace ids = plan::ids;

// Frames of the main window (Frame1 indexes).
constexpr int kAutoFrame = 6, kStepFrame = 13, kProgramFrame = 14, kCommandFrame = 4, kStatusFrame = 5,
              kWatchFrame = 8, kReleaseFrame = 7;

// The row number is the button's index, so reordering the rows would change which button an index
// means; the frame is an index into Frame1.
struct ButtonPlace {
  const wchar_t* caption;
  int frame;
  forms::Place place;
};

// btnExp(0..15) in index order; the hold button (4) has no caption and lies outside the shown part.
constexpr ButtonPlace kSequence[kSequenceButtons] = {
    {L"", kAutoFrame, {120, 270, 1215, 660}},
    {L"Goto", kStepFrame, {1920, 270, 855, 540}},
    {L"露光", kStepFrame, {1920, 855, 855, 540}},
    {L"連続撮影停止", kAutoFrame, {120, 990, 1215, 420}},
    {L"", kWatchFrame, {1800, 600, 600, 300}},
    {L"準備１", kStepFrame, {90, 270, 855, 540}},
    {L"準備２", kStepFrame, {1005, 270, 855, 540}},
    {L"割込１", kStepFrame, {90, 855, 855, 540}},
    {L"割込２", kStepFrame, {1005, 855, 855, 540}},
    {L"割込３", kStepFrame, {90, 1440, 855, 540}},
    {L"割込４", kStepFrame, {1005, 1440, 855, 540}},
    {L"撮影ログ", kProgramFrame, {1155, 300, 975, 780}},
    {L"終了処理", kStepFrame, {1920, 1440, 855, 540}},
    {L"望遠鏡", kProgramFrame, {105, 300, 975, 780}},
    {L"カメラ", kProgramFrame, {105, 1140, 975, 780}},
    {L"Aladin", kProgramFrame, {1155, 1140, 975, 780}},
};

// A caption too many for the count fails to compile, but one too few leaves a null pointer at the
// end of the table.
constexpr const wchar_t* kCommand1Captions[kCommand1Buttons] = {
    L"KAVスタート",   L"KAV終了",         L"KAV非常停止ON",     L"KAV非常停止OFF",   L"KAV終了動作の中止",
    L"KAV導入の中止", L"KAVドーム連動ON", L"KAVドーム連動OFF", L"KAVフォーカス",     L"KAVステータス要求",
    L"KAVホームポジション", L"KAVシャットダウン", L"KAV星図シャットダウン", L"現在の座標を得る",
};
constexpr const wchar_t* kCommand2Captions[kCommand2Buttons] = {
    L"RERarudUの起動", L"CCD制御ソフトの起動", L"RERarudUの単独起動", L"DomeOpen", L"DomeClose"};
constexpr const wchar_t* kLampCaptions[kStatusLamps] = {
    L"Power SW", L"終了シーケンス中", L"EMG SW", L"雨を検出", L"停電を検出", L"望遠鏡終了が完了",
    L"ドームスリットCLOSE", L"エンコーダ HOT", L"ドーム回転中"};

// The controller frame's buttons in a grid of three columns.
forms::Place CommandPlace(int n) { return {60 + (n % 3) * 1360, 240 + (n / 3) * 250, 1300, 240}; }

}  // namespace

bool SessionControls::Create(const MainWindowParts& w) {
  bool ok = true;
  for (int i = 0; i < kSequenceButtons; ++i) {
    const ButtonPlace& b = kSequence[i];
    // Add stands left of && so that it runs even when ok is already false. Button 0 has an id of
    // its own, apart from the run kBtnExp + i.
    ok = btnExp.Add(w.Frame1[b.frame].Handle(), b.caption, b.place, i == 0 ? ids::kBtnExp0 : ids::kBtnExp + i) && ok;
  }
  HWND watch = w.Frame1[kWatchFrame].Handle();
  ok = btnPause.Create(watch, L"Pause", {2500, 600, 900, 300}, ids::kBtnPause) && ok;
  ok = ImagePollingLamp.Create(w.Frame11->Handle(), L"", {6600, 90, 100, 180}, ids::kImagePollingLamp) && ok;
  ImagePollingLamp.SetColors(RGB(255, 0, 0), RGB(255, 0, 0));
  ImagePollingLamp.SetVisible(false);
  HWND commands = w.Frame1[kCommandFrame].Handle();
  for (int i = 0; i < kCommand1Buttons; ++i) {
    ok = Command1[i].Create(commands, kCommand1Captions[i], CommandPlace(i), ids::kCommand1 + i) && ok;
  }
  for (int i = 0; i < kCommand2Buttons; ++i) {
    // These carry on the grid after the buttons of Command1: the first has n = 14, so column 2 and
    // row 4, at 2780, 1240.
    ok = Command2[i].Create(commands, kCommand2Captions[i], CommandPlace(kCommand1Buttons + i), ids::kCommand2 + i) && ok;
  }
  HWND status = w.Frame1[kStatusFrame].Handle();
  for (int i = 0; i < kStatusLamps; ++i) {
    ok = lblStatus[i].Create(status, kLampCaptions[i], {60 + (i % 3) * 1360, 270 + (i / 3) * 360, 1300, 300},
                             ids::kLblStatus + i, SS_CENTER) && ok;
  }
  ok = lblKAVstatus.Create(status, L"0000000000", {60, 1400, 2000, 300}, ids::kLblKAVstatus) && ok;
  HWND release = w.Frame1[kReleaseFrame].Handle();
  ok = btnRelease[0].Create(release, L"ReleaseON", {120, 270, 1300, 360}, ids::kBtnRelease) && ok;
  ok = btnRelease[1].Create(release, L"ReleaseOFF", {1500, 270, 1300, 360}, ids::kBtnRelease + 1) && ok;
  // Two neighbours share an outlet: i = 5 gives 5 / 2 + 1 = 3 and is odd, so ACpower3OFF, in
  // column 1 of row 1 at 1140, 1220.
  for (int i = 0; i < 8; ++i) {
    const std::wstring caption = L"ACpower" + std::to_wstring(i / 2 + 1) + (i % 2 == 0 ? L"ON" : L"OFF");
    ok = btnPowerSUB[i].Create(release, caption, {120 + (i % 4) * 1020, 800 + (i / 4) * 420, 980, 360},
                               ids::kBtnPowerSUB + i) && ok;
  }
  // The progress bar sits on the message bar's right half.
  const forms::Twips& t = forms::Twips::Screen();
  // The bar is a bare window handle, so its twips are turned into pixels here; the move has no
  // part in ok.
  MoveWindow(w.ProgressBar1, t.X(6720), t.Y(400), t.X(3800), t.Y(220), FALSE);
  return ok;
}

}  // namespace kav::session
