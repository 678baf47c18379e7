// The notice mails: MailShipping for the kinds requested through the settings dialog's label
// lblSendMail, the test mail, and SendMail, which runs POP before SMTP and then SMTP on a
// worker thread. Notice mails report a failure in the status list and the alarm line, never in
// a box (nobody may be there to close it); the user's test mail shows its boxes.
#pragma once

#include <functional>
#include <string>

#include "kavassist/session/background.h"
#include "kavassist/session/mail_texts.h"
#include "kavassist/settings_log/ports.h"

namespace kav::session {

class NoticeMailer : public settings::NoticeMailPort {
 public:
  using Report = std::function<void(const std::wstring&)>;
  NoticeMailer() = default;
  NoticeMailer(const NoticeMailer&) = delete;
  NoticeMailer& operator=(const NoticeMailer&) = delete;

  // Where a notice's failure goes: a status-list line and the alarm line.
  void Connect(Report status, Report alarm);
  void MailShipping(int kind) override;
  void SendTestMail() override;
  // `notice`: a failure is reported in the status list and alarm line, else in a box.
  void SendMail(const MailText& text, bool notice);
  // Mails handed to the worker and not yet finished.
  int Pending() const { return pending_; }
  // The longest wait of one step of a mail conversation.
  int stepMs = 10000;

 private:
  struct Job;
  void Finish(const Job& job, bool popFailed, const std::wstring& detail);

  Report status_, alarm_;
  int pending_ = 0;
  UiMailbox mailbox_;
  Worker worker_;  // after the mailbox: joined before it goes
};

}  // namespace kav::session
