// A TCP server on 127.0.0.1 for the device doubles: one connection at a time on its own thread,
// a log of what it received, and modes to refuse connections or to stall (accept and never
// answer). It stops by itself after its lifetime and when it is destroyed.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kav::doubles {

enum class ServerMode { kAnswer, kRefuse, kStall };

// A client connection as the double's conversation sees it.
class Peer {
 public:
  Peer(SOCKET socket, const std::atomic<bool>& stop) : socket_(socket), stop_(stop) {}
  // One line without its line end ("\r\n" or "\n"); false when the client left or the server stops.
  bool ReadLine(std::string* line);
  bool Send(const std::string& text);
  // Holds the connection open without answering until the client leaves or the server stops.
  void Stall();

 private:
  SOCKET socket_;
  const std::atomic<bool>& stop_;
  std::string buffer_;
};

class LoopbackServer {
 public:
  using Conversation = std::function<void(Peer&)>;
  // Listens on 127.0.0.1 at `port` (0: a free one) for at most `lifetime`.
  explicit LoopbackServer(Conversation conversation, unsigned short port = 0,
                          std::chrono::seconds lifetime = std::chrono::seconds(300));
  virtual ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  unsigned short Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // kRefuse closes the listening socket (a connection is refused); it cannot be undone.
  void SetMode(ServerMode mode);
  ServerMode Mode() const { return mode_; }

  void Log(const std::string& line);
  std::vector<std::string> Logged();
  int Connections() const { return connections_; }
  // Where the first line starting with `prefix` stands among the lines every double of the
  // process logged (so that two servers' logs can be put in order); -1 when there is none.
  int OrderOf(const std::string& prefix);
  // Waits (serving the caller's window messages) until `count` lines are logged or `ms` pass.
  bool WaitForLines(size_t count, int ms);

 protected:
  // For a conversation that must check the mode or the stop.
  const std::atomic<bool>& Stopping() const { return stop_; }

 private:
  void Serve(std::chrono::steady_clock::time_point end);

  Conversation conversation_;
  SOCKET listener_ = INVALID_SOCKET;
  unsigned short port_ = 0;
  std::atomic<ServerMode> mode_{ServerMode::kAnswer};
  std::atomic<bool> stop_{false}, refused_{false};
  std::atomic<int> connections_{0};
  std::mutex lock_;
  std::vector<std::string> log_;
  std::vector<int> order_;
  std::thread thread_;
};

// Serves window messages while waiting for `done` for at most `ms` real milliseconds.
bool PumpUntil(const std::function<bool()>& done, int ms);

}  // namespace kav::doubles
