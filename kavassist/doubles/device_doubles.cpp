/*
 * Holds scripted conversations for three network doubles and a polling thread for a serial one.
 * The network doubles hand their Converse function to LoopbackServer, read lines from the Peer
 * they are given, log them and send fixed or looked-up replies. The relay board reads its port on
 * its own thread, and a test sees what arrived through copies taken under a lock. PtyPair makes
 * the two linked ports such a board needs, so it must be ready before a RelayBoardDouble opens one
 * end.
 */
#include "kavassist/doubles/device_doubles.h"

#include "kavassist/forms/serial_port.h"

namespace kav::doubles {
namespace {

// The password runs from after "+pass=" (six characters) to the next "+cmd=", or to the end, so a
// password with a plus sign in it stays whole. With the password "demo",
// "/Set.cmd?+pass=demo+cmd=getpower" becomes "/Set.cmd?+pass=(right)+cmd=getpower".
std::string MaskPassword(const std::string& target, const std::string& password) {
  const size_t from = target.find("+pass=");
  if (from == std::string::npos) return target;
  const size_t start = from + 6, end = target.find("+cmd=", start);
  const std::string given = target.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return target.substr(0, start) + (given == password ? "(right)" : "(wrong)") +
         (end == std::string::npos ? "" : target.substr(end));
}

std::string Upper(std::string text) {
  // toupper is undefined for negative values, which a plain char above 127 can be, hence the
  // unsigned cast.
  for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

OutletBoxDouble::OutletBoxDouble(std::string password, unsigned short port)
    : LoopbackServer([this](Peer& peer) { Converse(peer); }, port), password_(std::move(password)) {}

void OutletBoxDouble::Converse(Peer& peer) {
  std::string line;
  if (!peer.ReadLine(&line)) return;
  // "GET target HTTP/1.1"
  const size_t first = line.find(' '), last = line.rfind(' ');
  // A line with fewer than two spaces has no target between them and is taken whole.
  const std::string target = first != std::string::npos && last > first ? line.substr(first + 1, last - first - 1) : line;
  // Consumes the request headers up to the blank line, so that they are not left unread when the
  // reply goes out.
  while (peer.ReadLine(&line) && !line.empty()) {
  }
  Log(MaskPassword(target, password_));
  std::string body;
  if (target.find("cmd=getpower") != std::string::npos) {
    for (int i = 0; i < 4; ++i) {
      if (i > 0) body += ',';
      body += "p6";
      // The states {true, false, false, true} give "p61=1,p62=0,p63=0,p64=1".
      body += static_cast<char>('1' + i);
      body += states[i] ? "=1" : "=0";
    }
  } else {
    // A switching request is echoed from its first "+p6" on, less the plus sign: "...+p61=1" is
    // answered with "p61=1". It does not alter states, which the test sets itself.
    const size_t at = target.find("+p6");
    body = at == std::string::npos ? "error" : target.substr(at + 1);
  }
  // Wrapped before the header is built, because Content-Length must count the tags and the line
  // end too.
  body = "<html>" + body + "</html>\r\n";
  peer.Send("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body);
}

Pop3Double::Pop3Double(std::string password, unsigned short port)
    : LoopbackServer([this](Peer& peer) { Converse(peer); }, port), password_(std::move(password)) {}

void Pop3Double::Converse(Peer& peer) {
  Log("(connected)");
  peer.Send("+OK KAV test POP3 ready\r\n");
  std::string line;
  while (peer.ReadLine(&line)) {
    const std::string verb = Upper(line.substr(0, 4));
    // Handled ahead of the general Log(line) below, which would write the password out. With
    // failLogin set even the right password is refused and logged as wrong.
    if (verb == "PASS") {
      const bool right = !failLogin && line.substr(5) == password_;
      Log(right ? "PASS right" : "PASS wrong");
      peer.Send(right ? "+OK logged in\r\n" : "-ERR authentication failed\r\n");
      continue;
    }
    Log(line);
    if (verb == "QUIT") {
      peer.Send("+OK bye\r\n");
      return;
    }
    peer.Send(verb == "STAT" ? "+OK 0 0\r\n" : verb == "USER" ? "+OK\r\n" : "-ERR unknown\r\n");
  }
}

SmtpDouble::SmtpDouble(unsigned short port) : LoopbackServer([this](Peer& peer) { Converse(peer); }, port) {}

void SmtpDouble::Reject(const std::string& recipient) {
  std::lock_guard<std::mutex> hold(dataLock_);
  rejected_.insert(recipient);
}

std::vector<std::string> SmtpDouble::Messages() {
  // The copy is made under the lock, so a caller can walk through it while a conversation stores
  // another message.
  std::lock_guard<std::mutex> hold(dataLock_);
  return messages_;
}

void SmtpDouble::Converse(Peer& peer) {
  Log("(connected)");
  peer.Send("220 KAV test SMTP ready\r\n");
  std::string line;
  while (peer.ReadLine(&line)) {
    Log(line);
    const std::string verb = Upper(line.substr(0, 4));
    if (verb == "EHLO" || verb == "HELO") {
      // The hyphen in "250-" tells the client that another line follows; "250 " with a space ends
      // the reply.
      peer.Send("250-localhost\r\n250 8BITMIME\r\n");
    } else if (verb == "MAIL") {
      peer.Send("250 sender ok\r\n");
    } else if (verb == "RCPT") {
      // "RCPT TO:<a@b>" gives "a@b", which must match a rejected entry exactly, case included.
      // Without "<" the address is empty.
      const size_t open = line.find('<'), close = line.rfind('>');
      const std::string address = open == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
      bool refused;
      {
        // The lock covers the lookup alone and is free again before the reply is sent.
        std::lock_guard<std::mutex> hold(dataLock_);
        refused = rejected_.count(address) > 0;
      }
      peer.Send(refused ? "550 no such user\r\n" : "250 recipient ok\r\n");
    } else if (verb == "DATA") {
      peer.Send("354 go ahead\r\n");
      // Until the lone ".", lines belong to the message: they are gathered with their CRLF
      // restored and kept out of the log.
      std::string data;
      while (peer.ReadLine(&line) && line != ".") data += line + "\r\n";
      Log(".");
      {
        std::lock_guard<std::mutex> hold(dataLock_);
        messages_.push_back(data);
      }
      peer.Send("250 queued\r\n");
    } else if (verb == "QUIT") {
      peer.Send("221 bye\r\n");
      return;
    } else {
      peer.Send("502 not here\r\n");
    }
  }
}

RelayBoardDouble::RelayBoardDouble(int comPort) {
  port_ = forms::OpenSerialPort(comPort, 50);  // a read returns within 50 ms
  if (!Opened()) return;
  // Set before the thread starts, since Serve reads it without a lock for its end time and the
  // time of each line.
  opened_ = GetTickCount64();
  thread_ = std::thread([this] { Serve(); });
}

RelayBoardDouble::~RelayBoardDouble() {
  // The order matters: the flag ends the loop, the join waits out the read in progress, and only
  // then is the handle closed, so the thread never reads from a closed port.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (Opened()) CloseHandle(port_);
}

void RelayBoardDouble::Serve() {
  std::string pending;
  // 300000 ms is five minutes from opening; later lines are neither recorded nor answered.
  const ULONGLONG end = opened_ + 300000;  // stops by itself
  while (!stop_ && GetTickCount64() < end) {
    char chunk[128];
    DWORD got = 0;
    if (!ReadFile(port_, chunk, sizeof(chunk), &got, nullptr)) {
      // Keeps a port whose reads fail at once from turning the loop into a busy spin.
      Sleep(20);
      continue;
    }
    // One read may bring part of a line or several lines. After "relay on 0\rrel", the first line
    // is handled and "rel" waits for the next read.
    pending.append(chunk, got);
    for (size_t cr; (cr = pending.find('\r')) != std::string::npos;) {
      const std::string text = pending.substr(0, cr);
      pending.erase(0, cr + 1);
      {
        // Guards lines_, which other threads copy; relays_ needs no lock because only this thread
        // touches it.
        std::lock_guard<std::mutex> hold(lock_);
        lines_.push_back({text, GetTickCount64() - opened_});
      }
      if (text.rfind("relay on ", 0) == 0 || text.rfind("relay off ", 0) == 0) {
        // Index 7 is the "n" of "relay on" but the first "f" of "relay off". A final "1" picks
        // relay 1, and any other ending picks relay 0.
        relays_[text.back() == '1' ? 1 : 0] = text[7] == 'n';
      } else if (text.rfind("relay read ", 0) == 0) {
        // "on " is padded so that both states have three characters and the answer's length does
        // not depend on the state.
        const std::string answer = text + "\n\r" + (relays_[text.back() == '1' ? 1 : 0] ? "on " : "off") + "\n\r>";
        DWORD written = 0;
        WriteFile(port_, answer.data(), static_cast<DWORD>(answer.size()), &written, nullptr);
      }
    }
  }
}

std::vector<RelayBoardDouble::Line> RelayBoardDouble::Lines() {
  std::lock_guard<std::mutex> hold(lock_);
  return lines_;
}

bool RelayBoardDouble::WaitForLines(size_t count, int ms) {
  // Counts all lines since the port opened, not just new ones. Each check goes through Lines(), so
  // the lock is not held between checks.
  return PumpUntil([&] { return Lines().size() >= count; }, ms);
}

// The Unix folder of the Wine prefix (C:\windows is <prefix>/dosdevices/c:/windows or, resolved,
// <prefix>/drive_c/windows).
std::wstring WinePrefix() {
  using UnixName = char*(CDECL*)(const wchar_t*);
  // Only Wine's kernel32 exports this function; elsewhere the pointer is null and the prefix comes
  // back empty.
  auto unixName = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  wchar_t windows[MAX_PATH];
  if (!unixName || !GetWindowsDirectoryW(windows, MAX_PATH)) return L"";
  char* path = unixName(windows);
  if (!path) return L"";
  std::string text = path;
  // Wine allocates the returned path on the process heap and leaves freeing it to the caller.
  HeapFree(GetProcessHeap(), 0, path);
  // Either form is cut at its marker: "/home/u/.wine/dosdevices/c:/windows" gives "/home/u/.wine".
  size_t end = text.rfind("/dosdevices/");
  if (end == std::string::npos) end = text.rfind("/drive_c/");
  if (end == std::string::npos) return L"";
  text.resize(end);
  return std::wstring(text.begin(), text.end());
}

PtyPair::PtyPair(int a, int b) {
  const std::wstring prefix = WinePrefix();
  if (prefix.empty()) return;
  const std::wstring devices = prefix + L"/dosdevices/com";
  const std::wstring linkA = devices + std::to_wstring(a), linkB = devices + std::to_wstring(b);
  auto dosPath = [](std::wstring unixPath) {
    for (wchar_t& c : unixPath) {
      if (c == L'/') c = L'\\';
    }
    // Wine normally maps Z: to the Unix root, which lets the Win32 file calls below reach the
    // links.
    return L"Z:" + unixPath;
  };
  // Links left by an earlier run would make linked() report ready before socat has made its own.
  DeleteFileW(dosPath(linkA).c_str());
  DeleteFileW(dosPath(linkB).c_str());
  std::wstring command = L"Z:\\usr\\bin\\socat -T 5 pty,raw,echo=0,link=" + linkA + L" pty,raw,echo=0,link=" + linkB;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  // CreateProcessW may write into the command line, so it gets the string's own mutable buffer.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
    return;
  }
  // Opening an end to test it could make socat see a hang-up: wait for both links instead (the
  // attributes of a terminal device cannot be read, but a missing link says "not found").
  auto linked = [&](const std::wstring& link) {
    return GetFileAttributesW(dosPath(link).c_str()) != INVALID_FILE_ATTRIBUTES ||
           (GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND);
  };
  // Waits at most about five seconds (100 turns of 50 ms); after that Ready() stays false.
  for (int i = 0; i < 100 && !ready_; ++i) {
    ready_ = linked(linkA) && linked(linkB);
    if (!ready_) Sleep(50);
  }
}

PtyPair::~PtyPair() {
  // Zero when no process was started, in which case there is nothing to end or close.
  if (process_.hProcess) {
    TerminateProcess(process_.hProcess, 0);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
}

}  // namespace kav::doubles
