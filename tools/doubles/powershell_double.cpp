// powershell (double): stands in for PowerShell in the tests. It prints the command it
// got as UTF-8 text: decoded from "-EncodedCommand BASE64" (UTF-16LE), else the rest of
// its command line as written. A command that sets the UTF-8 output encoding gets the
// byte-order mark first, as the real program writes it. A command holding "exit N" ends
// with the code N.
#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <string>

namespace {

int Base64Digit(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return c - L'A';
  if (c >= L'a' && c <= L'z') return c - L'a' + 26;
  if (c >= L'0' && c <= L'9') return c - L'0' + 52;
  if (c == L'+') return 62;
  if (c == L'/') return 63;
  return -1;
}

std::string DecodeBase64(const std::wstring& text) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (wchar_t c : text) {
    const int d = Base64Digit(c);
    if (d < 0) continue;
    bits = bits << 6 | static_cast<uint32_t>(d);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>(bits >> count & 0xFF);
    }
  }
  return out;
}

std::string ToUtf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

// The command line after the program's own name.
std::wstring Arguments() {
  const wchar_t* p = GetCommandLineW();
  const bool quoted = *p == L'"';
  if (quoted) ++p;
  while (*p != 0 && (quoted ? *p != L'"' : *p != L' ')) ++p;
  if (quoted && *p == L'"') ++p;
  while (*p == L' ') ++p;
  return p;
}

}  // namespace

int wmain() {
  std::wstring command = Arguments();
  const std::wstring encodedSwitch = L"-EncodedCommand ";
  if (command.rfind(encodedSwitch, 0) == 0) {
    const std::string bytes = DecodeBase64(command.substr(encodedSwitch.size()));
    command.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
  }
  std::string out;
  if (command.find(L"[Console]::OutputEncoding=[Text.Encoding]::UTF8;") != std::wstring::npos) out = "\xEF\xBB\xBF";
  out += ToUtf8(command) + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
  const size_t exitAt = command.find(L"exit ");
  return exitAt == std::wstring::npos ? 0 : _wtoi(command.c_str() + exitAt + 5);
}
