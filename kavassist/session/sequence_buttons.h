// The sequence buttons btnExp(0..15): their look follows their state on every change, a press
// leaves the pressed one the only one on and hands it to the sequencer; the last three start
// outside programs.
#pragma once

#include "kavassist/session/sequencer.h"

namespace kav::session {

class SequenceButtons {
 public:
  SequenceButtons(const MainWindowParts& window, SessionControls& controls, Sequencer& sequencer,
                  const SessionPorts& ports);
  SequenceButtons(const SequenceButtons&) = delete;
  SequenceButtons& operator=(const SequenceButtons&) = delete;

  void Wire();
  void Look(int index);   // the Click handler
  void Press(int index);  // the MouseUp handler (the user's press)

 private:
  void Paint(int index);  // the colours of the button's state
  void StartProgram(int index);

  MainWindowParts w_;
  SessionControls& c_;
  Sequencer& sequencer_;
  SessionPorts ports_;
};

}  // namespace kav::session
