// The sequencer's modes and waits: the sequence buttons' actions (automatic mode, stop, hold,
// the manual steps), the pause button, notice intake, and the clock, countdown, interval and
// exposure timers.
#include <cwchar>

#include "kavassist/forms/clock.h"
#include "kavassist/forms/message_box.h"
#include "kavassist/session/camera_profile.h"
#include "kavassist/session/sequencer.h"
#include "kavassist/session/step_texts.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/sound.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::session {
namespace {

using settings::IntegerOf;
using settings::Settings;

// OLE dates count in days, so adding 1.0 gives the same time tomorrow.
constexpr double kDay = 1.0;
// These tables share one index, the kind of wait: 0 and 1 for the two preparations, 2 for the slew
// that starts imaging.
const wchar_t* const kWaitSteps[] = {L"PreProc1", L"PreProc2", L"Slew"};
const wchar_t* const kClockTexts[] = {L"準備１を\x3000", L"準備２を\x3000", L"撮影開始を\x3000"};
const wchar_t* const kCountdownTexts[] = {L"準備１の開始までカウントダウン中", L"準備２の開始までカウントダウン中",
                                          L"撮影の開始までカウントダウン中"};
const wchar_t* const kPublicKeys[] = {L"timePreProc1", L"timePreProc2", L"timeExp"};
constexpr wchar_t kCooling[] = L"*冷却完了まで待機中*";

std::wstring DateTimeText(double date) {
  int y, mo, d, h, mi, s;
  forms::FromOleDate(date, &y, &mo, &d, &h, &mi, &s);
  wchar_t text[32];
  swprintf(text, 32, L"%04d/%02d/%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
  return text;
}

}  // namespace

void Sequencer::Wire() {
  const std::pair<forms::Timer*, int> waits[] = {{&PreProc1Timer, 0}, {&PreProc2Timer, 1}, {&SlewStartTimer, 2}};
  for (const auto& [timer, kind] : waits) {
    // The tick handlers take one off a count of seconds, so the interval must stay at 1000 ms.
    timer->SetInterval(1000);
    // The lambda makes its own copy of kind, since a structured binding cannot be captured
    // directly before C++20.
    timer->onTimer = [this, kind = kind] { WaitTick(kind); };
  }
  for (forms::Timer* t : {&InterValTimer, &ExpTimer, &ImagePollingTimer}) t->SetInterval(1000);
  InterValTimer.onTimer = [this] { IntervalTick(); };
  ExpTimer.onTimer = [this] { ExposureTick(); };
  ImagePollingTimer.onTimer = [this] { PollImages(); };
  w_.txtCompleted->onChange = [this] {
    const std::wstring text = w_.txtCompleted->Text();
    // Text may reach the box piece by piece. It is passed on once it contains "@", and emptying
    // the box is ignored.
    if (!text.empty() && text.find(L'@') != std::wstring::npos) rcvCompleted(text);
  };
  w_.btnCompleted->onClick = [this] {
    w_.txtCompleted->SetText(L"");
    SetFocus(w_.txtCompleted->Handle());
  };
  c_.btnPause.onClick = [this] { Pause(); };
}

// Turns a notice into an event, for example "Int2" into "Int2End" and "Exposure" into "ExpEnd".
// During a stop or hold the event still moves the step word on, but the step loop starts nothing.
// Unknown or incomplete notices return before the step word changes.
void Sequencer::rcvCompleted(const std::wstring& text) {
  const Notice notice = ReadNotice(text);
  const std::wstring& word = notice.word;
  if (word == L"PreProc1" || word == L"PreProc2" || word == L"Int1" || word == L"Int2" || word == L"Int3" ||
      word == L"Int4" || word == L"Shutdown") {
    StepWord = word + L"End";
  } else if (word == L"Exposure") {
    StepWord = L"ExpEnd";
  } else if (word == L"ExpStart") {
    if (!StartTimeOf(notice.args.substr(0, notice.args.find(L' ')))) {
      AddStatus(L"開始時刻のない露光開始通知を無視しました: " + notice.text);
      return;
    }
    // The whole notice is kept, because Event still needs the start time that follows the word.
    StepWord = notice.text;
  } else if (word == L"Sync") {
    if (settings::SplitText(notice.args, L',').size() < 3) {
      AddStatus(L"項目の足りない同期通知を無視しました: " + notice.text);
      return;
    }
    std::wstring sync = notice.text;
    for (size_t at = sync.find(L"Sync "); at != std::wstring::npos; at = sync.find(L"Sync ")) sync.erase(at, 5);
    SyncText = sync;
    StepWord = L"SyncEnd";
    // Set before MainSeq, so notices that arrive while the sync is being worked on are stored
    // without starting a step. Event releases it.
    HoldFlag = true;
  } else {
    return;
  }
  MainSeq();
}

// ImageWait is left as it is, so an awaited image goes on blocking the step loop. Raising the
// ticket ends an interval wait, which could not tell from the cleared flags that it was cancelled.
void Sequencer::AllFlagOff() {
  StopFlag = HoldFlag = PreProc1Wait = PreProc2Wait = StartWait = false;
  PreProc1Timer.SetEnabled(false);
  PreProc2Timer.SetEnabled(false);
  InterValTimer.SetEnabled(false);
  ++intervalTicket_;
}

// Acts on the button's present value, so code that calls this itself must set the value first.
void Sequencer::btnExpOnOFF(int index) {
  const bool on = c_.btnExp.Value(index);
  switch (index) {
    case kAuto:
      if (on) {
        AutoOn();
      } else {
        AutoOff();
      }
      break;
    case kGoto:
    case kShutdownButton:
      if (on) {
        Step(index == kGoto ? L"Slew" : L"Shutdown");
      } else {
        Send(2, L"56");
      }
      break;
    case kExpose:
      if (on) Step(L"Exp");
      break;
    case kStop:
      Stop(on);
      break;
    // Holding keeps the step word. Letting go clears the flags but does not run the step loop.
    case kHold:
      if (on) {
        HoldFlag = true;
        if (StepWord == L"Slew") Send(2, L"56");
      } else {
        AllFlagOff();
      }
      break;
    case kPre1:
    case kPre2:
      if (on) Step(index == kPre1 ? L"PreProc1" : L"PreProc2");
      break;
    case kLogButton:
      if (ports_.log) ports_.log->ShowViewer(on);
      break;
    default:
      // Buttons 7 to 10 are the interrupts: index 9 gives 9 - 7 + 1, the step "Int3". Other
      // indexes do nothing here.
      if (on && index >= kInt1 && index < kInt1 + 4) Step(L"Int" + std::to_wstring(index - kInt1 + 1));
      break;
  }
}

// The flags are cleared first, since one left from a stop or hold would make the step loop return
// before the step starts.
void Sequencer::Step(const std::wstring& step) {
  AllFlagOff();
  StepWord = step;
  MainSeq();
}

void Sequencer::AutoOn() {
  const std::wstring& ini = Settings().IniFilePath;
  auto digits = [&](int label) { return IntegerOf(w_.lblTime[label].Caption()); };
  for (int k = 0; k < 3; ++k) {
    // Labels 5 to 10 hold hour and minute in pairs, and each pair is stored as one number: 20 and
    // 30 become 2030.
    settings::PutIniValue(ini, L"PUBLIC", kPublicKeys[k], settings::NumberForm(digits(5 + 2 * k) * 100 + digits(6 + 2 * k)));
  }
  // Also clears ImageWait, which would otherwise block the step loop that starts below.
  HaltPolling();
  w_.Frame1[13].SetEnabled(false);
  forms::ListBox& jobs = *w_.JobList;
  const int row = jobs.ListIndex();
  // A list with a single row is both first and last, so row > 0 keeps the question from appearing
  // for it.
  if (jobs.ListCount() == row + 1 && row > 0 &&
      forms::ShowMessage(w_.window, L"撮影開始が最終行になっています。先頭から開始しますか?", L"撮影開始行",
                         MB_YESNO | MB_ICONINFORMATION) == IDYES) {
    jobs.SetSelected(row, false);
    jobs.SetListIndex(0);
    jobs.SetSelected(0, true);
  }
  // A session stopped at a later step, such as "Exp", resumes there. The three opening steps are
  // chosen again from the boxes: a first box not ticked gives PreProc1, the first alone ticked
  // gives PreProc2, both ticked give Slew.
  if (StepWord.empty()) StepWord = L"PreProc1";
  if (StepWord == L"PreProc1" || StepWord == L"PreProc2" || StepWord == L"Slew") {
    const bool skip1 = w_.chkPreProc1->Value() != 0, skip2 = w_.chkPreProc2->Value() != 0;
    StepWord = !skip1 ? L"PreProc1" : skip2 ? L"Slew" : L"PreProc2";
  }
  const double now = forms::TheClock().Now();
  // Cutting off the fraction gives midnight today, to which the label times are added.
  const double today = static_cast<double>(static_cast<long long>(now));
  for (int k = 0; k < 3; ++k) {
    const long h = digits(5 + 2 * k), m = digits(6 + 2 * k);
    // A countdown with time left is kept, so an interrupted one goes on from where it stood. A
    // used-up one is refilled, 0 h 10 min giving 600 seconds.
    if (Countdown(k) < 1) Countdown(k) = static_cast<int32_t>(h * 3600 + m * 60);
    StartTime(k) = today + (h * 3600 + m * 60) / 86400.0;
    // A time already past means tomorrow: at 20:00, a start of 01:00 falls in the coming night.
    if (StartTime(k) < now) StartTime(k) += kDay;
    // Keeps the second preparation from starting before the first. At 20:35, 20:30 has moved to
    // tomorrow while 20:40 is still today, so the second moves by a day too.
    if (k == 1 && !w_.chkPreProc1->Value() && !w_.chkPreProc2->Value() && PreProc1StartTime > PreProc2StartTime) {
      PreProc2StartTime += kDay;
    }
  }
  // Drops a stop or hold left from before, which would keep MainSeq from starting anything.
  AllFlagOff();
  MainSeq();
}

void Sequencer::AutoOff() {
  if (ImageWait) {
    // Polling and the exposure timer stop before the message opens, so they do not run on behind
    // it. The pending log line is written although the image was not waited for.
    HaltPolling();
    ExpTimer.SetEnabled(false);
    forms::ShowMessage(w_.window, L"画像の書き込みが待機中ですが中止します", L"画像ポーリング中",
                       MB_OK | MB_ICONINFORMATION);
    if (ports_.log) ports_.log->Write(ports_.log->PendingLine(), w_.lblRaDec->Caption());
  }
  w_.Frame1[13].SetEnabled(true);
  AllFlagOff();
  // The step word is kept, so switching automatic mode on again can resume there.
  if (StepWord == L"Slew") Send(2, L"56");
  PreProc1Timer.SetEnabled(false);
  PreProc2Timer.SetEnabled(false);
  SlewStartTimer.SetEnabled(false);
}

void Sequencer::Stop(bool on) {
  if (!on) {
    w_.lblMessage2->SetCaption(L"");
    AllFlagOff();
    return;
  }
  settings::PlaySoundFile(Settings().SoundFiles[4]);
  w_.lblMessage2->SetCaption(L"** 動作停止中 **");
  AutoOff();
  if (StepWord == L"Slew") Send(2, L"56");
  // Must come last, because AutoOff runs AllFlagOff, which clears this flag.
  StopFlag = true;
}

void Sequencer::Pause() {
  // Moves past an interrupt already reached, so that resuming from "Int1" goes on with "Int2" and
  // does not repeat it. "Exp" is left as it is.
  if (StepWord == L"Int1") {
    StepWord = L"Int2";
  } else if (StepWord == L"Int2") {
    StepWord = L"Exp";
  } else if (StepWord == L"Int3") {
    StepWord = L"Int4";
  } else if (StepWord == L"Int4") {
    StepWord = L"Slew";
  }
  // Each value is set before btnExpOnOFF reads it. Automatic mode goes off first, since doing so
  // after the stop would clear the stop flag.
  c_.btnExp.SetValue(kAuto, false);
  btnExpOnOFF(kAuto);
  c_.btnExp.SetValue(kStop, true);
  btnExpOnOFF(kStop);
}

// ---- clock and countdown waits

forms::CheckBox& Sequencer::StartBox(int kind) const {
  return kind == 0 ? *w_.chkPreProc1 : kind == 1 ? *w_.chkPreProc2 : *w_.chkExp;
}
bool& Sequencer::WaitFlag(int kind) { return kind == 0 ? PreProc1Wait : kind == 1 ? PreProc2Wait : StartWait; }
forms::Timer& Sequencer::WaitTimer(int kind) {
  return kind == 0 ? PreProc1Timer : kind == 1 ? PreProc2Timer : SlewStartTimer;
}
int32_t& Sequencer::Countdown(int kind) {
  return kind == 0 ? PreProc1Countdown : kind == 1 ? PreProc2Countdown : StartCountdown;
}
double& Sequencer::StartTime(int kind) {
  return kind == 0 ? PreProc1StartTime : kind == 1 ? PreProc2StartTime : ImagingStartTime;
}

// True when the step must wait first (the wait flag is then set and its timer runs).
bool Sequencer::WaitBeforeStep(int kind) {
  // A ticked box means the wait is over or not wanted, so the step starts at once.
  if (StartBox(kind).Value()) return false;
  if (w_.optTimerSelect->Value(0)) {
    if (StartTime(kind) <= forms::TheClock().Now()) return false;
    w_.lblMessage->SetCaption(kClockTexts[kind] + DateTimeText(StartTime(kind)) + L"まで待機中");
  } else {
    if (Countdown(kind) <= 0) {
      StartBox(kind).SetValue(1);
      return false;
    }
    w_.lblMessage->SetCaption(kCountdownTexts[kind]);
    const long h = IntegerOf(w_.lblTime[5 + 2 * kind].Caption()), m = IntegerOf(w_.lblTime[6 + 2 * kind].Caption());
    // The bar spans the full time on the labels, not what is left. A countdown of 600 seconds
    // resumed with 420 left shows 180 at the first tick.
    SetProgress(static_cast<int>(h * 3600 + m * 60), 0, true);
  }
  // The flag holds the step loop until EndWait clears it, while the timer drives WaitTick.
  WaitFlag(kind) = true;
  WaitTimer(kind).SetEnabled(true);
  return true;
}

void Sequencer::WaitTick(int kind) {
  const bool slew = kind == 2;
  if (w_.optTimerSelect->Value(0)) {
    if (StartTime(kind) > forms::TheClock().Now()) return;
    if (slew) {
      // The time has come but the camera is still cooling. Flag and timer stay on, so the check is
      // repeated each second.
      if (!Session().CoolingComplete) {
        w_.lblmessage3->SetCaption(kCooling);
        return;
      }
      w_.lblMessage2->SetCaption(L"");
    }
    StartBox(kind).SetValue(1);
    EndWait(kind);
    return;
  }
  int32_t& left = Countdown(kind);
  const int value = progressMaximum_ - left;
  SetProgressValue(slew && value < 0 ? 0 : value);
  left = slew && left <= 0 ? 0 : left - 1;  // the slew's countdown stays at 0 while it waits for cooling
  w_.lblmessage3->SetCaption(L"開始まで" + std::to_wstring(left) + L" 秒");
  if (left > 0) return;
  // The box is ticked even if cooling is not complete. StartWait still holds the session, and
  // later ticks come back here with the count at 0.
  StartBox(kind).SetValue(1);
  if (slew && !Session().CoolingComplete) {
    w_.lblmessage3->SetCaption(kCooling);
    return;
  }
  w_.lblmessage3->SetCaption(L"");
  if (slew) w_.lblMessage2->SetCaption(L"");
  SetProgress(progressMaximum_, 0, false);
  EndWait(kind);
}

// The flag is cleared before MainSeq, or the step loop would return at once. By now the box is
// ticked, so WaitBeforeStep lets the same step through and does not wait again.
void Sequencer::EndWait(int kind) {
  WaitFlag(kind) = false;
  WaitTimer(kind).SetEnabled(false);
  StepWord = kWaitSteps[kind];
  MainSeq();
}

// Counts down for the loop in WaitInterval, which leaves when it sees 0. With an interval of 10
// and 3 seconds left, the bar stands at 7.
void Sequencer::IntervalTick() {
  if (--IntervalRemaining <= 0) {
    IntervalRemaining = 0;
    InterValTimer.SetEnabled(false);
  }
  SetProgressValue(progressMaximum_ - IntervalRemaining);
}

// Reaching 0 stops the timer and plays a sound but leaves the step word alone; the session moves
// on when the "Exposure" notice arrives.
void Sequencer::ExposureTick() {
  if (--ExposureRemaining <= 0) {
    ExposureRemaining = 0;
    ExpTimer.SetEnabled(false);
    settings::PlaySoundFile(Settings().SoundFiles[1]);
  }
  const int elapsed = ExposureSeconds - ExposureRemaining;
  // The position is skipped when it does not fit the bar's present range.
  if (elapsed >= 0 && elapsed <= progressMaximum_) SetProgressValue(elapsed);
}

}  // namespace kav::session
