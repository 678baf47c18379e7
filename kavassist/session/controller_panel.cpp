/*
 * Ties the main window's controller buttons, the sequencer and the link together. Wire has to run
 * first: it sets the handlers of buttons, labels, timer and link, and gives the sequencer its way
 * back into GotoFormat. Button texts leave through the sequencer, and answers come back by channel
 * in OnLinkEvent. A status on channel 99 goes into lblKAVstatus, whose change repaints the lamps,
 * and then to StatusActions, which may put an alarm into lblMessage2 and so start the blinking.
 */
#include "kavassist/session/controller_panel.h"

#include <shellapi.h>

#include "kavassist/forms/clock.h"
#include "kavassist/session/controller_texts.h"
#include "kavassist/settings_log/frm_utility.h"
#include "kavassist/settings_log/imaging_log.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::session {
namespace {

// Command1(i) sends this text on channel 2 (8: the focus preset follows; 13: channel 91).
constexpr const wchar_t* kCommand1Texts[kCommand1Buttons] = {
    L"51,on", L"51,off", L"52,on", L"52,oFF", L"53", L"56", L"57,on", L"57,oFF", L"61,", L"99", L"54", L"98", L"97", L""};

// Indexes into kCommand1Texts, so they must move with it: 1 is "51,off", 6 is "57,on", 8 is "61,"
// and 13 is the empty text.
constexpr int kKavEnd = 1, kDomeFollows = 6, kFocus = 8, kPosition = 13;

void OpenProgram(HWND owner, const std::wstring& path, const wchar_t* parameters) {
  ShellExecuteW(owner, L"Open", path.c_str(), parameters, nullptr, SW_SHOWNORMAL);
}

}  // namespace

ControllerPanel::ControllerPanel(const MainWindowParts& window, SessionControls& controls, Sequencer& sequencer,
                                 const SessionPorts& ports)
    : w_(window), c_(controls), sequencer_(sequencer), ports_(ports) {}

void ControllerPanel::Wire() {
  for (int i = 0; i < kCommand1Buttons; ++i) c_.Command1[i].onClick = [this, i] { Command1Click(i); };
  for (int i = 0; i < kCommand2Buttons; ++i) c_.Command2[i].onClick = [this, i] { Command2Click(i); };
  c_.lblKAVstatus.onChange = [this] { ShowLamps(); };
  // The handler above runs on later changes only, so the lamps are painted once here for the
  // caption already present.
  ShowLamps();
  BlinkTimer.SetInterval(400);
  BlinkTimer.onTimer = [this] { Blink(); };
  // The caption itself switches the timer: a text starts the blinking, and an empty caption, also
  // one set by Blink, stops it.
  w_.lblMessage2->onChange = [this] { BlinkTimer.SetEnabled(!w_.lblMessage2->Caption().empty()); };
  sequencer_.GotoFormat = [this] { GotoFormat(); };
  sequencer_.PressKavEnd = [this] { c_.Command1[kKavEnd].Click(); };
  if (ports_.link) {
    ports_.link->SetEventHandler([this](int channel, const std::wstring& text) { OnLinkEvent(channel, text); });
  }
}

void ControllerPanel::Command1Click(int index) {
  if (index == kPosition) {
    sequencer_.Send(91, L"");
    return;
  }
  if (index == kKavEnd && settings::Utility().chkHeiten.Value()) return;  // "移動させない"
  std::wstring text = kCommand1Texts[index];
  // The preset's list index completes the text: index 2 turns "61," into "61,2".
  if (index == kFocus) text += settings::NumberForm(settings::Utility().cmbFocus.ListIndex());
  sequencer_.Send(2, text);
}

