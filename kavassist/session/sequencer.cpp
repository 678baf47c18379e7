// The sequencer's two parts: the event held in the step word, then the step loop.
#include "kavassist/session/sequencer.h"

#include <commctrl.h>

#include <cmath>
#include <cwchar>

#include "kavassist/forms/clock.h"
#include "kavassist/session/camera_profile.h"
#include "kavassist/session/step_texts.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/sound.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::session {
namespace {

using settings::PlaySoundFile;
using settings::Settings;

constexpr const wchar_t* kInterruptDone[] = {L"割り込み１完了", L"割り込み２完了", L"割り込み３完了", L"割り込み４完了"};
constexpr const wchar_t* kInterruptRun[] = {L"割り込み１実行", L"割り込み２実行", L"割り込み３実行", L"割り込み４実行"};

// The delay as the platform writes a single: a blank before it when not negative, no zeros after
// the point (5 -> " 5", 2.5 -> " 2.5").
std::wstring DelayText(float delay) {
  wchar_t text[32];
  swprintf(text, 32, L"%g", static_cast<double>(delay));
  return (delay >= 0 ? L" " : L"") + std::wstring(text);
}

// Text without a blank comes back whole, since find then gives npos.
std::wstring FirstWord(const std::wstring& text) { return text.substr(0, text.find(L' ')); }

}  // namespace

// The step word and the three countdowns are references into the window's own data, so they must
// exist before the sequencer and outlive it, and a change on either side is seen by both.
Sequencer::Sequencer(const MainWindowParts& window, SessionControls& controls, const SessionPorts& ports)
    : StepWord(*window.StepWord),
      PreProc1Countdown(*window.PreProc1Countdown),
      PreProc2Countdown(*window.PreProc2Countdown),
      StartCountdown(*window.StartCountdown),
      w_(window),
      c_(controls),
      ports_(ports) {}

bool Sequencer::Auto() const { return c_.btnExp.Value(kAuto); }

// One flag is enough to hold the step loop. The interval before an exposure has no flag here;
// WaitInterval watches its ticket instead.
bool Sequencer::AnyWaitFlag() const {
  return StopFlag || HoldFlag || ImageWait || PreProc1Wait || PreProc2Wait || StartWait;
}

void Sequencer::Send(int channel, const std::wstring& text) {
  if (ports_.link) ports_.link->Send(channel, text);
}

void Sequencer::AddStatus(const std::wstring& line) {
  forms::ListBox& list = *w_.StatusList;
  list.AddItem(line);
  const int last = list.ListCount() - 1;
  list.SetListIndex(last);  // scrolls the line into view
  list.SetListIndex(-1);
}

// An event such as "ExpEnd" is first turned into the next step, "Int3", and the loop then runs
// that step. A false from Event leaves the step stored but not started.
void Sequencer::MainSeq() {
  if (Event()) StepLoop();
}

