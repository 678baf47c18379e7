/*
 * Serves scripted conversations over TCP and keeps an ordered log of what they record. The
 * constructor binds the socket and starts the thread running Serve, which wraps each accepted
 * client in a Peer and passes it to the conversation. Waits for input last at most 100 ms at a
 * time, so that the thread notices the stop flag, which the destructor or the end of the lifetime
 * sets. The log is shared with the calling threads under lock_, while the mode and the flags are
 * atomic.
 */
#include "kavassist/doubles/loopback_server.h"

#include <ws2tcpip.h>

namespace kav::doubles {
namespace {

// Shared by all servers of the process, so numbers from different logs can be compared; the first
// line logged gets 1.
std::atomic<int> g_order{0};

// Waits up to 100 ms for the socket to become readable.
int ReadableSoon(SOCKET socket) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  timeval slice = {0, 100000};
  return select(0, &set, nullptr, nullptr, &slice);
}

}  // namespace

bool Peer::ReadLine(std::string* line) {
  for (;;) {
    // One recv may bring several lines or part of one. With "AB\r\nCD" buffered, end is 3, the
    // caller gets "AB" and "CD" stays for the next call.
    const size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      *line = buffer_.substr(0, end > 0 && buffer_[end - 1] == '\r' ? end - 1 : end);
      buffer_.erase(0, end + 1);
      return true;
    }
    // Tested after the buffer, so complete lines already received are still delivered once the
    // server stops.
    if (stop_) return false;
    const int ready = ReadableSoon(socket_);
    if (ready < 0) return false;
    if (ready == 0) continue;
    char chunk[1024];
    const int n = recv(socket_, chunk, sizeof(chunk), 0);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

bool Peer::Send(const std::string& text) {
  return send(socket_, text.data(), static_cast<int>(text.size()), 0) == static_cast<int>(text.size());
}

void Peer::Stall() {
  char chunk[256];
  while (!stop_) {
    const int ready = ReadableSoon(socket_);
    // What arrives is read and dropped; without reading, the client's leaving, a recv of 0, would
    // go unnoticed.
    if (ready < 0 || (ready > 0 && recv(socket_, chunk, sizeof(chunk), 0) <= 0)) return;
  }
}

LoopbackServer::LoopbackServer(Conversation conversation, unsigned short port, std::chrono::seconds lifetime)
    : conversation_(std::move(conversation)) {
  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  int length = sizeof(address);
  // getsockname overwrites the address with the port really bound, which is how port 0 turns into
  // a usable Port(). On failure port_ stays 0 and no thread starts.
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener_, 8) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(listener_);
    listener_ = INVALID_SOCKET;
    return;
  }
  port_ = ntohs(address.sin_port);
  const auto end = std::chrono::steady_clock::now() + lifetime;
  thread_ = std::thread([this, end] { Serve(end); });
}

LoopbackServer::~LoopbackServer() {
  stop_ = true;
  // Joined before the listener is closed, because Serve still uses that socket. A running
  // conversation has to return before the join can finish.
  if (thread_.joinable()) thread_.join();
  if (listener_ != INVALID_SOCKET) closesocket(listener_);
  WSACleanup();
}

// Serve reads the mode between connections, so a running conversation is not interrupted. Call
// this from outside the conversation: the wait for kRefuse needs Serve to come round again.
void LoopbackServer::SetMode(ServerMode mode) {
  mode_ = mode;
  // Refusing takes effect before this returns: the next connection attempt fails.
  while (mode == ServerMode::kRefuse && !refused_ && !stop_ && thread_.joinable()) Sleep(10);
}

void LoopbackServer::Serve(std::chrono::steady_clock::time_point end) {
  while (!stop_ && std::chrono::steady_clock::now() < end) {
    if (mode_ == ServerMode::kRefuse) {
      std::lock_guard<std::mutex> hold(lock_);
      closesocket(listener_);
      listener_ = INVALID_SOCKET;
      refused_ = true;
      return;
    }
    if (ReadableSoon(listener_) <= 0) continue;
    SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) continue;
    ++connections_;
    Peer peer(client, stop_);
    if (mode_ == ServerMode::kStall) {
      Log("(stalled a connection)");
      peer.Stall();
    } else {
      conversation_(peer);
    }
    shutdown(client, SD_BOTH);
    closesocket(client);
  }
  // Also set when the lifetime runs out, so that a later SetMode(kRefuse) does not wait for a
  // thread that has ended.
  stop_ = true;
}

void LoopbackServer::Log(const std::string& line) {
  std::lock_guard<std::mutex> hold(lock_);
  log_.push_back(line);
  // Pushed under the same lock as the line, so order_[i] always belongs to log_[i].
  order_.push_back(++g_order);
}

int LoopbackServer::OrderOf(const std::string& prefix) {
  std::lock_guard<std::mutex> hold(lock_);
  for (size_t i = 0; i < log_.size(); ++i) {
    if (log_[i].rfind(prefix, 0) == 0) return order_[i];
  }
  return -1;
}

std::vector<std::string> LoopbackServer::Logged() {
  std::lock_guard<std::mutex> hold(lock_);
  return log_;
}

bool LoopbackServer::WaitForLines(size_t count, int ms) {
  return PumpUntil([&] { return Logged().size() >= count; }, ms);
}

bool PumpUntil(const std::function<bool()>& done, int ms) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Tested after the queue is emptied and before the time limit, so a condition that already
    // holds succeeds even with ms at 0.
    if (done()) return true;
    if (GetTickCount64() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

}  // namespace kav::doubles
