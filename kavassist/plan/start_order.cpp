// The main window's load: the start order, step by step.
#include <windows.h>
#include <commctrl.h>

#include "kavassist/forms/clock.h"
#include "kavassist/forms/file_drop.h"
#include "kavassist/forms/message_box.h"
#include "kavassist/plan/frm_kavaps.h"
#include "kavassist/plan/mouse_wheel.h"
#include "kavassist/plan/resource.h"
#include "kavassist/plan/shell_open.h"
#include "kavassist/settings_log/frm_utility.h"
#include "kavassist/settings_log/geometry.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::plan {

using settings::GetIniValue;
using settings::IntegerOf;
using settings::Settings;

namespace {

constexpr wchar_t kCaption[] = L"KAV assist自動撮影支援システム\x3000";
constexpr int kVersion[] = {2, 0, 0};

std::wstring Public(const wchar_t* key) {
  return GetIniValue(Settings().IniFilePath, L"PUBLIC", key);
}

// The name starts with a backslash because it is appended to a folder. For 5 March 2031 it is
// "\KAVlog_2031_03_05.csv".
std::wstring TodayLogName() {
  int y, mo, d, h, mi, s;
  forms::FromOleDate(forms::TheClock().Now(), &y, &mo, &d, &h, &mi, &s);
  wchar_t name[64];
  swprintf(name, 64, L"\\KAVlog_%04d_%02d_%02d.csv", y, mo, d);
  return name;
}

}  // namespace

// Brings the main window to its starting state; the numbers at the line ends count the steps. The
// order matters: the program folder is set before paths are taken from Settings(), IniRead runs
// before the address and launch boxes are looked at, and the notices come last because
// RestorePublicValues can add to them.
void frmKAVaps::StartOrder() {
  settings::SetProgramFolder(settings::ExecutableFolder());  // 1
  SetSizeTwips(10980, 8925);                                 // 2
  settings::LoadFormPosition(*this);                         // 3
  PanelLock = true;                                          // 4
  Wheel().WheelHookEnabled = true;                           // 5
  SetWindowTextW(Form::Handle(), kCaption);                  // 6
  CheckMenuItem(menu_, IDM_TOP, MF_UNCHECKED);               // 7
  const long aladin = IntegerOf(GetIniValue(Settings().IniFilePath, L"Aladin", L"Aladin"));  // 8
  // The value 1 sets the first mark, 2 the second and 0 neither. Anything outside 0 to 2 leaves
  // the marks as they are.
  if (aladin >= 0 && aladin <= 2) SetAladinMarks(aladin == 1, aladin == 2);
  forms::AcceptFileDrops(JobList.Handle(),                   // 9
                         [this](const std::vector<std::wstring>& paths) { KapFileDrag(paths); });
  BackLight(false);                                          // 10
  // The timer only gets its interval here and stays off.
  ClipTimer.SetInterval(500);                                // 11
  ClipTimer.SetEnabled(false);
  // 12: the clipboard is left alone; the watch takes only what is copied in a reservation mode.
  for (forms::ListBox* list : {&JobList, &RaDecList, &AllList, &CopyList, &StatusList}) list->Clear();  // 13
  lblClipBoard.SetCaption(L"");
  lblRaDec.SetCaption(L"");
  txtDetail.SetText(L"");
  for (forms::Button* b : {&btnUpDown[0], &btnUpDown[1], &btnUpDown2[0], &btnUpDown2[1]}) b->SetEnabled(false);  // 14
  for (int i = 0; i <= 5; ++i) btnFunction.Button(i).SetEnabled(false);
  lblTargetName.SetCaption(L"KAV assist Ver." + std::to_wstring(kVersion[0]) + L"." +  // 15
                           std::to_wstring(kVersion[1]) + L"." + std::to_wstring(kVersion[2]));
  EnableMenuItem(menu_, IDM_FILE_SAVE, MF_GRAYED);           // 16
  EnableMenuItem(menu_, IDM_FILE_SAVE_AS, MF_GRAYED);
  lblCounter.SetCaption(L"");                                // 17
  // Night is used without a test, so it must exist before StartOrder is called.
  SetWindowTextW(Night->controls.btnExp.Button(session::kAuto).Handle(), L"天体導入\r\n連続撮影");  // 18
  if (ports_.camera) ports_.camera->SetCameraType();         // 19
  Wheel().MainWindowHandle = Form::Handle();                 // 20
  settings::frmUtility& store = settings::Utility();         // 21
  store.IniRead();
  EnableMenuItem(menu_, IDM_UNDO, MF_GRAYED);                // 22
  lblMessage.SetCaption(L"");                                // 23
  lblMessage2.SetCaption(L"");
  lblmessage3.SetCaption(L"");
  SendMessageW(ProgressBar1, PBM_SETPOS, 0, 0);
  ShowWindow(ProgressBar1, SW_HIDE);

  std::wstring address = settings::Utility().txtIPP[0].Text();  // 24
  // Trims spaces and tabs at both ends. For a text of blanks only, the first search gives npos and
  // everything is erased; the second then gives npos + 1, which wraps to 0, a valid position in
  // the empty string.
  address.erase(0, address.find_first_not_of(L" \t"));
  address.erase(address.find_last_not_of(L" \t") + 1);
  Frame1[10].SetEnabled(!address.empty());
  // An all-zero address still enables the frame above but sends no request.
  if (!address.empty() && address != L"0.0.0.0" && ports_.outlets) ports_.outlets->RequestStatus();

  // Each camera has its own section: index 1 reads LogPath from "CCD-1". The day's file name is
  // then joined to that folder.
  const std::wstring logPath =                               // 25
      GetIniValue(Settings().IniFilePath, L"CCD-" + std::to_wstring(Settings().CameraIndex), L"LogPath") +
      TodayLogName();
  if (ports_.log) {
    ports_.log->ClearPendingLine();
    ports_.log->LogFileRead(logPath);
  }
  AskToStartPrograms();                                      // 26
  RestorePublicValues();                                     // 27, 29, 30
  // 28: the log date is taken by the imaging log's part; 31: the sequencer's sync text.
  ShowSettingsNotices();
}