// Turns a finished step into the next one. Most branches return Auto(), so by hand the next step
// waits in the step word until a button or automatic mode starts it.
bool Sequencer::Event() {
  StepWord = NormaliseBlanks(StepWord);
  if (StepWord.empty()) return false;
  const std::wstring event = FirstWord(StepWord);
  forms::Label& message = *w_.lblMessage;
  if (event == L"PreProc1End" || event == L"PreProc2End") {
    const bool first = event == L"PreProc1End";
    message.SetCaption(first ? L"準備１完了" : L"準備２完了");
    c_.btnExp.SetValue(first ? kPre1 : kPre2, false);
    StepWord = first ? L"PreProc2" : L"Slew";
    return Auto();
  }
  if (event == L"SlewEnd" || event == L"SlewNG") {
    c_.btnExp.SetValue(kGoto, false);
    c_.btnExp.SetValue(kShutdownButton, false);
    // A failed slew skips the target: NextTarget stores "Slew" for the next job, or "Shutdown"
    // after the last one.
    if (event == L"SlewNG") {
      message.SetCaption(L"導入不可");
      NextTarget();
      return Auto();
    }
    // Int1 raises the index before it reads a row, so -1 makes the new target begin at row 0.
    ExpRowIndex = -1;
    const float delay = Settings().ExposureStartDelay;
    if (delay > 0) {
      message.SetCaption(DelayText(delay) + L" 秒待機中");
      forms::WaitMs(static_cast<int32_t>(std::lround(delay * 1000.0)));
    }
    message.SetCaption(L"導入完了");
    StepWord = L"Int1";
    return Auto();
  }
  for (int n = 1; n <= 4; ++n) {
    if (event == L"Int" + std::to_wstring(n) + L"End") {
      message.SetCaption(kInterruptDone[n - 1]);
      // The buttons of the four interrupts follow one another, so n = 3 gives index 7 + 3 - 1 = 9.
      c_.btnExp.SetValue(kInt1 + n - 1, false);
      // After the fourth interrupt the target's next row follows, as after a row without it.
      StepWord = n == 1 ? L"Int2" : n == 2 ? L"Exp" : n == 3 ? L"Int4" : L"Int1";
      return Auto();
    }
  }
  // If the image is still awaited, ImageWait stops the step loop at its first check and "Int3"
  // stays in the step word until that wait ends.
  if (event == L"ExpEnd") {
    message.SetCaption(ImageWait ? L"露光完了（画像ファイル作成まで待機中）" : L"露光完了");
    c_.btnExp.SetValue(kExpose, false);
    SetProgress(progressMaximum_, 0, false);
    if (Settings().LogAtExposureEnd == 1 && ports_.log) {
      ports_.log->Write(ports_.log->PendingLine(), w_.lblRaDec->Caption());
    }
    StepWord = L"Int3";
    return Auto();
  }
  if (event == L"SyncEnd") {
    SyncCheck();
    // The hold set by rcvCompleted is released after the check, so a notice handled during it
    // cannot start a step.
    HoldFlag = false;
    return true;
  }
  if (event == L"ShutdownEnd") {
    PlaySoundFile(Settings().SoundFiles[2]);
    message.SetCaption(L"連続撮影完了");
    // The value must be off before the call, because btnExpOnOFF reads it to choose AutoOff.
    c_.btnExp.SetValue(kAuto, false);
    btnExpOnOFF(kAuto);
    AllFlagOff();
    StepWord.clear();
    return true;
  }
  // The text is copied before the step word is emptied, because ExposureStart needs the part after
  // the first blank.
  if (event == L"ExpStart") {
    const std::wstring text = StepWord;
    StepWord.clear();
    const size_t blank = text.find(L' ');
    ExposureStart(blank == std::wstring::npos ? L"" : text.substr(blank + 1));
    return true;
  }
  return true;  // a step word: straight to the step loop
}

// Repeats while steps merely store their successor, and stops once one has started something. With
// row flags "0100", Int1 is passed over, Int2 starts its macro and the loop returns; the macro's
// notice calls MainSeq again. The flags are tested before each round because a step may set one.
void Sequencer::StepLoop() {
  for (;;) {
    if (AnyWaitFlag()) return;
    if (!StepOnce() || !Auto()) return;
  }
}

// Runs the step the step word names; true when it stored the next step without starting anything.
bool Sequencer::StepOnce() {
  // A copy, because the step word is changed by the steps themselves and by handlers that run
  // during their waits.
  const std::wstring step = StepWord;
  forms::Label& message = *w_.lblMessage;
  if (step == L"PreProc1" || step == L"PreProc2") {
    const int kind = step == L"PreProc1" ? 0 : 1;
    if (WaitBeforeStep(kind)) return false;
    message.SetCaption(kind == 0 ? L"準備１を実行中" : L"準備２を実行中");
    SetMacroParameter(L"");
    ExecMacro(step);
    return false;
  }
  if (step == L"Slew") {
    // While the slew is under way the step word stays "Slew". Hold, stop and automatic mode going
    // off test for it to decide whether to send "56", and SlewAnswer replaces it when the
    // controller replies.
    if (WaitBeforeStep(2)) return false;
    Send(2, L"57,on");
    message.SetCaption(w_.lblCounter->Caption() + L"  " + w_.lblTargetName->Caption() + L"\x3000を導入中");
    ExpRowIndex = -1;
    if (GotoFormat) GotoFormat();
    return false;
  }
  for (int n = 1; n <= 4; ++n) {
    if (step == L"Int" + std::to_wstring(n)) return Interrupt(n, Auto());
  }
  if (step == L"Exp") {
    ExposureStep();
    return false;
  }
  if (step == L"Shutdown") {
    ClosingStep();
    return false;
  }
  return false;
}

