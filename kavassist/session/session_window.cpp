/*
 * Ties the session's parts to one main window and connects their events. AttachOutletButtons has
 * to come before Wire, which hands those buttons to the outlets. Status lines from the relays, the
 * mail, the log and a failed link all go to the sequencer.
 */
#include "kavassist/session/session_window.h"

#include "kavassist/forms/clock.h"

namespace kav::session {

// window_ and ports_ are declared after the parts and so are built last; the parts must take the
// parameters, not these members.
SessionWindow::SessionWindow(const MainWindowParts& window, const SessionPorts& ports)
    : sequencer(window, controls, ports),
      relays(ports.link, [this](const std::wstring& line) { sequencer.AddStatus(line); }),
      panel(window, controls, sequencer, ports),
      buttons(window, controls, sequencer, ports),
      window_(window),
      ports_(ports) {}

bool SessionWindow::Create() { return controls.Create(window_); }

void SessionWindow::Wire() {
  sequencer.Wire();
  panel.Wire();
  buttons.Wire();
  outlets.Attach(outletButtons_);
  panel.SetOutlets(&outlets);
  mail.Connect([this](const std::wstring& line) { sequencer.AddStatus(line); },
               [this](const std::wstring& alarm) { window_.lblMessage2->SetCaption(alarm); });
  for (int i = 0; i < 8; ++i) controls.btnPowerSUB[i].onClick = [this, i] { outlets.PowerSub(i); };
  for (int i = 0; i < 2; ++i) {
    controls.btnRelease[i].onClick = [this, i] { relays.FncRelease(i == 0 ? L"on" : L"off"); };
  }
  if (ports_.log) {
    ports_.log->SetLogFileDate(forms::TheClock().Now());
    ports_.log->Connect([this] { controls.btnExp.SetValue(kLogButton, false); },
                        [this](const std::wstring& line) { sequencer.AddStatus(line); });
  }
  // Opening comes after the wiring, and a link that fails to open only adds its reason to the
  // status.
  std::wstring why;
  if (ports_.link && !ports_.link->Open(window_.window, &why)) sequencer.AddStatus(why);
}

}  // namespace kav::session
