// The release relays over a pseudo-terminal pair: the driver opens one end as its COM port, the
// relay board double the other.
#include <gtest/gtest.h>

#include "kavassist/session/device_test_support.h"
#include "kavassist/settings_log/ini_access.h"

namespace kav::session::testing {
namespace {

using doubles::PtyPair;
using doubles::RelayBoardDouble;

constexpr int kDriverPort = 57, kBoardPort = 58;

class Relays : public DeviceTest {
 protected:
  void UsePort(int port) {
    settings::PutIniValue(settings::Settings().IniFilePath, L"RemoteRelay", L"ReleasePort", std::to_wstring(port));
  }
  RelayDriver& Driver() { return window->Night->relays; }
  static std::vector<std::string> Texts(const std::vector<RelayBoardDouble::Line>& lines) {
    std::vector<std::string> texts;
    for (const auto& l : lines) texts.push_back(l.text);
    return texts;
  }
};

TEST_F(Relays, PulsesDelaysAndTheControllerNotices) {
  PtyPair pair(kDriverPort, kBoardPort);
  ASSERT_TRUE(pair.Ready()) << "socat pseudo-terminal pair";
  RelayBoardDouble board(kBoardPort);
  ASSERT_TRUE(board.Opened());
  UsePort(kDriverPort);
  settings::RelaySettingsValues& r = settings::Settings().RelaySettings;
  r.RelayUse = {1, 1};
  r.RelayPuls = {1, 0};
  r.PulsTime = {200, 0, 300};

  Driver().FncRelease(L" Open ");
  ASSERT_TRUE(Driver().PortOpen());
  window->Night->controls.btnRelease[0].Click();  // "ReleaseON": relay 0 pulses, relay 1 follows the delay
  EXPECT_EQ(L"2:32", Sent());
  Driver().FncRelease(L"OFF");  // a second pulse on relay 0, relay 1 off
  EXPECT_EQ(L"2:33", Sent());
  time.Advance(250);
  Driver().FncRelease(L"close");
  EXPECT_FALSE(Driver().PortOpen());
  ASSERT_TRUE(board.WaitForLines(8, 10000));
  const std::vector<std::string> expected = {"reset",       "relay on 0",  "relay off 0", "relay on 1", "relay on 0",
                                             "relay off 0", "relay off 1", "reset"};
  EXPECT_EQ(expected, Texts(board.Lines()));
}

TEST_F(Relays, NoPortAndAPortThatCannotBeOpened) {
  UsePort(0);
  Store().cmbReleasePort.SetListIndex(0);  // "使用しない"
  Store().btnReleaseOpen.Click();          // "Connect"
  EXPECT_FALSE(Driver().PortOpen());
  EXPECT_TRUE(Store().btnRelaySet[0].Enabled());
  Store().btnRelaySet[0].Click();  // "露光開始": only the controller hears of it
  EXPECT_EQ(L"2:32", Sent());

  UsePort(59);
  Driver().FncRelease(L"set0on");
  EXPECT_FALSE(Driver().PortOpen());
  EXPECT_NE(std::wstring::npos, StatusLines().find(L"COM59"));
}

}  // namespace
}  // namespace kav::session::testing