// An interrupt step: its macro when the row's flag asks for it (always by hand), else the next step.
bool Sequencer::Interrupt(int n, bool autoMode) {
  // One row serves Int1, Int2, Exp, Int3 and Int4, so the index moves on at Int1 alone, by hand as
  // well.
  if (n == 1) ++ExpRowIndex;
  if (!autoMode) {
    RunInterrupt(n);
    return false;
  }
  const std::wstring row = ExpFormat(fields_);
  // An empty row means the target has none left. Returning true lets the loop go straight on to
  // the stored slew or shutdown.
  if (n == 1 && row.empty()) {
    NextTarget();
    return true;
  }
  // Field 6 holds one character per interrupt: "1001" runs the first and fourth and passes over
  // the second and third. A missing field or a short one counts as not asked for.
  const std::wstring flags = fields_.size() > 6 ? fields_[6] : L"";
  if (flags.size() >= static_cast<size_t>(n) && flags[n - 1] == L'1') {
    RunInterrupt(n);
    return false;
  }
  StepWord = n == 1 ? L"Int2" : n == 2 ? L"Exp" : n == 3 ? L"Int4" : L"Int1";
  return true;
}

// Fields 1 to 5 go to the macro joined by commas, or an empty parameter when there is no row. A
// non-empty result from ExpFormat must therefore mean that those fields exist; ExposureStep also
// relies on field 7.
void Sequencer::RunInterrupt(int n) {
  w_.lblMessage->SetCaption(kInterruptRun[n - 1]);
  std::wstring parameter;
  if (!ExpFormat(fields_).empty()) {
    for (int f = 1; f <= 5; ++f) parameter += (f > 1 ? L"," : L"") + fields_[f];
  }
  SetMacroParameter(parameter);
  ExecMacro(L"Int" + std::to_wstring(n));
}

void Sequencer::ExposureStep() {
  if (!ExpFormat(fields_).empty()) {
    ExposureSeconds = static_cast<int32_t>(settings::RoundEven(settings::LeadingNumber(fields_[1])));
    const int line = static_cast<int>(settings::LeadingNumber(fields_[7]));
    // The old selection is cleared first, so a line number outside the list leaves nothing
    // selected.
    for (int i = 0; i < w_.AutoCCDlist->ListCount(); ++i) w_.AutoCCDlist->SetSelected(i, false);
    if (line >= 0 && line < w_.AutoCCDlist->ListCount()) w_.AutoCCDlist->SetSelected(line, true);
    IntervalRemaining = static_cast<int16_t>(settings::RoundEven(settings::LeadingNumber(fields_[0])));
    // An interrupted interval returns with "Exp" still in the step word, so the same row is taken
    // up again later.
    if (IntervalRemaining > 0 && !WaitInterval()) return;
  } else {
    ExposureSeconds = 0;  // no row left: nothing to expose, the session pauses
  }
  if (ExposureSeconds == 0) {
    // Pause must come before the new step word: it moves "Int3" on to "Int4", so storing "Int3"
    // first would lose that interrupt.
    Pause();
    StepWord = L"Int3";
    return;
  }
  std::wstring parameter;
  for (int f = 1; f <= 5; ++f) parameter += (f > 1 ? L"," : L"") + fields_[f];
  SetMacroParameter(parameter);
  ExecMacro(L"Exposure ");
}

