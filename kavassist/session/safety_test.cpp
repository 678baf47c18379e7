// The rain and power-failure stop during a night on the test clock: the controller is told to end
// first, the alarm shows, one mail per mark goes out in the background, and nothing waits for it.
#include <gtest/gtest.h>

#include "kavassist/session/device_test_support.h"

namespace kav::session::testing {
namespace {

using doubles::OutletBoxDouble;
using doubles::Pop3Double;
using doubles::ServerMode;
using doubles::SmtpDouble;

class Safety : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // Notes, at each press of "KAV終了", whether the mail was already under way.
    seq().PressKavEnd = [this, press = seq().PressKavEnd] {
      mailUnderWayAtEnd.push_back(Mail().Pending() > 0 || smtp.Connections() > 0);
      press();
    };
    PointMailAt(pop, smtp, L"observer@example.org");
    for (int kind : {1, 2}) Store().chkMail[kind].SetValue(1);
    LoadPlan(L"night.txt");
    Digits(20, 30, 20, 40, 21, 0);
    window->optTimerSelect.Select(0);
    Press(kAuto);
    time.AdvanceSeconds(6 * 3600);  // 02:00, the night under way
    Sent();
  }
  // A status text from the controller (the link's event 9 on channel 99).
  void Status(const std::wstring& text) { Answer(99, text); }
  std::vector<std::string> Subjects() {
    std::vector<std::string> subjects;
    for (const std::string& m : smtp.Messages()) subjects.push_back(Decode(m).subject);
    return subjects;
  }

  Pop3Double pop{"m41lpass"};
  SmtpDouble smtp;
  std::vector<bool> mailUnderWayAtEnd;
};

TEST_F(Safety, RainEndsTheTelescopeFirstAndMailsOncePerMark) {
  Status(L"0001000000");
  EXPECT_EQ(L"2:51,off", Sent());
  EXPECT_EQ(std::vector<bool>{false}, mailUnderWayAtEnd);
  EXPECT_EQ(1, Mail().Pending());
  EXPECT_EQ(L"雨を検出しました！", window->lblMessage2.Caption());
  EXPECT_TRUE(window->Night->panel.BlinkTimer.Enabled());
  for (int s = 0; s < 600; s += 5) {  // ten minutes of the same status
    time.AdvanceSeconds(5);
    Status(L"0001000000");
  }
  ASSERT_TRUE(Settle());
  EXPECT_EQ(std::vector<std::string>{Utf8(L"雨により撮影を中止しました")}, Subjects());
  EXPECT_TRUE(Sent().find(L"2:51,off") != std::wstring::npos);  // the closing routine repeats
  EXPECT_TRUE(seq().Auto());  // the night's state is the sequencer's, not the alarm's
  EXPECT_TRUE(boxes.shown.empty());

  Status(L"0000000000");
  Status(L"0000100000");  // then a power failure: its own mail
  ASSERT_TRUE(Settle());
  EXPECT_EQ(L"停電を検出しました！", window->lblMessage2.Caption());
  ASSERT_EQ(2u, smtp.Messages().size());
  EXPECT_EQ(Utf8(L"停電により撮影を中止しました"), Subjects()[1]);
}

TEST_F(Safety, AStalledMailServerHoldsNothingUp) {
  smtp.SetMode(ServerMode::kStall);
  Status(L"0001000000");
  EXPECT_EQ(L"2:51,off", Sent());
  EXPECT_EQ(1, Mail().Pending());  // the status handler returned with the mail still under way
  ASSERT_TRUE(Settle());
  EXPECT_NE(std::wstring::npos, StatusLines().find(L"時間切れ"));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Safety, TelescopeEndSwitchesOutletOneOffAndWinsOverRain) {
  OutletBoxDouble box("s3cret");
  PointOutletsAt(Wide(box.Address()));
  Status(L"0001010000");
  ASSERT_TRUE(box.WaitForLines(1, 15000));
  ASSERT_TRUE(Settle());
  EXPECT_EQ("/Set.cmd?user=admin+pass=(right)+cmd=setpower+p61=0", box.Logged()[0]);
  EXPECT_EQ(L"", Sent());
  EXPECT_EQ(0, pop.Connections());
  EXPECT_NE(L"雨を検出しました！", window->lblMessage2.Caption());
}

TEST_F(Safety, WithMoveNotTickedOnlyTheMailGoesOut) {
  Store().chkHeiten.SetValue(1);  // "移動させない"
  Status(L"0001000000");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(L"", Sent());
  EXPECT_EQ(1u, smtp.Messages().size());
}

}  // namespace
}  // namespace kav::session::testing
