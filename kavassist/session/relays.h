// The serial relay board that works the camera's remote release: FncRelease with its verbs, the
// port (9600,n,8,1, DTR off, RTS on, no handshaking, command lines ending in CR) and the two
// pulse timers. Every "on" and "off" also tells the controller ("32", "33").
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "kavassist/forms/timer.h"
#include "kavassist/plan/shell_ports.h"
#include "kavassist/settings_log/ports.h"

namespace kav::session {

class RelayDriver : public settings::RelayDriverPort {
 public:
  // `status` gets a line for the status list (a port that cannot be opened).
  RelayDriver(plan::ControllerLinkPort* link, std::function<void(const std::wstring&)> status);
  ~RelayDriver() override;
  RelayDriver(const RelayDriver&) = delete;
  RelayDriver& operator=(const RelayDriver&) = delete;

  void FncRelease(const std::wstring& verb) override { Release(verb); }
  // The verb trimmed and in any case; the state read by "read0" and "read1", else "".
  std::wstring Release(const std::wstring& verb);
  bool PortOpen() const { return port_ != INVALID_HANDLE_VALUE; }

  int16_t RelayPort = 0;
  forms::Timer RelayTimer0, RelayTimer1;

 private:
  void Open();
  void Close();
  void Line(const std::string& command);
  void Switch(int relay, bool on, forms::Timer& pulseTimer);
  std::string ReadAll();

  plan::ControllerLinkPort* link_;
  std::function<void(const std::wstring&)> status_;
  HANDLE port_ = INVALID_HANDLE_VALUE;
};

}  // namespace kav::session
