/*
 * Logs in to a POP3 server and, as a separate operation, hands one message to an SMTP server, both
 * as blocking exchanges of text lines. Each operation builds its own Conversation, which owns the
 * socket and the input buffer; Connect, SendText and ReadLine share Wait for the time limit and
 * the stop flag. A command is sent only after the reply to the one before has been read. A failed
 * step ends the operation with a message, except that EHLO falls back to HELO, a refused recipient
 * is only noted and the outcome of QUIT is ignored.
 */
#include "kavassist/session/mail_client.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include "kavassist/session/mail_texts.h"
#include "kavassist/settings_log/outlet_fields.h"

namespace kav::session {
namespace {

// Roughly the longest delay before a stop is noticed; the default step of 10000 ms is 50 slices.
constexpr int kSliceMs = 200;

// Makes text displayable without knowing its encoding: ASCII is kept and each byte from 0x80 up
// becomes a question mark, so a two-byte UTF-8 letter shows as two.
std::wstring Wide(const std::string& text) {
  std::wstring out;
  for (char c : text) out += static_cast<wchar_t>(static_cast<unsigned char>(c) < 0x80 ? c : '?');
  return out;
}

// One TCP conversation of text lines; every wait bounded by the limits.
class Conversation {
 public:
  // Each conversation takes its own Winsock reference. If that fails, Connect reports failure and
  // the destructor skips WSACleanup.
  explicit Conversation(const MailLimits& limits) : limits_(limits) {
    WSADATA wsa;
    started_ = WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
  }
  ~Conversation() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    if (started_) WSACleanup();
  }
  // A copy would close the same socket and release Winsock a second time.
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;