// Asks once for all programs, and only if at least one of the four boxes is ticked. The array
// fixes the order in which they start: 0, 4, 3, 6.
void frmKAVaps::AskToStartPrograms() {
  settings::frmUtility& u = settings::Utility();
  const int order[] = {0, 4, 3, 6};
  bool any = false;
  for (int i : order) any = any || u.chkLaunch[i].Value() != 0;
  if (!any) return;
  const int answer = forms::ShowMessage(Form::Handle(),
                                        L"指定された他のプログラムもKAV assistと同時に起動しますか？",
                                        L"KAV assist", MB_YESNO | MB_ICONINFORMATION);
  if (answer != IDYES) return;
  for (int i : order) {
    settings::frmUtility& store = settings::Utility();
    // The boxes are tested again because the question covers them all, while only the ticked ones
    // may start. A program whose file does not exist is passed over without a message.
    if (store.chkLaunch[i].Value()) OpenIfExists(Form::Handle(), store.Text1[i].Text());
  }
}

void frmKAVaps::RestorePublicValues() {
  const wchar_t* times[] = {L"timePreProc1", L"timePreProc2", L"timeExp"};
  for (int k = 0; k < 3; ++k) {
    const std::wstring hhmm = settings::HhmmText(IntegerOf(Public(times[k])));
    // Each time fills two labels: k = 0 sets lblTime[5] and [6], k = 2 sets [9] and [10]. The text
    // needs at least two characters, since substr throws when its start lies past the end.
    lblTime[5 + 2 * k].SetCaption(hhmm.substr(0, 2));
    lblTime[6 + 2 * k].SetCaption(hhmm.substr(2, 2));
  }
  forms::CheckBox* boxes[] = {&chkPreProc1, &chkPreProc2, &chkExp};
  const wchar_t* keys[] = {L"chkPreProc1", L"chkPreProc2", L"chkExp"};
  for (int k = 0; k < 3; ++k) boxes[k]->SetValue(IntegerOf(Public(keys[k])) != 0);  // greys its digits
  // A missing or wrong value takes the design's countdown mode.
  const std::wstring stored = Public(L"optCountDown");
  // There are three cases: a readable value is used, a missing one silently gives countdown, and
  // an unreadable one gives countdown plus a notice that ShowSettingsNotices displays later.
  const std::optional<bool> countdown = settings::ParseTruth(stored);
  if (!countdown && !stored.empty()) {
    startNotices_.push_back(L"設定ファイルの [PUBLIC] optCountDown=" + stored +
                            L" は True/False ではありません。ｶｳﾝﾄﾀﾞｳﾝを使用します。");
  }
  // Button 1 is the countdown and button 0 the clock time, so a stored false selects 0.
  optTimerSelect.Select(countdown.value_or(true) ? 1 : 0);
  ShowStartTimeCaptions();  // also when the designed mode is kept
}

void frmKAVaps::ShowStartTimeCaptions() {
  const bool countdown = optTimerSelect.Value(1);
  const wchar_t* clock[] = {L"準備１開始時刻（時分）", L"準備２開始時刻（時分）", L"撮影開始時刻（時分）"};
  const wchar_t* count[] = {L"準備１開始ｶｳﾝﾄﾀﾞｳﾝ（時分）", L"準備２開始ｶｳﾝﾄﾀﾞｳﾝ（時分）",
                            L"撮影開始ｶｳﾝﾄﾀﾞｳﾝ（時分）"};
  // The captions of Frame1[16] to [18] follow the selected mode, so this must run after the
  // selection has been made.
  for (int k = 0; k < 3; ++k) Frame1[16 + k].SetCaption(countdown ? count[k] : clock[k]);
}

// What the start had to say about wrong settings stays in the message lines: the first
// on the full-width line, the next above it (the settings dialog lists all of its own).
void frmKAVaps::ShowSettingsNotices() {
  // Works on a joined list in which the settings' own notices come before those of the start. Only
  // the first two find room in the message lines; with none, both lines keep their text.
  std::vector<std::wstring> notices = settings::Utility().Notices();
  notices.insert(notices.end(), startNotices_.begin(), startNotices_.end());
  if (!notices.empty()) lblMessage2.SetCaption(notices[0]);
  if (notices.size() > 1) lblMessage.SetCaption(notices[1]);
}

}  // namespace kav::plan
