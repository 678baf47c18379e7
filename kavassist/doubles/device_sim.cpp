// devicesim: the outlet box, the POP3 server and the SMTP server of the notice mails on
// 127.0.0.1 for the demonstration and the GUI tests.
//   devicesim --log PATH [--outlet PORT] [--pop PORT] [--smtp PORT] [--password TEXT]
//             [--mail-password TEXT] [--life S]
// Appends what each receives to --log as "hh:mm:ss<TAB>device<TAB>line" (UTF-8, the clock of
// KAVASSIST_TEST_CLOCK as KAV assist reads it; passwords only as "(right)" or "(wrong)"), and
// ends after --life real seconds (600).
#include <winsock2.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "kavassist/doubles/device_doubles.h"
#include "kavassist/forms/clock.h"

namespace {

std::string ClockText() {
  int y, mo, d, h, mi, s;
  kav::forms::FromOleDate(kav::forms::TheClock().Now(), &y, &mo, &d, &h, &mi, &s);
  char text[16];
  snprintf(text, sizeof(text), "%02d:%02d:%02d", h, mi, s);
  return text;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::map<std::wstring, std::wstring> options = {{L"--outlet", L"18080"}, {L"--pop", L"18110"}, {L"--smtp", L"18025"},
                                                  {L"--password", L"demo"}, {L"--mail-password", L"demo"},
                                                  {L"--life", L"600"}};
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  if (options[L"--log"].empty()) {
    fwprintf(stderr, L"usage: devicesim --log PATH [--outlet PORT] [--pop PORT] [--smtp PORT] [--life S]\n");
    return 2;
  }
  std::wstring clockError;
  if (!kav::forms::ClockSettingValid(&clockError)) {
    fwprintf(stderr, L"devicesim: %ls\n", clockError.c_str());
    return 2;
  }
  auto port = [&](const wchar_t* name) { return static_cast<unsigned short>(_wtoi(options[name].c_str())); };
  const auto life = std::chrono::seconds(_wtoi(options[L"--life"].c_str()));
  kav::doubles::OutletBoxDouble outlet(Narrow(options[L"--password"]), port(L"--outlet"));
  kav::doubles::Pop3Double pop(Narrow(options[L"--mail-password"]), port(L"--pop"));
  kav::doubles::SmtpDouble smtp(port(L"--smtp"));
  struct Device {
    const char* name;
    kav::doubles::LoopbackServer* server;
    size_t written = 0;
  } devices[] = {{"outlet", &outlet}, {"pop3", &pop}, {"smtp", &smtp}};
  for (const Device& d : devices) {
    if (d.server->Port() == 0) {
      fwprintf(stderr, L"devicesim: cannot listen for the %hs double\n", d.name);
      return 1;
    }
  }
  std::ofstream log(options[L"--log"].c_str(), std::ios::app | std::ios::binary);
  const auto end = std::chrono::steady_clock::now() + life;
  while (std::chrono::steady_clock::now() < end) {
    for (Device& d : devices) {
      const std::vector<std::string> lines = d.server->Logged();
      for (; d.written < lines.size(); ++d.written) log << ClockText() << '\t' << d.name << '\t' << lines[d.written] << "\r\n";
    }
    log.flush();
    Sleep(200);
  }
  return 0;
}
