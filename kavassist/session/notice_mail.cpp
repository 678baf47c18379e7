/*
 * Sends notice and test mails in the background and reports how they went. SendMail copies the
 * settings into a Job on the calling thread, and worker_ then runs the POP3 login followed by the
 * SMTP step. The result goes back through mailbox_, where a posted function lowers pending_ and
 * calls the callbacks or Finish. Connect should therefore run before the first mail, or its status
 * and alarm reports are dropped.
 */
#include "kavassist/session/notice_mail.h"

#include <windows.h>

#include <cstdio>
#include <memory>

#include "kavassist/forms/clock.h"
#include "kavassist/forms/message_box.h"
#include "kavassist/session/mail_client.h"
#include "kavassist/settings_log/frm_utility.h"

namespace kav::session {
namespace {

constexpr wchar_t kPopFailed[] = L"POP before SMTP に失敗しました";
constexpr wchar_t kSendFailed[] = L"メール送信に失敗しました。";

// The names are spelled out because a mail date needs English abbreviations whatever the locale.
// wMonth counts from 1, so January gives (1 + 11) % 12 = 0.
std::string UtcDateHeader() {
  static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  SYSTEMTIME t;
  GetSystemTime(&t);
  char text[64];
  snprintf(text, sizeof(text), "%s, %02u %s %04u %02u:%02u:%02u +0000", kDays[t.wDayOfWeek % 7], t.wDay,
           kMonths[(t.wMonth + 11) % 12], t.wYear, t.wHour, t.wMinute, t.wSecond);
  return text;
}

// The counter keeps two ids apart when they are made within the same tick of one process.
std::string MessageId() {
  static unsigned counter = 0;
  char text[96];
  snprintf(text, sizeof(text), "%llu.%lu.%u@kavassist", static_cast<unsigned long long>(GetTickCount64()),
           GetCurrentProcessId(), ++counter);
  return text;
}

}  // namespace

// Everything the worker needs, copied from the controls beforehand so that it does not touch them.
// The worker and the posted result share it through a shared_ptr.
struct NoticeMailer::Job {
  bool notice = false;
  std::wstring popText, smtpText;
  std::string account, password, from, message;
  std::vector<std::string> to;
};

void NoticeMailer::Connect(Report status, Report alarm) {
  status_ = std::move(status);
  alarm_ = std::move(alarm);
}

void NoticeMailer::MailShipping(int kind) {
  // The range test must come first, since kind indexes chkMail. An unchecked kind is dropped
  // without a report.
  if (kind < 0 || kind > 4 || !settings::Utility().chkMail[kind].Value()) return;
  if (const std::optional<MailText> text = NoticeMail(kind, MailDateLine(forms::TheClock().Now()))) SendMail(*text, true);
}

// Passing false marks it as no notice: no check box is consulted, and a failure opens a message
// box.
void NoticeMailer::SendTestMail() { SendMail(TestMail(), false); }

void NoticeMailer::SendMail(const MailText& text, bool notice) {
  settings::frmUtility& store = settings::Utility();
  auto job = std::make_shared<Job>();
  job->notice = notice;
  job->popText = store.TxtMail[0].Text();
  job->account = Utf8(store.TxtMail[1].Text());
  job->password = Utf8(store.TxtMail[2].Text());
  job->smtpText = store.TxtMail[3].Text();
  job->from = Utf8(store.TxtMail[4].Text());
  job->to = SplitRecipients(JoinRecipients(store.TxtMail[5].Text()));
  // Without recipients the message stays empty; the worker still logs in to POP3 but does not
  // reach SmtpSend.
  if (!job->to.empty()) job->message = BuildMessage(job->from, job->to, text, UtcDateHeader(), MessageId());
  // Raised before the job is queued and lowered by the posted function, so it covers the whole
  // time in between.
  ++pending_;
  // stepMs is copied now, so a later change of the member does not affect a queued job.
  worker_.Run([this, job, stepMs = stepMs] {
    MailLimits limits;
    limits.stepMs = stepMs;
    limits.stop = &worker_.StopFlag();
    MailServer server;
    // Each outcome starts as the failure that holds if its step is skipped, here because the
    // server name cannot be read.
    MailOutcome pop{false, L"POP3サーバー名が正しくありません"};
    if (ReadMailServer(job->popText, 110, &server)) pop = PopBeforeSmtp(server, job->account, job->password, limits);
    MailOutcome sent{false, L"宛先メールアドレスがありません"};
    if (pop.ok && !job->to.empty()) {
      sent = {false, L"SMTPサーバー名が正しくありません"};
      if (ReadMailServer(job->smtpText, 25, &server)) sent = SmtpSend(server, job->from, job->to, job->message, limits);
    }
    // After a failed login only the POP3 reason is given, since the SMTP step was not tried.
    const std::wstring detail = pop.ok ? sent.detail : pop.detail;
    const bool popFailed = !pop.ok, failed = !pop.ok || !sent.ok;
    mailbox_.Post([this, job, popFailed, failed, detail] {
      --pending_;
      if (failed) Finish(*job, popFailed, detail);
      else if (!detail.empty() && status_) status_(detail);  // recipients the server refused
    });
  });
}

// The status list gets the text with its detail, the alarm and the message box the short text
// alone.
void NoticeMailer::Finish(const Job& job, bool popFailed, const std::wstring& detail) {
  const wchar_t* what = popFailed ? kPopFailed : kSendFailed;
  if (status_) status_(std::wstring(what) + L" " + detail);
  if (job.notice) {
    if (alarm_) alarm_(what);
    return;
  }
  forms::ShowMessage(nullptr, what, popFailed ? L"認証失敗" : L"メール送信エラー", MB_OK | MB_ICONERROR | MB_TOPMOST);
}

}  // namespace kav::session
