// The observation session on the main window: its own controls, the sequencer, the controller
// panel and the sequence buttons, made when the main window is created.
#pragma once

#include "kavassist/session/controller_panel.h"
#include "kavassist/session/notice_mail.h"
#include "kavassist/session/outlets.h"
#include "kavassist/session/relays.h"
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
  // The outlet buttons btnACpower(0..3) of the main window.
  void AttachOutletButtons(forms::ColorButton* buttons) { outletButtons_ = buttons; }
  // Connects the handlers (after the main window's start order, whose notices stay unblinking).
  void Wire();
  const MainWindowParts& Parts() const { return window_; }
  const SessionPorts& Ports() const { return ports_; }

  SessionControls controls;
  Sequencer sequencer;
  OutletBox outlets;
  RelayDriver relays;
  NoticeMailer mail;
  ControllerPanel panel;
  SequenceButtons buttons;

 private:
  MainWindowParts window_;
  SessionPorts ports_;
  forms::ColorButton* outletButtons_ = nullptr;
};

}  // namespace kav::session
