// The notice mails against loopback POP3 and SMTP doubles: the order of the two, the recipients,
// the encoded subject and body, unchecked kinds, empty recipients, a refused login, the test mail.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "kavassist/session/device_test_support.h"

namespace kav::session::testing {
namespace {

using doubles::Pop3Double;
using doubles::SmtpDouble;

// The first case mixes full-width and plain separators, and its trailing ";;" leaves empty parts
// that must vanish. Kind 5 is one past the last valid kind.
TEST(MailTexts, RecipientsAndKinds) {
  struct Case {
    const wchar_t *setting, *joined;
  } cases[] = {{L"a@x；　b@y;;", L"a@x\tb@y"}, {L"", L""}, {L" ; ；", L""}, {L"ｏｎｅ＠ｘ", L"one@x"}};
  for (const Case& c : cases) EXPECT_EQ(c.joined, JoinRecipients(c.setting)) << c.setting;
  EXPECT_EQ(L"雨により撮影を中止しました", NoticeMail(1, L"25/01/16 02:00")->subject);
  EXPECT_EQ(L"25/01/16 02:00\r\nKAV assistの撮影は停電により中止しました", NoticeMail(2, L"25/01/16 02:00")->body);
  EXPECT_FALSE(NoticeMail(5, L""));
  EXPECT_EQ(L"25/01/15 20:00", MailDateLine(kEvening));
}

class Mail : public DeviceTest {
 protected:
  Pop3Double pop{"m41lpass"};
  SmtpDouble smtp;
};

// Follows one notice from the caption that requests it to the decoded message.
TEST_F(Mail, PopBeforeSmtpThenOneMailToEachRecipient) {
  PointMailAt(pop, smtp, L"a@x；　b@y;;");
  Store().chkMail[1].SetValue(1);
  Store().lblSendMail.SetCaption(L"1");
  // The caption must read "*" at once, before Settle lets the mail finish.
  EXPECT_EQ(L"*", Store().lblSendMail.Caption());
  ASSERT_TRUE(Settle());
  // The expected log has "PASS right" where the password itself would stand.
  EXPECT_EQ((std::vector<std::string>{"(connected)", "USER observer", "PASS right", "STAT", "QUIT"}), pop.Logged());
  EXPECT_LT(pop.OrderOf("STAT"), smtp.OrderOf("(connected)"));
  const std::vector<std::string> smtpLog = smtp.Logged();
  // Guards the fixed indexes used below.
  ASSERT_GE(smtpLog.size(), 6u);
  EXPECT_EQ("MAIL FROM:<kav@example.org>", smtpLog[2]);
  EXPECT_EQ("RCPT TO:<a@x>", smtpLog[3]);
  EXPECT_EQ("RCPT TO:<b@y>", smtpLog[4]);
  ASSERT_EQ(1u, smtp.Messages().size());
  const Decoded mail = Decode(smtp.Messages()[0]);
  EXPECT_EQ(Utf8(L"雨により撮影を中止しました"), mail.subject);
  // The first body line comes from the test clock, which stands at kEvening. The Date header uses
  // the system time, so only its presence is checked further down.
  EXPECT_EQ(Utf8(L"25/01/15 20:00\r\nKAV assistの撮影は雨により中止しました"), mail.body);
  EXPECT_NE(std::string::npos, smtp.Messages()[0].find("Message-ID: <"));
  EXPECT_NE(std::string::npos, smtp.Messages()[0].find("Date: "));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(std::wstring::npos, StatusLines().find(L"失敗"));
}

// Three notices in turn: an unchecked kind, a recipient list of separators only, and a refused
// login.
TEST_F(Mail, NoticesThatGoNowhereReportInTheStatusListWithoutABox) {
  PointMailAt(pop, smtp, L"a@x");
  Store().lblSendMail.SetCaption(L"2");  // its box is unchecked
  ASSERT_TRUE(Settle());
  EXPECT_EQ(0, pop.Connections());

  Store().chkMail[2].SetValue(1);
  Store().TxtMail[5].SetText(L" ; ；");
  Store().lblSendMail.SetCaption(L"2");
  ASSERT_TRUE(Settle());
  // The POP3 login takes place even without recipients; only the SMTP step is skipped.
  EXPECT_EQ(1, pop.Connections());
  EXPECT_EQ(0, smtp.Connections());
  EXPECT_NE(std::wstring::npos, StatusLines().find(L"メール送信に失敗しました。"));

  pop.failLogin = true;
  Store().TxtMail[5].SetText(L"a@x");
  Store().lblSendMail.SetCaption(L"2");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(0, smtp.Connections());
  EXPECT_NE(std::wstring::npos, StatusLines().find(L"POP before SMTP に失敗しました"));
  // The window's message line shows the short text alone, while the status list also gets the
  // detail.
  EXPECT_EQ(L"POP before SMTP に失敗しました", window->lblMessage2.Caption());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(std::wstring::npos, StatusLines().find(L"m41lpass"));
}

// No box is checked here, because the test mail does not depend on them.
TEST_F(Mail, TheTestMailGoesOutWithEveryBoxUncheckedAndShowsItsBoxes) {
  PointMailAt(pop, smtp, L"a@x;b@y");
  // One refused recipient must not stop the mail to the other; it is only named in the status
  // list.
  smtp.Reject("b@y");
  Store().cmndTest.Click();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(1u, smtp.Messages().size());
  EXPECT_EQ(Utf8(L"テストメール"), Decode(smtp.Messages()[0]).subject);
  EXPECT_NE(std::wstring::npos, StatusLines().find(L"b@y"));  // the refused one is named
  EXPECT_TRUE(boxes.shown.empty());

  // With this address refused as well, no recipient is left and the mail fails, which for a test
  // mail opens a message box.
  smtp.Reject("a@x");
  Store().cmndTest.Click();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(std::vector<std::wstring>{L"メール送信エラー|メール送信に失敗しました。"}, boxes.shown);
}

// Covers both the mail password and an outlet password, in the settings file as written to disk.
TEST_F(Mail, PasswordsAreNeitherStoredNorShownInClear) {
  PointMailAt(pop, smtp, L"a@x");
  Store().txtIPP[2].SetText(L"s3cret");
  Store().IniWrite();
  std::ifstream file(settings::Settings().IniFilePath.c_str(), std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(std::string::npos, text.find("m41lpass"));
  EXPECT_EQ(std::string::npos, text.find("s3cret"));
  // A value the outlet request cannot carry is refused at OK, naming the field.
  Store().txtIPP[2].SetText(L"p#w");
  Store().cmdOkCancel[0].Click();
  ASSERT_EQ(1u, boxes.shown.size());
  EXPECT_NE(std::wstring::npos, boxes.shown[0].find(L"「パスワード」"));
  // The refused OK must leave the settings dialog loaded.
  EXPECT_TRUE(settings::UtilityLoaded());
}

}  // namespace
}  // namespace kav::session::testing
