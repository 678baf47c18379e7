// The settings dialog's windows: four pages of frames, and the controls outside the visible
// area (the profile blocks, the sound file list, the star-chart frame).
#include "kavassist/settings_log/frm_utility.h"
#include "kavassist/settings_log/utility_ids.h"
#include "kavassist/settings_log/utility_texts.h"

namespace kav::settings {
namespace {

// The two columns leave a gap of 60: the left one runs from 60 to 3660, and the right one starts
// at 3720.
constexpr int kColumnWidth = 3600;  // the camera page's columns
constexpr int kLeftColumn = 60;
constexpr int kRightColumn = 3720;
constexpr int kGeneralLeftWidth = 3900;  // the general page's long captions need a wider left column
// The left column ends at 60 + 3900 = 3960, so the gap is again 60. The right one ends at 4020 +
// 3300 = 7320, level with the camera page's right edge; change these numbers together.
constexpr int kGeneralRight = 4020;
constexpr int kGeneralRightWidth = 3300;

}  // namespace


namespace {

// Makes the frames and plain captions that have no member of their own in the dialog. The objects
// go into the dialog's vectors, which keep them alive after the builder is gone, and ok collects
// the result of each creation on the page.
struct Builder {
  std::vector<std::unique_ptr<forms::Container>>* frames;
  std::vector<std::unique_ptr<forms::Label>>* captions;
  bool ok = true;

