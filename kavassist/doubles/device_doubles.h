// Stand-ins for the devices KAV assist drives, on 127.0.0.1 only: the networked outlet box, the
// POP3 and SMTP servers of the notice mails, and the serial relay board at the far end of a
// pseudo-terminal pair. Each logs what it receives; a password is logged only as right or wrong.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <array>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kavassist/doubles/loopback_server.h"

namespace kav::doubles {

// Logs each request target ("/Set.cmd?..." with the password masked); getpower is answered with
// the four states it is told ("<html>p61=1,p62=0,...</html>"), a switching request with one part.
class OutletBoxDouble : public LoopbackServer {
 public:
  explicit OutletBoxDouble(std::string password, unsigned short port = 0);
  std::array<bool, 4> states{};

 private:
  void Converse(Peer& peer);
  std::string password_;
};

// POP3: USER, PASS (right or wrong), STAT, QUIT. Logs each command, "PASS right" or "PASS wrong".
class Pop3Double : public LoopbackServer {
 public:
  explicit Pop3Double(std::string password, unsigned short port = 0);
  std::atomic<bool> failLogin{false};

 private:
  void Converse(Peer& peer);
  std::string password_;
};

// SMTP: EHLO, MAIL, RCPT (550 for the rejected), DATA, QUIT. Logs each command; keeps the data.
class SmtpDouble : public LoopbackServer {
 public:
  explicit SmtpDouble(unsigned short port = 0);
  void Reject(const std::string& recipient);
  std::vector<std::string> Messages();

 private:
  void Converse(Peer& peer);
  std::mutex dataLock_;
  std::set<std::string> rejected_;
  std::vector<std::string> messages_;
};

// The relay board on a serial port (\\.\COMn): logs each CR-terminated line with the real
// milliseconds since it opened, answers "relay read N" with the echo and "on" or "off".
class RelayBoardDouble {
 public:
  explicit RelayBoardDouble(int comPort);
  ~RelayBoardDouble();
  RelayBoardDouble(const RelayBoardDouble&) = delete;
  RelayBoardDouble& operator=(const RelayBoardDouble&) = delete;

  bool Opened() const { return port_ != INVALID_HANDLE_VALUE; }
  struct Line {
    std::string text;
    unsigned long long ms;
  };
  std::vector<Line> Lines();
  bool WaitForLines(size_t count, int ms);

 private:
  void Serve();
  HANDLE port_ = INVALID_HANDLE_VALUE;
  ULONGLONG opened_ = 0;
  std::atomic<bool> stop_{false};
  bool relays_[2] = {};
  std::mutex lock_;
  std::vector<Line> lines_;
  std::thread thread_;
};

// A socat pseudo-terminal pair linked as $WINEPREFIX/dosdevices/comA and comB (so \\.\COMA and
// \\.\COMB are its two ends). socat ends itself after five seconds without traffic.
class PtyPair {
 public:
  PtyPair(int a, int b);
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;
  bool Ready() const { return ready_; }

 private:
  PROCESS_INFORMATION process_{};
  bool ready_ = false;
};

}  // namespace kav::doubles
