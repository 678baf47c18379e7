#include "kavassist/session/session_window.h"

#include "kavassist/forms/clock.h"

namespace kav::session {

SessionWindow::SessionWindow(const MainWindowParts& window, const SessionPorts& ports)
    : sequencer(window, controls, ports),
      panel(window, controls, sequencer, ports),
      buttons(window, controls, sequencer, ports),
      window_(window),
      ports_(ports) {}

bool SessionWindow::Create() { return controls.Create(window_); }

void SessionWindow::Wire() {
  sequencer.Wire();
  panel.Wire();
  buttons.Wire();
  if (ports_.log) {
    ports_.log->SetLogFileDate(forms::TheClock().Now());
    ports_.log->Connect([this] { controls.btnExp.SetValue(kLogButton, false); },
                        [this](const std::wstring& line) { sequencer.AddStatus(line); });
  }
  std::wstring why;
  if (ports_.link && !ports_.link->Open(window_.window, &why)) sequencer.AddStatus(why);
}

}  // namespace kav::session