  bool Connect(const MailServer& server, std::wstring* why) {
    addrinfo hints = {};
    // IPv4 only, to match the AF_INET socket created below.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (!started_ || getaddrinfo(server.host.c_str(), std::to_string(server.port).c_str(), &hints, &found) != 0) {
      *why = L"サーバー " + Wide(server.host) + L" が見つかりません";
      return false;
    }
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    u_long nonBlocking = 1;
    // Must come before connect, so that connect returns at once and Wait can bound the attempt.
    ioctlsocket(socket_, FIONBIO, &nonBlocking);
    // The result is not looked at because a non-blocking connect normally reports WSAEWOULDBLOCK;
    // the outcome comes from Wait and Connected.
    connect(socket_, found->ai_addr, static_cast<int>(found->ai_addrlen));
    freeaddrinfo(found);
    if (!Wait(false) || !Connected()) {
      *why = L"サーバー " + Wide(server.host) + L":" + std::to_wstring(server.port) + L" に接続できません";
      return false;
    }
    return true;
  }
  bool SendText(const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
      if (!Wait(false)) return false;
      const int n = send(socket_, text.data() + sent, static_cast<int>(text.size() - sent), 0);
      // A full send buffer is no failure: the loop waits until the socket is writable again and
      // goes on from sent.
      if (n <= 0 && WSAGetLastError() != WSAEWOULDBLOCK) return false;
      if (n > 0) sent += static_cast<size_t>(n);
    }
    return true;
  }
  // One line without its CR LF; false on time-out or a closed connection.
  bool ReadLine(std::string* line) {
    // One recv can bring half a line or several lines, so whatever follows the first CR LF stays
    // in buffer_ for the next call.
    for (;;) {
      const size_t end = buffer_.find("\r\n");
      if (end != std::string::npos) {
        *line = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        return true;
      }
      // Gives up on a peer that sends more than 64 KB without a line end, which bounds the buffer.
      if (buffer_.size() > 65536 || !Wait(true)) return false;
      char chunk[1024];
      const int n = recv(socket_, chunk, sizeof(chunk), 0);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  bool TimedOut() const { return timedOut_; }

 private:
  // SO_ERROR holds the result of the finished connect; 0 means it succeeded.
  bool Connected() {
    int error = 0;
    int length = sizeof(error);
    return getsockopt(socket_, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0 && error == 0;
  }
  // Waits until the socket can be read (or written) in slices, so that a stop is seen soon.
  bool Wait(bool forReading) {
    // The limit is counted in whole slices, so 500 ms gives three of them, up to 600 ms.
    for (int waited = 0; waited < limits_.stepMs; waited += kSliceMs) {
      // A stop leaves timedOut_ false, so Lost words it as a dropped connection.
      if (limits_.stop && *limits_.stop) return false;
      fd_set set, errors;
      // select overwrites the sets, so they are filled again for each slice.
      FD_ZERO(&set);
      FD_SET(socket_, &set);
      FD_ZERO(&errors);
      FD_SET(socket_, &errors);
      timeval slice = {0, kSliceMs * 1000};
      const int n = select(0, forReading ? &set : nullptr, forReading ? nullptr : &set, &errors, &slice);
      if (n < 0) return false;
      // When writing, an entry in errors means failure, such as a refused connect. When reading,
      // recv is left to report it.
      if (n > 0) return !FD_ISSET(socket_, &errors) || forReading;
    }
    timedOut_ = true;
    return false;
  }

  MailLimits limits_;
  bool started_ = false;
  bool timedOut_ = false;
  SOCKET socket_ = INVALID_SOCKET;
  std::string buffer_;
};

std::wstring Lost(const Conversation& c, const wchar_t* step) {
  return std::wstring(step) + (c.TimedOut() ? L" で時間切れになりました" : L" で接続が切れました");
}

// POP3: "+OK" or not.
bool PopCommand(Conversation& c, const std::string& command, std::string* reply) {
  // An empty command sends nothing and only reads, which fetches the greeting. True means that a
  // line came, not that it was +OK; the callers test that.
  return (command.empty() || c.SendText(command + "\r\n")) && c.ReadLine(reply);
}

// SMTP: the three-digit code of the (last line of the) reply, 0 when none came.
int SmtpReply(Conversation& c, std::string* text) {
  // A hyphen after the code announces more lines: "250-SIZE" followed by "250 OK" returns 250 and
  // leaves the second line in text.
  std::string line;
  do {
    if (!c.ReadLine(&line)) return 0;
  } while (line.size() > 3 && line[3] == '-');
  *text = line;
  return line.size() >= 3 ? atoi(line.substr(0, 3).c_str()) : 0;
}

int SmtpCommand(Conversation& c, const std::string& command, std::string* text) {
  if (!c.SendText(command + "\r\n")) return 0;
  return SmtpReply(c, text);
}

// Lines starting with "." get a second one (the end of the data is a lone ".").
std::string DotStuffed(const std::string& message) {
  // The line ".b" becomes "..b". The last line gets its CR LF even if the message lacks one, so
  // the caller can append the lone dot directly.
  std::string out;
  size_t start = 0;
  while (start < message.size()) {
    const size_t end = message.find("\r\n", start);
    const std::string line = message.substr(start, end == std::string::npos ? std::string::npos : end - start);
    out += (line.rfind('.', 0) == 0 ? "." : "") + line + "\r\n";
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return out;
}

}  // namespace

// On false, server is left unchanged.
bool ReadMailServer(const std::wstring& text, unsigned short defaultPort, MailServer* server) {
  const std::optional<settings::OutletAddress> address = settings::ReadOutletAddress(text, defaultPort);
  if (!address) return false;
  server->host.assign(address->host.begin(), address->host.end());
  server->port = address->port;
  return true;
}

MailOutcome PopBeforeSmtp(const MailServer& server, const std::string& account, const std::string& password,
                          const MailLimits& limits) {
  Conversation c(limits);
  MailOutcome out;
  std::string reply;
  if (!c.Connect(server, &out.detail)) return out;
  if (!PopCommand(c, "", &reply)) return {false, Lost(c, L"POP3の接続")};
  if (reply.rfind("+OK", 0) != 0) return {false, L"POP3サーバーが応答しません"};
  if (!PopCommand(c, "USER " + account, &reply) || reply.rfind("+OK", 0) != 0 ||
      !PopCommand(c, "PASS " + password, &reply) || reply.rfind("+OK", 0) != 0) {
    return {false, c.TimedOut() ? Lost(c, L"POP3のログイン") : L"POP3のログインが拒否されました"};
  }
  if (!PopCommand(c, "STAT", &reply) || reply.rfind("+OK", 0) != 0) return {false, Lost(c, L"POP3のSTAT")};
  // The login has already succeeded, so a failing QUIT does not change the result.
  PopCommand(c, "QUIT", &reply);
  return {true, L""};
}

MailOutcome SmtpSend(const MailServer& server, const std::string& from, const std::vector<std::string>& to,
                     const std::string& message, const MailLimits& limits) {
  Conversation c(limits);
  MailOutcome out;
  std::string text;
  if (!c.Connect(server, &out.detail)) return out;
  // Holds text by reference and so quotes the reply of the step that just failed. Code 0 means no
  // reply came, and Lost gives the reason instead.
  auto failed = [&](const wchar_t* step, int code) {
    return MailOutcome{false, code == 0 ? Lost(c, step) : std::wstring(step) + L": " + Wide(text)};
  };
  int code = SmtpReply(c, &text);
  if (code != 220) return failed(L"SMTPの接続", code);
  code = SmtpCommand(c, "EHLO kavassist", &text);
  if (code != 250) code = SmtpCommand(c, "HELO kavassist", &text);
  if (code != 250) return failed(L"SMTPのHELO", code);
  // The address goes between angle brackets on a command line, where a line break or a closing
  // bracket would end it early.
  if (!PlainAddress(from)) return {false, L"送信元メールアドレスが正しくありません"};
  code = SmtpCommand(c, "MAIL FROM:<" + from + ">", &text);
  if (code != 250) return failed(L"SMTPのMAIL FROM", code);
  std::vector<std::string> taken;
  std::wstring refused;
  for (const std::string& address : to) {
    // An address unfit for a command is not sent; it gets 501 here and is listed with those the
    // server declines.
    code = PlainAddress(address) ? SmtpCommand(c, "RCPT TO:<" + address + ">", &text) : 501;
    // A missing reply ends the whole mail, while a refusal costs only the one address.
    if (code == 0) return failed(L"SMTPのRCPT TO", code);
    // 251 is an acceptance too: the server will forward the mail.
    if (code == 250 || code == 251) {
      taken.push_back(address);
    } else {
      refused += (refused.empty() ? L"" : L", ") + Wide(address);
    }
  }
  if (taken.empty()) return {false, L"宛先が受け付けられませんでした: " + refused};
  code = SmtpCommand(c, "DATA", &text);
  if (code != 354) return failed(L"SMTPのDATA", code);
  if (!c.SendText(DotStuffed(message) + ".\r\n")) return failed(L"SMTPの本文", 0);
  code = SmtpReply(c, &text);
  if (code != 250) return failed(L"SMTPの本文", code);
  SmtpCommand(c, "QUIT", &text);
  // Success can still carry a detail naming the refused recipients, so callers must not take a
  // filled detail for a failure.
  return {true, refused.empty() ? L"" : L"受け付けられなかった宛先: " + refused};
}

}  // namespace kav::session
