// The controller link on the main window: the command buttons Command1 and Command2, the slew
// routine GotoFormat, the answers of the link (slew result, telescope position, status string),
// the status lamps and the blinking alarm line.
#pragma once

#include <string>

#include "kavassist/forms/timer.h"
#include "kavassist/session/outlets.h"
#include "kavassist/session/sequencer.h"

namespace kav::session {

class ControllerPanel {
 public:
  ControllerPanel(const MainWindowParts& window, SessionControls& controls, Sequencer& sequencer,
                  const SessionPorts& ports);
  ControllerPanel(const ControllerPanel&) = delete;
  ControllerPanel& operator=(const ControllerPanel&) = delete;

  // Connects the buttons, the link's answers and the alarm line's blinking.
  void Wire();
  void GotoFormat();
  void Command1Click(int index);
  void Command2Click(int index);
  // Event 9 of the link.
  void OnLinkEvent(int channel, const std::wstring& text);
  void ShowLamps();
  // The status string's rain, power-failure and telescope-end marks.
  void StatusActions(const std::wstring& status);
  void SetOutlets(OutletBox* outlets) { outlets_ = outlets; }

  bool BlinkPhase = false;
  forms::Timer BlinkTimer;

 private:
  void Blink();

  MainWindowParts w_;
  SessionControls& c_;
  Sequencer& sequencer_;
  SessionPorts ports_;
  OutletBox* outlets_ = nullptr;
  // A notice mail went out for the mark and it has not left the status since.
  bool rainMailed_ = false, powerMailed_ = false;
};

}  // namespace kav::session
