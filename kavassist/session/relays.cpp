/*
 * Turns release verbs into command lines for a serial relay board. Release opens the port when a
 * switching verb needs it, and Switch applies the relay settings and starts a timer for pulses.
 * The timers end a pulse later by sending "off" themselves. Line does nothing without an open
 * port, so callers need not check after a failed Open. RelayPort 0 means that no board is set up.
 */
#include "kavassist/session/relays.h"

#include <algorithm>
#include <cwctype>

#include "kavassist/forms/clock.h"
#include "kavassist/forms/serial_port.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::session {
namespace {

using settings::Settings;

std::wstring Verb(const std::wstring& text) {
  std::wstring verb = settings::TrimmedSetting(text);
  std::transform(verb.begin(), verb.end(), verb.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return verb;
}

std::string RelayCommand(const char* action, int relay) { return std::string("relay ") + action + " " + std::to_string(relay); }

}  // namespace

RelayDriver::RelayDriver(plan::ControllerLinkPort* link, std::function<void(const std::wstring&)> status)
    : link_(link), status_(std::move(status)) {
  // Each timer works once per pulse: it switches its relay off and then stops itself until Switch
  // starts it again.
  RelayTimer0.onTimer = [this] {
    Line(RelayCommand("off", 0));
    RelayTimer0.SetInterval(0);
    RelayTimer0.SetEnabled(false);
  };
  RelayTimer1.onTimer = [this] {
    Line(RelayCommand("off", 1));
    RelayTimer1.SetInterval(0);
    RelayTimer1.SetEnabled(false);
  };
}

RelayDriver::~RelayDriver() {
  // Closes the handle only; unlike Close it sends no "reset".
  if (PortOpen()) CloseHandle(port_);
}

// Unknown verbs, and the allon, alloff and read verbs without an open port, do nothing and return
// "".
std::wstring RelayDriver::Release(const std::wstring& text) {
  const std::wstring verb = Verb(text);
  if (verb == L"open") {
    Open();
  } else if (verb == L"close") {
    Close();
  } else if (verb == L"on" || verb == L"off") {
    const bool on = verb == L"on";
    // Sent before the port is looked at, so the controller hears of it even without a relay board.
    if (link_) link_->Send(2, on ? L"32" : L"33");
    if (!PortOpen()) Open();
    if (RelayPort == 0) return L"";
    Switch(0, on, RelayTimer0);
    // PulsTime[2] is the pause between relay 0 and relay 1, while entries 0 and 1 are the relays'
    // own pulse lengths.
    forms::WaitMs(Settings().RelaySettings.PulsTime[2]);
    Switch(1, on, RelayTimer1);
  } else if (verb == L"set0on" || verb == L"set0off" || verb == L"set1on" || verb == L"set1off") {
    if (!PortOpen()) Open();
    // In "set1on" the character at 3 is the relay and the rest from 4 is the action, giving "relay
    // on 1".
    if (RelayPort != 0) Line(RelayCommand(verb.substr(4) == L"on" ? "on" : "off", verb[3] - L'0'));
  } else if (RelayPort != 0 && PortOpen()) {
    if (verb == L"allon" || verb == L"alloff") {
      Line(verb == L"allon" ? "relay writeall 03" : "relay writeall 00");
    } else if (verb == L"read0" || verb == L"read1" || verb == L"readall") {
      // Drops old input, so that the positions counted below start at this command's answer.
      PurgeComm(port_, PURGE_RXCLEAR);
      Line(verb == L"readall" ? "relay readall" : RelayCommand("read", verb[4] - L'0'));
      forms::WaitMs(10);
      if (verb == L"readall") return L"";
      const std::string got = ReadAll();
      // Takes characters 14 to 16 of what came back: 15 characters give one, 17 or more give
      // three, and 14 or fewer give "".
      return got.size() > 14 ? std::wstring(got.begin() + 14, got.begin() + std::min<size_t>(got.size(), 17)) : L"";
    }
  }
  return L"";
}

// A relay is left alone unless its use setting is 1. In pulse mode "off" also sends "on", and the
// timer then ends the pulse, so both verbs give the same pulse.
void RelayDriver::Switch(int relay, bool on, forms::Timer& pulseTimer) {
  const settings::RelaySettingsValues& r = Settings().RelaySettings;
  if (r.RelayUse[relay] != 1) return;
  const bool pulse = r.RelayPuls[relay] == 1;
  Line(RelayCommand(on || pulse ? "on" : "off", relay));
  if (pulse) {
    // A negative setting would become a huge unsigned interval, so it is raised to 0.
    pulseTimer.SetInterval(static_cast<uint32_t>(std::max<int32_t>(r.PulsTime[relay], 0)));
    pulseTimer.SetEnabled(true);
  }
}

void RelayDriver::Open() {
  // The port number is read afresh at each call, but a port that is already open is kept.
  RelayPort = static_cast<int16_t>(
      settings::IntegerOf(settings::GetIniValue(Settings().IniFilePath, L"RemoteRelay", L"ReleasePort")));
  if (RelayPort == 0 || PortOpen()) return;
  port_ = forms::OpenSerialPort(RelayPort);
  if (!PortOpen()) {
    if (status_) status_(L"リレーボードのポート COM" + std::to_wstring(RelayPort) + L" を開けません");
    return;
  }
  forms::WaitMs(100);
  Line("reset");
}

void RelayDriver::Close() {
  if (RelayPort == 0 || !PortOpen()) return;
  // The reset must go out while the port is still open, and gets 100 ms before the handle is
  // closed.
  Line("reset");
  forms::WaitMs(100);
  CloseHandle(port_);
  // PortOpen goes by this value, so a later verb can open the port again.
  port_ = INVALID_HANDLE_VALUE;
}

void RelayDriver::Line(const std::string& command) {
  if (!PortOpen()) return;
  const std::string line = command + "\r";
  DWORD written = 0;
  WriteFile(port_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

// Collects input until a read fails or brings nothing; the port must be open.
std::string RelayDriver::ReadAll() {
  std::string all;
  char buffer[256];
  DWORD got = 0;
  while (ReadFile(port_, buffer, sizeof(buffer), &got, nullptr) && got > 0) all.append(buffer, got);
  return all;
}

}  // namespace kav::session