// The interval before an exposure, waited inside this call. It ends early, and the exposure does
// not start, when a wait flag is set, automatic mode goes off, or another wait takes its place;
// the step word then stays where it stands, so the session resumes there.
bool Sequencer::WaitInterval() {
  // AllFlagOff clears the very flags this wait watches, so a manual step begun meanwhile would go
  // unnoticed without the ticket. If this wait holds 5 and AllFlagOff makes it 6, the wait ends.
  const unsigned ticket = ++intervalTicket_;
  // By hand automatic mode is off from the start, so only its going off during the wait counts as
  // a stop.
  const bool wasAuto = Auto();
  auto stopped = [&] { return ticket != intervalTicket_ || AnyWaitFlag() || (wasAuto && !Auto()); };
  wchar_t text[64];
  swprintf(text, 64, L"インターバル中\x3000（%d 秒）", static_cast<int>(IntervalRemaining));
  w_.lblMessage->SetCaption(text);
  SetProgress(IntervalRemaining, 0, true);
  InterValTimer.SetEnabled(true);
  while (IntervalRemaining > 0 && !stopped()) forms::WaitMs(200);
  if (!stopped()) return true;
  // Under a newer ticket the timer may already be counting for another wait, so it is left alone.
  if (ticket == intervalTicket_) InterValTimer.SetEnabled(false);
  return false;
}

// In automatic mode the operator is asked first, and having no dialog counts as a refusal. By hand
// the closing starts without asking.
void Sequencer::ClosingStep() {
  if (Auto()) {
    PlaySoundFile(Settings().SoundFiles[4]);
    const bool confirmed = ports_.jobEnd && ports_.jobEnd->Ask(w_.window);
    if (!confirmed) {
      c_.btnExp.SetValue(kAuto, false);  // the button only: the manual frame stays disabled
      AllFlagOff();
      StepWord.clear();
      w_.lblMessage->SetCaption(L"撮影継続が可能です");
      return;
    }
  }
  w_.lblMessage->SetCaption(L"終了処理実行");
  Send(2, L"56");
  Heiten();
  ExecMacro(L"Shutdown");
}

// With nothing selected the index is -1, so a list of three starts at row 0. From row 2, or with
// an empty list, the next step is "Shutdown".
void Sequencer::NextTarget() {
  forms::ListBox& jobs = *w_.JobList;
  const int i = jobs.ListIndex();
  if (i < jobs.ListCount() - 1) {
    if (i >= 0) jobs.SetSelected(i, false);
    jobs.SetListIndex(i + 1);
    jobs.SetSelected(i + 1, true);
    StepWord = L"Slew";
  } else {
    StepWord = L"Shutdown";
  }
}

void Sequencer::Heiten() {
  if (PressKavEnd) PressKavEnd();
}

// The answer becomes an event and takes the same path as a completion notice. Any other text
// leaves the step word untouched.
void Sequencer::SlewAnswer(const std::wstring& text) {
  if (text == L"OK") {
    StepWord = L"SlewEnd";
  } else if (text == L"NG") {
    AddStatus(L"導入不可");
    StepWord = L"SlewNG";
  } else {
    return;
  }
  MainSeq();
}

// The range is set before the position, which the control limits to its range. The maximum is kept
// even when the bar is hidden, as the timer ticks work out their position from it.
void Sequencer::SetProgress(int maximum, int value, bool shown) {
  progressMaximum_ = maximum;
  SendMessageW(w_.ProgressBar1, PBM_SETRANGE32, 0, maximum);
  SendMessageW(w_.ProgressBar1, PBM_SETPOS, value, 0);
  ShowWindow(w_.ProgressBar1, shown ? SW_SHOWNA : SW_HIDE);
}

void Sequencer::SetProgressValue(int value) { SendMessageW(w_.ProgressBar1, PBM_SETPOS, value, 0); }

}  // namespace kav::session
