// The observation session on the main window: its own controls, the sequencer, the controller
// panel and the sequence buttons, made when the main window is created.
#pragma once

#include "kavassist/session/controller_panel.h"
#include "kavassist/session/sequence_buttons.h"
#include "kavassist/session/sequencer.h"

namespace kav::session {

class SessionWindow {
 public:
  SessionWindow(const MainWindowParts& window, const SessionPorts& ports);
  SessionWindow(const SessionWindow&) = delete;
  SessionWindow& operator=(const SessionWindow&) = delete;

  // Creates the controls in the main window's frames; false when one could not be created.
  bool Create();
  // Connects the handlers (after the main window's start order, whose notices stay unblinking).
  void Wire();

  SessionControls controls;
  Sequencer sequencer;
  ControllerPanel panel;
  SequenceButtons buttons;

 private:
  MainWindowParts window_;
  SessionPorts ports_;
};

}  // namespace kav::session
