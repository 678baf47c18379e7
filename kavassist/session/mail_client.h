// Our POP3 and SMTP client over Winsock, with the two operations the notice mail relies on:
// a POP3 login with STAT (POP before SMTP), then one mail over SMTP. Blocking with a time-out
// on every step: run it off the UI thread.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace kav::session {

struct MailServer {
  std::string host;
  unsigned short port = 0;
};
// "host" or "host:port" (default port when none is given); false when it is not a host name
// or address with an optional port.
bool ReadMailServer(const std::wstring& text, unsigned short defaultPort, MailServer* server);

struct MailOutcome {
  bool ok = false;
  std::wstring detail;  // why it failed (never holds the password)
};

// Every step waits at most `stepMs`; `stop`, when set, ends the conversation early.
struct MailLimits {
  int stepMs = 10000;
  const std::atomic<bool>* stop = nullptr;
};

MailOutcome PopBeforeSmtp(const MailServer& server, const std::string& account, const std::string& password,
                          const MailLimits& limits);
// One mail to every recipient the server takes (one RCPT each); fails when it takes none.
MailOutcome SmtpSend(const MailServer& server, const std::string& from, const std::vector<std::string>& to,
                     const std::string& message, const MailLimits& limits);

}  // namespace kav::session
