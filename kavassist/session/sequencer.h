// The session sequencer of the main window: a state machine whose state is the step word. It
// moves on when a completion notice arrives in txtCompleted, the controller answers a slew, a
// new image file is found, one of its clock timers ends a wait, or a sequence button is
// pressed; each step starts a step macro, a slew or a wait and returns. Everything runs on the
// UI thread; handlers run nested inside WaitMs, so a notice lands in the step word at once and
// the hold flag covers the sync's waits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kavassist/forms/timer.h"
#include "kavassist/session/main_window_parts.h"
#include "kavassist/session/session_controls.h"
#include "kavassist/session/session_ports.h"

namespace kav::session {

// Indexes of btnExp.
enum SequenceButton {
  kAuto = 0, kGoto = 1, kExpose = 2, kStop = 3, kHold = 4, kPre1 = 5, kPre2 = 6, kInt1 = 7,
  kLogButton = 11, kShutdownButton = 12, kTelescopeButton = 13, kCameraButton = 14, kAladinButton = 15
};

class Sequencer {
 public:
  Sequencer(const MainWindowParts& window, SessionControls& controls, const SessionPorts& ports);
  Sequencer(const Sequencer&) = delete;
  Sequencer& operator=(const Sequencer&) = delete;

  // Connects the handlers of the completion box, the pause button and the timers.
  void Wire();
  // The slew routine (the controller panel's), run by the "Slew" step.
  std::function<void()> GotoFormat;
  // The closing routine's press of "KAV終了" (the controller panel's).
  std::function<void()> PressKavEnd;

  void MainSeq();
  void rcvCompleted(const std::wstring& notice);
  void AllFlagOff();
  void btnExpOnOFF(int index);
  void Heiten();
  void AddStatus(const std::wstring& line);
  void Pause();
  // The controller's answers: the slew result on channel 2 ("OK", "NG"), the position on 91.
  void SlewAnswer(const std::wstring& text);
  void PositionAnswer(const std::wstring& text);
  void Send(int channel, const std::wstring& text);

  // Exposure rows and step macros.
  std::wstring ExpFormat(std::vector<std::wstring>& fields);
  void SetMacroParameter(const std::wstring& parameter);
  void ExecMacro(const std::wstring& stepWord);
  // One tick of the image polling.
  void PollImages();

  bool Auto() const;  // btnExp(0), automatic mode
  bool AnyWaitFlag() const;

  // ---- the sequencer's state
  std::wstring& StepWord;
  int32_t &PreProc1Countdown, &PreProc2Countdown, &StartCountdown;
  bool StopFlag = false, HoldFlag = false, ImageWait = false;
  bool PreProc1Wait = false, PreProc2Wait = false, StartWait = false;
  double PreProc1StartTime = 0, PreProc2StartTime = 0, ImagingStartTime = 0;
  int16_t IntervalRemaining = 0, ExposureRemaining = 0, ExpRowIndex = -1;
  int32_t ExposureSeconds = 0;
  double ExposureStartTime = 0;
  std::wstring TelescopeCoordText, SyncText, LastImageName;
  std::wstring TargetCoordText, TargetCoordColon, CurrentTargetLine;
  std::vector<std::wstring> ExpList;

  forms::Timer PreProc1Timer, PreProc2Timer, SlewStartTimer, InterValTimer, ExpTimer, ImagePollingTimer;

 private:
  bool Event();  // part 1; true: go on to the step loop
  void StepLoop();  // part 2
  bool StepOnce();  // one step; true: repeat the loop
  bool Interrupt(int n, bool autoMode);
  void RunInterrupt(int n);
  void ExposureStep();
  bool WaitInterval();
  void ClosingStep();
  void ExposureStart(const std::wstring& startDigits);
  void SyncCheck();
  void NextTarget();
  void Step(const std::wstring& step);
  void AutoOn();
  void AutoOff();
  void Stop(bool on);
  bool WaitBeforeStep(int kind);
  void WaitTick(int kind);
  void EndWait(int kind);
  void IntervalTick();
  void ExposureTick();
  void HaltPolling();  // timer off, lamp hidden, ImageWait cleared
  void StopPolling();  // and the step message emptied
  void PollingTimedOut();
  void WriteFoundImage(const std::wstring& folder, std::wstring name);
  void SetProgress(int maximum, int value, bool shown);
  void SetProgressValue(int value);
  std::wstring Profile(const wchar_t* key) const;
  forms::CheckBox& StartBox(int kind) const;
  bool& WaitFlag(int kind);
  forms::Timer& WaitTimer(int kind);
  int32_t& Countdown(int kind);
  double& StartTime(int kind);

  MainWindowParts w_;
  SessionControls& c_;
  SessionPorts ports_;
  std::vector<std::wstring> fields_;  // the last row's fields, kept between calls
  int progressMaximum_ = 0;
  unsigned intervalTicket_ = 0;  // a new interval wait or AllFlagOff ends the one under way
  bool polling_ = false;
};

}  // namespace kav::session
