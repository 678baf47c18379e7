// http_double: a small HTTP server on 127.0.0.1 for the GUI tests (the update check).
//   http_double FOLDER PORTFILE [SECONDS]
// Serves the files of FOLDER by name (GET /name), answers 404 with an HTML page for
// anything else, writes its port number into PORTFILE once it listens, and ends after
// SECONDS (default 300) or on GET /quit.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const std::wstring& path, bool& found) {
  std::ifstream in(path.c_str(), std::ios::binary);
  found = static_cast<bool>(in);
  return found ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

// The requested name: one path segment of plain characters, or empty.
std::string RequestedName(const std::string& request) {
  if (request.rfind("GET /", 0) != 0) return {};
  const size_t end = request.find(' ', 5);
  const std::string name = request.substr(5, end == std::string::npos ? std::string::npos : end - 5);
  for (char c : name) {
    if (!(isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return {};
  }
  return name.find("..") == std::string::npos ? name : std::string();
}

void Answer(SOCKET client, const std::wstring& folder, bool& quit) {
  std::string request;
  char buffer[2048];
  while (request.find("\r\n\r\n") == std::string::npos) {
    const int n = recv(client, buffer, sizeof(buffer), 0);
    if (n <= 0) break;
    request.append(buffer, n);
  }
  const std::string name = RequestedName(request);
  quit = name == "quit";
  bool found = false;
  std::string body;
  if (!name.empty() && !quit) body = ReadFile(folder + L"\\" + std::wstring(name.begin(), name.end()), found);
  std::string head;
  if (found) {
    head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n";
  } else {
    body = "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>\r\n";
    head = "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n";
  }
  head += "Cache-Control: no-cache\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  const std::string response = head + body;
  send(client, response.data(), static_cast<int>(response.size()), 0);
  shutdown(client, SD_SEND);
  closesocket(client);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const std::wstring folder = argv[1];
  const ULONGLONG end = GetTickCount64() + 1000ULL * (argc > 3 ? _wtoi(argv[3]) : 300);
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 1;
  SOCKET server = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  int length = sizeof(address);
  if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(server, 8) != 0 ||
      getsockname(server, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return 1;
  }
  {
    std::ofstream port(argv[2]);
    port << ntohs(address.sin_port) << "\n";
  }
  bool quit = false;
  while (!quit && GetTickCount64() < end) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(server, &ready);
    timeval wait{0, 200000};
    if (select(0, &ready, nullptr, nullptr, &wait) <= 0) continue;
    const SOCKET client = accept(server, nullptr, nullptr);
    if (client != INVALID_SOCKET) Answer(client, folder, quit);
  }
  closesocket(server);
  WSACleanup();
  return 0;
}
