// The networked power-outlet box on the main window: flgACpower switches one outlet and
// recolours its button, the box's status reply sets all four, a click switches an outlet on and
// a long press switches it off. Requests go out over HTTP on a worker thread; the reply comes
// back to the UI thread as a posted message, so the window never waits on the network.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "kavassist/forms/controls.h"
#include "kavassist/forms/timer.h"
#include "kavassist/plan/shell_ports.h"
#include "kavassist/session/background.h"
#include "kavassist/session/outlet_texts.h"

namespace kav::session {

class OutletBox : public plan::OutletBoxPort {
 public:
  OutletBox() = default;
  OutletBox(const OutletBox&) = delete;
  OutletBox& operator=(const OutletBox&) = delete;

  // The buttons btnACpower(0..3) (null: no buttons to colour) and their mouse handlers.
  void Attach(forms::ColorButton* buttons);
  // Asks the box for the state of its outlets; the reply switches all four.
  void RequestStatus() override;
  void flgACpower(int index, bool on);
  void MouseDown(int index);
  void MouseUp(int index);
  void PowerSub(int index);  // btnPowerSUB(0..7)
  // Requests sent and not yet answered (or failed).
  int Pending() const { return pending_; }
  int RequestsSent() const { return sent_; }

  bool OutletOn[4] = {};
  int16_t LongPressOutlet = 0;
  forms::Timer NagaoshiTimer;

 private:
  struct Reply {
    bool ok = false;
    std::string body;
  };
  void Send(const OutletAddress& address, const std::wstring& path, std::function<void(const Reply&)> done);
  void StateChanged(const std::string& reply);
  void Colour(int index, bool on);

  forms::ColorButton* buttons_ = nullptr;
  int pending_ = 0, sent_ = 0;
  UiMailbox mailbox_;
  Worker worker_;  // after the mailbox: joined before it goes
};

// The outlet settings of the settings dialog, trimmed of blanks.
struct OutletSettings {
  std::wstring address, user, password;
};
OutletSettings ReadOutletSettings();

}  // namespace kav::session