void ControllerPanel::Command2Click(int index) {
  settings::frmUtility& store = settings::Utility();
  switch (index) {
    case 0:
      OpenProgram(w_.window, store.Text1[4].Text(), nullptr);
      break;
    case 1: {
      const std::wstring path = store.Text1[0].Text();
      if (ports_.launcher && !path.empty()) {
        // A path holding a space is put in quotes so that it stays one item of the command line.
        ports_.launcher->Start(path.find(L' ') == std::wstring::npos ? path : L"\"" + path + L"\"", SW_SHOWNORMAL);
      }
      break;
    }
    case 2:
      OpenProgram(w_.window, store.Text1[4].Text(), L"alone");
      break;
    default:
      sequencer_.Send(2, index == 3 ? L"24" : L"25");
      break;
  }
}

void ControllerPanel::GotoFormat() {
  // Sent ahead of the selection check, so "57,on" goes out even when no target is selected and the
  // slew is then dropped.
  c_.Command1[kDomeFollows].Click();
  const int i = w_.JobList->ListIndex();
  if (i < 0 || i >= w_.RaDecList->ListCount()) {
    sequencer_.AddStatus(L"導入する天体が選択されていません");
    return;
  }
  // JobList and RaDecList are parallel: row i of both describes one target. Both sequencer fields
  // are set before Send because the slew command is built from them.
  sequencer_.TargetCoordColon = settings::CoordColonOf(w_.RaDecList->List(i));
  sequencer_.CurrentTargetLine = w_.JobList->List(i);
  sequencer_.Send(2, SlewCommand(sequencer_.TargetCoordColon, sequencer_.CurrentTargetLine));
  sequencer_.StartAtlasViewer(1);
}

void ControllerPanel::OnLinkEvent(int channel, const std::wstring& text) {
  switch (channel) {
    case 2:
      sequencer_.SlewAnswer(text);
      break;
    case 91:
      sequencer_.PositionAnswer(text);
      break;
    case 99:
      c_.lblKAVstatus.SetCaption(text);
      StatusActions(text);
      break;
    default:
      break;
  }
}

void ControllerPanel::StatusActions(const std::wstring& status) {
  // Positions count from 1, and a status too short to hold one reads as unmarked: in "00010" only
  // position 4, rain, is set.
  auto marked = [&](size_t position) { return status.size() >= position && status[position - 1] == L'1'; };
  const bool rain = marked(4), power = marked(5);
  // Clearing comes before the early returns, so a mark that has left the status can cause a new
  // mail when it returns.
  if (!rain) rainMailed_ = false;
  if (!power) powerMailed_ = false;
  if (marked(6)) {  // the telescope has ended its work: its outlet goes off, nothing else counts
    forms::WaitMs(5000);
    if (outlets_) outlets_->flgACpower(0, false);
    return;
  }
  if (!rain && !power) return;
  // The telescope is made safe first; the mail goes out in the background, once per mark.
  sequencer_.Heiten();
  w_.lblMessage2->SetCaption(rain ? L"雨を検出しました！" : L"停電を検出しました！");
  // Rain wins when both marks are set. Going from "00011" to "00001" first mails for rain, then
  // for the power failure, whose own flag was still false.
  bool& mailed = rain ? rainMailed_ : powerMailed_;
  // Only the mail is limited to once per mark; Heiten and the alarm text above are repeated with
  // each marked status.
  if (mailed) return;
  mailed = true;
  settings::Utility().lblSendMail.SetCaption(rain ? L"1" : L"2");
}

void ControllerPanel::ShowLamps() {
  const std::wstring& status = c_.lblKAVstatus.Caption();
  for (int i = 0; i < kStatusLamps; ++i) {
    const bool on = static_cast<size_t>(i) < status.size() && status[i] == L'1';
    c_.lblStatus[i].SetColors(on ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT), on ? RGB(255, 255, 0) : RGB(0, 0, 0));
  }
}

void ControllerPanel::Blink() {
  // Unless btnExp stands at kStop, the first tick already removes the message, after about 400 ms.
  if (!c_.btnExp.Value(kStop)) w_.lblMessage2->SetCaption(L"");
  BlinkPhase = !BlinkPhase;
  w_.lblMessage2->SetColors(BlinkPhase ? RGB(255, 0, 0) : RGB(0, 0, 0), RGB(0, 0, 0));
}

}  // namespace kav::session