  HWND AddFrame(HWND parent, const std::wstring& caption, const forms::Place& place) {
    auto frame = std::make_unique<forms::Container>();
    // Create stands before the && so that it runs even when ok is already false.
    ok = frame->Create(parent, caption, place, 0) && ok;
    // The handle is read before the move, because the pointer is null afterwards. Callers use it
    // as the parent of the controls inside the frame.
    HWND hwnd = frame->Handle();
    frames->push_back(std::move(frame));
    return hwnd;
  }
  void AddLabel(HWND parent, const std::wstring& caption, const forms::Place& place) {
    auto label = std::make_unique<forms::Label>();
    ok = label->Create(parent, caption, place, 0) && ok;
    captions->push_back(std::move(label));
  }
};

}  // namespace

// Makes one path box and, if wanted, its icon picture. The box number selects the element of Text1
// and Picture1 as well as the ids, so a path and its icon always share a number. In a frame 3900
// wide, the text runs from 120 to 3240 and the picture from 3300 to 3780.
bool frmUtility::CreatePathRow(HWND frame, int box, int width, int top, bool withPicture) {
  const int textWidth = withPicture ? width - 780 : width - 240;
  bool ok = Text1[box].Create(frame, {120, top, textWidth, 300}, ids::kText1 + box);
  if (withPicture) {
    // The picture is 180 higher than the text box, so starting 90 above it centres the two on one
    // line.
    ok = Picture1[box].Create(frame, {width - 600, top - 90, 480, 480}, ids::kPicture1 + box) && ok;
  }
  return ok;
}

// Lays out path boxes 4, 6 and 2 with the general options. The variable f holds the current frame,
// so a control belongs to the frame added last before it; moving a line past an AddFrame call
// moves the control to another frame.
bool frmUtility::CreateGeneralPage(HWND page) {
  Builder b{&frames_, &captions_};
  const int w = kGeneralLeftWidth;
  HWND f = b.AddFrame(page, L"KAV 望遠鏡制御プログラム Path", {kLeftColumn, 60, w, 960});
  // In these lines the creating call comes before b.ok, because && would otherwise skip it after
  // an earlier failure. One failure is therefore remembered while the remaining controls are still
  // attempted.
  b.ok = CreatePathRow(f, 4, w, 330, true) && b.ok;
  // The check box carries the number of its path box, here 4, and the same pairing holds for the
  // other chkLaunch elements.
  b.ok = chkLaunch[4].Create(f, L"自動起動", {120, 660, 1500, 270}, ids::kLaunch + 4) && b.ok;

  f = b.AddFrame(page, L"Aladin Path", {kLeftColumn, 1080, w, 1500});
  b.ok = CreatePathRow(f, 6, w, 330, true) && b.ok;
  b.ok = chkLaunch[6].Create(f, L"自動起動", {120, 660, 1500, 270}, ids::kLaunch + 6) && b.ok;
  b.ok = chkAladin[0].Create(f, L"導入直前に呼び出す", {120, 930, 3300, 270}, ids::kAladin) && b.ok;
  b.ok = chkAladin[1].Create(f, L"導入直後に呼び出す", {120, 1200, 3300, 270}, ids::kAladin + 1) && b.ok;

  f = b.AddFrame(page, L"画像ビューワソフト Path", {kLeftColumn, 2640, w, 960});
  b.ok = CreatePathRow(f, 2, w, 330, true) && b.ok;
  b.ok = chkJpegViewer.Create(f, L"KAV標準ビューワを使用する（JPEG専用）", {120, 660, 3700, 270},
                              ids::kJpegViewer) && b.ok;

  f = b.AddFrame(page, L"撮影終了時パーク位置移動", {kLeftColumn, 3660, w, 600});
  b.ok = chkHeiten.Create(f, L"移動させない", {120, 270, 2400, 270}, ids::kHeiten) && b.ok;
  f = b.AddFrame(page, L"露光中の観測ドームの動作", {kLeftColumn, 4320, w, 600});
  b.ok = chkDomeRendo.Create(f, L"回転を禁止する", {120, 270, 2400, 270}, ids::kDomeRendo) && b.ok;
  f = b.AddFrame(page, L"露光開始の遅延時間", {kLeftColumn, 4980, w, 660});
  // The third flag is set for this dialog's number boxes: this one, the temperatures and the pulse
  // times.
  b.ok = txtDelayTime.Create(f, {120, 270, 900, 300}, ids::kDelayTime, {false, false, true, false}) && b.ok;
  b.AddLabel(f, L"秒", {1080, 300, 400, 270});

  f = b.AddFrame(page, L"ログファイルを書き込むタイミング", {kGeneralRight, 60, kGeneralRightWidth, 870});
  // The order of the Add calls gives the options their indexes, and the stored setting uses the
  // same numbers: LogAtExposureEnd is 1 when the second option is chosen.
  b.ok = optLogTiming.Add(f, L"画像転送時", {120, 270, 2400, 270}, ids::kLogTiming) && b.ok;
  b.ok = optLogTiming.Add(f, L"露光終了時", {120, 540, 2400, 270}, ids::kLogTiming + 1) && b.ok;
  f = b.AddFrame(page, L"撮影時刻の記録方法", {kGeneralRight, 990, kGeneralRightWidth, 870});
  b.ok = optExpTime.Add(f, L"露光開始時刻", {120, 270, 2400, 270}, ids::kExpTime) && b.ok;
  b.ok = optExpTime.Add(f, L"露光中心時刻", {120, 540, 2400, 270}, ids::kExpTime + 1) && b.ok;
  f = b.AddFrame(page, L"撮影画像ファイル名", {kGeneralRight, 1920, kGeneralRightWidth, 1140});
  // The position in this array is the number kept in ImageFileNameMode, so reordering the captions
  // would change the meaning of files already saved.
  const wchar_t* names[] = {L"カメラメ側による指定ファイル名", L"天体名_日時_赤経赤緯座標", L"天体名_日時"};
  for (int i = 0; i < 3; ++i) {
    b.ok = optImageFileName.Add(f, names[i], {120, 270 + 270 * i, 3100, 270}, ids::kImageFileName + i) && b.ok;
  }

  f = b.AddFrame(page, L"サウンドファイル（Wave/Midi/Mp3)", {kGeneralRight, 3120, kGeneralRightWidth, 2520});
  b.ok = List1.Create(f, {120, 270, 1800, 1620}, ids::kSoundList) && b.ok;
  b.ok = lblSound.Create(f, L"", {120, 2010, 3060, 330}, ids::kSoundLabel, WS_BORDER | SS_CENTERIMAGE) && b.ok;
  lblSound.SetColors(RGB(0, 0, 0), RGB(255, 255, 0));
  // The order decides which element of cmdSound does what: 0 browses, 1 plays, 2 chooses no sound
  // and 3 stops.
  const wchar_t* sounds[] = {L"参照", L"再生", L"なし", L"停止"};
  for (int i = 0; i < 4; ++i) {
    // The buttons start at 270, 690, 1110 and 1530, so the last one ends at 1890, level with the
    // bottom of the list beside it.
    b.ok = cmdSound[i].Create(f, sounds[i], {2040, 270 + 420 * i, 1140, 360}, ids::kSound + i) && b.ok;
  }
  return b.ok;
}

// Lays out the profile editor. The list at the top left chooses a camera profile, and ShowProfile
// fills the name, the filters, the temperatures and path boxes 0, 1, 5, 7 and 12 from that
// profile's block.
bool frmUtility::CreateCameraPage(HWND page) {
  Builder b{&frames_, &captions_};
  const int w = kColumnWidth;
  HWND f = b.AddFrame(page, L"カメラコントロールソフト", {kLeftColumn, 60, w, 3000});
  b.ok = lstCameraSoft.Create(f, {120, 270, 3360, 2100}, ids::kCameraSoft) && b.ok;
  b.ok = cmdUpdate[0].Create(f, L"新規追加", {120, 2460, 1400, 400}, ids::kUpdate) && b.ok;
  b.ok = cmdUpdate[1].Create(f, L"削除", {1680, 2460, 1400, 400}, ids::kUpdate + 1) && b.ok;

  f = b.AddFrame(page, L"カメラコントロールソフト", {kLeftColumn, 3120, w, 1080});
  b.ok = txtCameraSoft.Create(f, {120, 270, 3360, 420}, ids::kCameraName) && b.ok;
  // The font is created once and kept for the life of the process, because a window only refers to
  // its font and the handle must stay valid as long as the box uses it.
  static const HFONT large = forms::FormFontOfSize(1200);
  txtCameraSoft.SetFont(large);
  b.ok = chkDefaultCamera.Create(f, L"デフォルトカメラ", {120, 750, 2400, 270}, ids::kDefaultCamera) && b.ok;

  f = b.AddFrame(page, L"マクロファイル名(txt/tqv/exe)", {kLeftColumn, 4260, w, 840});
  b.ok = CreatePathRow(f, 7, w, 330, true) && b.ok;

  f = b.AddFrame(page, L"カメラ制御ソフトPath", {kRightColumn, 60, w, 960});
  b.ok = CreatePathRow(f, 0, w, 330, true) && b.ok;
  b.ok = chkLaunch[0].Create(f, L"自動起動", {120, 660, 1500, 270}, ids::kLaunch) && b.ok;

  f = b.AddFrame(page, L"カメラ情報", {kRightColumn, 1080, w, 3120});
  // The captions must keep this order, since ShowProfile fills txtFilter[i] from block row
  // kRowFilter + i.
  const wchar_t* filters[] = {L"フィルター", L"ビニング", L"ダーク", L"フラット"};
  for (int i = 0; i < 4; ++i) {
    b.AddLabel(f, filters[i], {120, 300 + 360 * i, 1000, 270});
    b.ok = txtFilter[i].Create(f, {1140, 270 + 360 * i, 2340, 300}, ids::kFilter + i) && b.ok;
  }
  // These follow the block rows from kRowSetPoint on, and the units below are matched to them by
  // the same index.
  const wchar_t* temps[] = {L"目標温度", L"冷却速度", L"WarmUP時間"};
  const wchar_t* units[] = {L"℃", L"分/10℃", L"分"};
  for (int i = 0; i < 3; ++i) {
    b.AddLabel(f, temps[i], {120, 1770 + 360 * i, 1000, 270});
    b.ok = txtTemp[i].Create(f, {1140, 1740 + 360 * i, 900, 300}, ids::kTemp + i,
                             {false, false, true, false}) && b.ok;
    b.AddLabel(f, units[i], {2100, 1770 + 360 * i, 1200, 270});
  }
  b.ok = chkStartLimit.Create(f, L"温度による開始制限", {120, 2820, 3000, 270}, ids::kStartLimit) && b.ok;

  f = b.AddFrame(page, L"CCD画像保存フォルダー Path", {kRightColumn, 4260, w, 1260});
  b.ok = CreatePathRow(f, 5, w, 330, true) && b.ok;
  b.AddLabel(f, L"画像ファイル拡張子名", {120, 840, 2000, 270});
  // The extension is not a path and has no icon, so its box is made directly and not through
  // CreatePathRow.
  b.ok = Text1[12].Create(f, {2160, 810, 1200, 300}, ids::kText1 + 12) && b.ok;

  f = b.AddFrame(page, L"KAVログファイルフォルダー Path", {kRightColumn, 5580, w, 840});
  b.ok = CreatePathRow(f, 1, w, 330, true) && b.ok;
  return b.ok;
}

// Lays out the remote outlet and the relay release. Both areas nest frames inside an outer frame,
// so the inner positions count from the outer frame's corner and not from the page.
bool frmUtility::CreateReleasePage(HWND page) {
  Builder b{&frames_, &captions_};
  HWND outer = b.AddFrame(page, L" リモートコンセント　AVIOSYS IP Power9258", {60, 60, 7260, 2400});
  HWND f = b.AddFrame(outer, L"接続機器名称", {120, 300, 3360, 1980});
  for (int i = 0; i < 4; ++i) {
    // The captions count from 1, while the boxes and the stored outlets count from 0.
    b.AddLabel(f, std::to_wstring(i + 1), {120, 330 + 390 * i, 300, 270});
    b.ok = txtIPpower[i].Create(f, {480, 300 + 390 * i, 2760, 300}, ids::kIPpower + i) && b.ok;
  }
  f = b.AddFrame(outer, L"プロパティー", {3600, 300, 3540, 1980});
  const wchar_t* props[] = {L"IPアドレス", L"ユーザーID", L"パスワード"};
  for (int i = 0; i < 3; ++i) {
    b.AddLabel(f, props[i], {120, 330 + 450 * i, 1140, 270});
    // The fourth flag is set only for element 2, the password, as it is for the mail password on
    // the option page.
    b.ok = txtIPP[i].Create(f, {1260, 300 + 450 * i, 2160, 300}, ids::kIPP + i,
                            {false, false, false, i == 2}) && b.ok;
  }

  outer = b.AddFrame(page, L"KAV リモートレリーズ", {60, 2580, 7260, 3360});
  f = b.AddFrame(outer, L"COMポート", {120, 300, 2400, 720});
  b.ok = cmbReleasePort.Create(f, {120, 300, 2160, 300}, ids::kReleasePort) && b.ok;
  for (int i = 0; i < 2; ++i) {
    // Relay 0 starts at 120 and relay 1 at 2640, which ends at 5040 and leaves room for the test
    // frame at 5160.
    f = b.AddFrame(outer, i == 0 ? L"リレー　0" : L"リレー　1", {120 + 2520 * i, 1080, 2400, 1260});
    b.ok = chkRelayUse[i].Create(f, L"使用する", {120, 270, 2000, 270}, ids::kRelayUse + i) && b.ok;
    b.ok = chkRelayPuls[i].Create(f, L"パルス出力", {120, 570, 2000, 270}, ids::kRelayPuls + i) && b.ok;
    b.ok = txtPulsTime[i].Create(f, {120, 870, 1200, 300}, ids::kPulsTime + i, {false, false, true, false}) && b.ok;
    b.AddLabel(f, L"msec", {1380, 900, 800, 270});
  }
  f = b.AddFrame(outer, L"リレー0→リレー１遅延時間", {120, 2400, 2400, 780});
  // Element 2 of the pulse array is a delay and not a pulse width, so it stands outside the loop
  // and has no check boxes.
  b.ok = txtPulsTime[2].Create(f, {120, 330, 1200, 300}, ids::kPulsTime + 2, {false, false, true, false}) && b.ok;
  b.AddLabel(f, L"msec", {1380, 360, 800, 270});
  f = b.AddFrame(outer, L"リレーテスト", {5160, 300, 1980, 1800});
  b.ok = btnReleaseOpen.Create(f, L"Connect", {180, 300, 1620, 420}, ids::kReleaseOpen) && b.ok;
  b.ok = btnRelaySet[0].Create(f, L"露光開始", {180, 780, 1620, 420}, ids::kRelaySet) && b.ok;
  b.ok = btnRelaySet[1].Create(f, L"露光終了", {180, 1260, 1620, 420}, ids::kRelaySet + 1) && b.ok;
  // Both exposure buttons start disabled, so neither can be pressed from here until they are
  // enabled; the connect button stays available.
  btnRelaySet[0].SetEnabled(false);
  btnRelaySet[1].SetEnabled(false);
  return b.ok;
}

bool frmUtility::CreateOptionPage(HWND page) {
  Builder b{&frames_, &captions_};
  HWND f = b.AddFrame(page, L"お知らせメール（BASP21.DLL）", {60, 60, 7260, 4260});
  // The order fixes the meaning of each TxtMail element, and the flag below relies on the password
  // being element 2.
  const wchar_t* boxes[] = {L"POP3サーバー名", L"メールアカウント名", L"メールパスワード", L"SMTPサーバー名",
                            L"送信元メールアドレス", L"宛先メールアドレス", L"サブジェクトタグ"};
  for (int i = 0; i < 7; ++i) {
    b.AddLabel(f, boxes[i], {120, 330 + 390 * i, 2040, 270});
    b.ok = TxtMail[i].Create(f, {2220, 300 + 390 * i, 4860, 300}, ids::kMail + i,
                             {false, false, false, i == 2}) && b.ok;
  }
  const wchar_t* checks[] = {L"通常終了時", L"雨による中止", L"停電による中止", L"撮影準備の開始", L"自動撮影の開始"};
  for (int i = 0; i < 5; ++i) {
    // Three boxes fit in a row: i = 2 stands at 4800 in the first row, and i = 3 starts the second
    // at 120, 3450.
    b.ok = chkMail[i].Create(f, checks[i], {120 + 2340 * (i % 3), 3120 + 330 * (i / 3), 2200, 270},
                             ids::kMailCheck + i) && b.ok;
  }
  b.ok = cmndTest.Create(f, L"送信テスト", {5580, 3720, 1500, 400}, ids::kMailTest) && b.ok;
  // The label is hidden but must still be created, because it serves as the channel for
  // notice-mail requests and is found by its id.
  b.ok = lblSendMail.Create(f, L"*", {5580, 4140, 300, 90}, ids::kSendMail) && b.ok;
  lblSendMail.SetVisible(false);
  f = b.AddFrame(page, L"オプション", {60, 4380, 3600, 780});
  b.ok = cmbFocus.Create(f, {120, 330, 1800, 300}, ids::kFocus) && b.ok;
  return b.ok;
}

// Creates the tab first, then its four pages, and last the controls that belong to the form
// itself. The result is false if any creation failed, even though the later ones were still
// attempted.
bool frmUtility::CreateControls() {
  HWND form = Handle();
  Builder b{&frames_, &captions_};
  b.ok = SSTab1.Create(form, {60, 60, 7500, 7560}, ids::kTab,
                       {text::kPages[0], text::kPages[1], text::kPages[2], text::kPages[3]},
                       ids::kFirstPage);
  // The pages are the parents of nearly everything that follows, so without the tab there is
  // nothing to build on.
  if (!b.ok) return false;
  b.ok = CreateGeneralPage(SSTab1.Page(0).Handle()) && b.ok;
  b.ok = CreateCameraPage(SSTab1.Page(1).Handle()) && b.ok;
  b.ok = CreateReleasePage(SSTab1.Page(2).Handle()) && b.ok;
  b.ok = CreateOptionPage(SSTab1.Page(3).Handle()) && b.ok;

  b.ok = lblNotice.Create(form, L"", {60, 7680, 4620, 600}, ids::kNotice) && b.ok;
  // Using the button face colour as the background lets the red notice text blend into the dialog.
  lblNotice.SetColors(RGB(192, 0, 0), GetSysColor(COLOR_BTNFACE));
  b.ok = cmdOkCancel[0].Create(form, L"OK", {4800, 7740, 1260, 420}, ids::kOk, true) && b.ok;
  b.ok = cmdOkCancel[1].Create(form, L"Cancel", {6180, 7740, 1260, 420}, ids::kCancel) && b.ok;

  // Outside the visible area: the profile blocks and the star-chart frame (never shown).
  b.ok = lstAllcamera.Create(form, {8000, 60, 3000, 4000}, ids::kAllCamera) && b.ok;
  // The tab ends at 7560, so a frame at 8000 lies to its right.
  HWND chart = b.AddFrame(form, L"星図ソフト Path", {8000, 4200, kColumnWidth, 960});
  // Box 3 still has to exist although it is out of view: its path is loaded, and AcceptDrops
  // registers the handles of boxes 0 to 7.
  b.ok = CreatePathRow(chart, 3, kColumnWidth, 330, true) && b.ok;
  b.ok = chkLaunch[3].Create(chart, L"KAV assistと同時起動", {120, 660, 3000, 270}, ids::kLaunch + 3) && b.ok;
  // The sound file list pops up over the general page.
  b.ok = File3.Create(form, {2910, 3135, 2400, 1800}, ids::kSoundFiles, false, true) && b.ok;
  // The list overlaps the general page, so it stays hidden until it is wanted.
  File3.SetVisible(false);
  return b.ok;
}


}  // namespace kav::settings
