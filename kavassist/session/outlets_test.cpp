// The outlet box against its loopback double: the request lines, the status reply, the
// no-box addresses, a failed switch-on, a stalled box and the long press.
#include <gtest/gtest.h>

#include "kavassist/session/device_test_support.h"
#include "kavassist/session/outlet_texts.h"

namespace kav::session::testing {
namespace {

using doubles::OutletBoxDouble;
using doubles::ServerMode;

constexpr COLORREF kYellow = RGB(255, 255, 0), kOlive = RGB(0x40, 0x40, 0x00);

// Covers the pure text functions and the settings check, without a box or a window.
TEST(OutletTexts, RepliesRequestsAndSettings) {
  struct Reply {
    // The first reply has outlets 0 and 2 on, so bits 0 and 2 give 0b0101. Replies with one, three
    // or five parts must give no states.
    const char* text;
    int states;  // -1: no change; else bit i for outlet i
  } replies[] = {{"<html>p61=1,p62=0,p63=1,p64=0</html>\r\n", 0b0101}, {"<html>p61=1</html>", -1},
                 {"1,1,1,1", 0b1111}, {"a,b,c", -1}, {"1,0,1,0,1", -1}, {"", -1}};
  for (const Reply& r : replies) {
    const auto states = OutletStates(r.text);
    ASSERT_EQ(r.states >= 0, states.has_value()) << r.text;
    // The loop condition tests `states` as well, so rejected replies are not dereferenced.
    for (int i = 0; states && i < 4; ++i) EXPECT_EQ(((r.states >> i) & 1) != 0, (*states)[i]) << r.text;
  }
  // Index 2 becomes p63, and the command after the password has to survive the masking.
  EXPECT_EQ(L"/Set.cmd?user=admin+pass=****+cmd=setpower+p63=0",
            MaskedRequest(OutletRequestPath(L"admin", L"pw", SwitchCommand(2, false))));
  // The usable rows include a port, a host name and empty credentials. The others each break one
  // thing: a scheme, a port above 65535, a blank, or a character such as "+", "#", "&" or "/" that
  // would upset the unescaped request path.
  struct Setting {
    const wchar_t *address, *user, *password;
    bool usable;
  } settings[] = {{L"192.168.0.9", L"admin", L"pw", true}, {L"127.0.0.1:18080", L"admin", L"p.w-1", true},
                  {L"box.local", L"", L"", true}, {L"http://x/", L"admin", L"pw", false},
                  {L"1.2.3.4:99999", L"admin", L"pw", false}, {L"x y", L"admin", L"pw", false},
                  {L"1.2.3.4", L"ad min", L"pw", false}, {L"1.2.3.4", L"admin", L"p+w", false},
                  {L"1.2.3.4", L"admin", L"p#w", false}, {L"1.2.3.4", L"admin", L"pä", false},
                  {L"1.2.3.4", L"admin", L"a&b", false}, {L"1.2.3.4", L"a/b", L"pw", false}};
  for (const Setting& s : settings) {
    EXPECT_EQ(s.usable, settings::OutletSettingsProblem(s.address, s.user, s.password).empty()) << s.address << s.user << s.password;
  }
  // The message has to name the password as the faulty field.
  EXPECT_NE(std::wstring::npos, settings::OutletSettingsProblem(L"1.2.3.4", L"admin", L"p w").find(L"パスワード"));
}

// Follows two switching requests and one status request through to the state, the colours and the
// exact request lines.
TEST_F(DeviceTest, SwitchingAndTheStatusReply) {
  OutletBoxDouble box("s3cret");
  box.states = {true, false, true, false};
  PointOutletsAt(Wide(box.Address()));
  Outlets().flgACpower(0, true);
  Outlets().flgACpower(0, false);
  ASSERT_TRUE(Settle());
  Outlets().RequestStatus();
  // Seven lines: two switches, one status request and the four switches its reply sets off. Those
  // four go out only once the reply is handled, so the test waits for the lines before it settles.
  ASSERT_TRUE(box.WaitForLines(7, 15000));
  ASSERT_TRUE(Settle());
  // The double writes "(right)" where the password stood, so the lines also show that the correct
  // one was sent.
  const std::vector<std::string> expected = {
      "/Set.cmd?user=admin+pass=(right)+cmd=setpower+p61=1", "/Set.cmd?user=admin+pass=(right)+cmd=setpower+p61=0",
      "/Set.cmd?user=admin+pass=(right)+cmd=getpower",       "/Set.cmd?user=admin+pass=(right)+cmd=setpower+p61=1",
      "/Set.cmd?user=admin+pass=(right)+cmd=setpower+p62=0", "/Set.cmd?user=admin+pass=(right)+cmd=setpower+p63=1",
      "/Set.cmd?user=admin+pass=(right)+cmd=setpower+p64=0"};
  EXPECT_EQ(expected, box.Logged());
  // Matches box.states; outlet 0 was last switched off by hand, so its being on must come from the
  // status reply.
  const bool on[] = {true, false, true, false};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(on[i], Outlets().OutletOn[i]) << i;  // the one-part replies changed nothing
    EXPECT_EQ(on[i] ? kYellow : kOlive, window->btnACpower[i].BackColor()) << i;
  }
  EXPECT_TRUE(boxes.shown.empty());
  // The password must not turn up in the status list.
  EXPECT_EQ(std::wstring::npos, StatusLines().find(L"s3cret"));
}

TEST_F(DeviceTest, NoBoxAddressesAndAFailedSwitchOn) {
  // With this address the outlet switches on screen, yet no request is counted.
  PointOutletsAt(L"0.0.0.0");
  Outlets().flgACpower(2, true);
  EXPECT_TRUE(Outlets().OutletOn[2]);
  EXPECT_EQ(kYellow, window->btnACpower[2].BackColor());
  EXPECT_EQ(0, Outlets().RequestsSent());

  // Blanks are trimmed to an empty address, so even the click leaves the outlet off.
  PointOutletsAt(L"  ");
  Outlets().MouseDown(1);
  Outlets().MouseUp(1);
  EXPECT_FALSE(Outlets().OutletOn[1]);
  EXPECT_EQ(0, Outlets().RequestsSent());

  OutletBoxDouble box("s3cret");
  PointOutletsAt(Wide(box.Address()));
  // A refused connection makes the switch-on fail, which shows the box and then puts the outlet
  // back to off.
  box.SetMode(ServerMode::kRefuse);
  Outlets().flgACpower(3, true);
  // The message comes with the posted reply, so messages are pumped until it appears.
  ASSERT_TRUE(doubles::PumpUntil([&] { return !boxes.shown.empty(); }, 15000));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(std::vector<std::wstring>{L"IP POWER 9258|リモートコンセントが動作していません。確認して下さい "}, boxes.shown);
  EXPECT_FALSE(Outlets().OutletOn[3]);
  EXPECT_EQ(2, Outlets().RequestsSent());  // the off request followed; its failure is silent
}

// The request is a switch-off, so its time-out must also pass without a message box.
TEST_F(DeviceTest, AStalledBoxNeverHoldsTheWindow) {
  OutletBoxDouble box("s3cret");
  PointOutletsAt(Wide(box.Address()));
  box.SetMode(ServerMode::kStall);
  Outlets().flgACpower(0, false);
  EXPECT_EQ(1, Outlets().Pending());  // back at once, the request still under way
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(boxes.shown.empty());
}

// The outlet starts on, which accounts for the first request; the rest depends on the simulated
// clock.
TEST_F(DeviceTest, HoldingAnOutletThatIsOnSwitchesItOffEveryOneAndAHalfSeconds) {
  OutletBoxDouble box("s3cret");
  PointOutletsAt(Wide(box.Address()));
  Outlets().flgACpower(0, true);
  ASSERT_TRUE(Settle());
  Outlets().MouseDown(0);
  // 100 ms short of the 1500 ms limit, so letting go cancels the switch-off.
  time.Advance(1400);
  Outlets().MouseUp(0);
  // Two more intervals pass to show that the released timer stays quiet.
  time.Advance(3000);
  EXPECT_EQ(1, Outlets().RequestsSent());

  Outlets().MouseDown(0);
  // The timer fires at 1500 and 3000 ms while the button is held; each time sends an off request,
  // which with the first switch-on makes three.
  time.Advance(3200);
  Outlets().MouseUp(0);
  time.Advance(3000);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(3, Outlets().RequestsSent());
  ASSERT_EQ(3u, box.Logged().size());
  // The second of the two repeated off requests, sent though the outlet was already off.
  EXPECT_EQ("/Set.cmd?user=admin+pass=(right)+cmd=setpower+p61=0", box.Logged()[2]);
  EXPECT_FALSE(Outlets().OutletOn[0]);

  // Button 5 is outlet index 2, off, so the box sees p63=0.
  window->Night->controls.btnPowerSUB[5].Click();  // "ACpower3OFF"
  ASSERT_TRUE(box.WaitForLines(4, 15000));
  EXPECT_EQ("/Set.cmd?user=admin+pass=(right)+cmd=setpower+p63=0", box.Logged()[3]);
}

}  // namespace
}  // namespace kav::session::testing
