// controllersim: a stand-in for the telescope and dome controller program, for tests and
// demonstrations. It joins the stand-in link "Vexalin5" and
//   - answers a slew ("150,0,0,HH:MM:SS±DD:MM:SS,name" on channel 2) with "OK" after --delay
//     seconds of the clock, or "NG" for a target named in --ng (names separated by "|");
//   - answers channel 91 with the last slew target's position "ra,dec" (whole seconds);
//   - sends each --status "hh:mm:ss=STATUS" (several separated by ";") on channel 99 once the
//     clock has reached that time;
//   - appends every text it receives to --log as "hh:mm:ss<TAB>channel<TAB>text" (UTF-8).
// It reads KAVASSIST_TEST_CLOCK as KAV assist does, and ends after --life real seconds (600),
// or with --with-program once KAV assist's main window has come and gone.
//   controllersim --log PATH [--delay S] [--ng NAMES] [--status LIST] [--life S] [--with-program 1]
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "kavassist/doubles/link_wire.h"
#include "kavassist/forms/clock.h"
#include "kavassist/forms/timer.h"
#include "kavassist/plan/control_ids.h"

namespace {

using kav::forms::TheClock;

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
  return bytes;
}

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::wstring::npos; start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Seconds of the day of the clock.
long ClockSeconds() {
  int y, mo, d, h, mi, s;
  kav::forms::FromOleDate(TheClock().Now(), &y, &mo, &d, &h, &mi, &s);
  return h * 3600L + mi * 60L + s;
}

std::wstring ClockText() {
  const long t = ClockSeconds();
  wchar_t text[16];
  swprintf(text, 16, L"%02ld:%02ld:%02ld", t / 3600, t / 60 % 60, t % 60);
  return text;
}

// "HH:MM:SS±DD:MM:SS" as whole seconds of time and of arc.
bool ReadColon(const std::wstring& text, long* ra, long* dec) {
  int rh, rm, rs, dd, dm, ds;
  wchar_t sign;
  if (swscanf(text.c_str(), L"%d:%d:%d%lc%d:%d:%d", &rh, &rm, &rs, &sign, &dd, &dm, &ds) != 7) return false;
  *ra = rh * 3600L + rm * 60L + rs;
  *dec = (dd * 3600L + dm * 60L + ds) * (sign == L'-' ? -1 : 1);
  return true;
}

struct Status {
  long at;
  std::wstring text;
  bool sent = false;
};

class Simulator {
 public:
  std::wstring logPath;
  double delaySeconds = 3;
  std::vector<std::wstring> refused;
  std::vector<Status> statuses;

  bool Start() {
    if (!link_.Join(L"Vexalin5", [this](int channel, const std::wstring& text) { Receive(channel, text); })) return false;
    answer_.onTimer = [this] { AnswerSlew(); };
    clock_.onTimer = [this] { SendStatuses(); };
    clock_.SetInterval(1000);
    clock_.SetEnabled(true);
    return true;
  }

 private:
  void Log(int channel, const std::wstring& text) {
    FILE* file = _wfopen(logPath.c_str(), L"ab");
    if (!file) return;
    const std::string line = Utf8(ClockText() + L"\t" + std::to_wstring(channel) + L"\t" + text) + "\n";
    fwrite(line.data(), 1, line.size(), file);
    fclose(file);
  }

  void Receive(int channel, const std::wstring& text) {
    Log(channel, text);
    if (channel == 91) {
      link_.Send(91, std::to_wstring(ra_) + L"," + std::to_wstring(dec_));
      return;
    }
    if (channel != 2 || text.rfind(L"150,", 0) != 0) return;
    const std::vector<std::wstring> fields = Split(text, L',');
    if (fields.size() < 5) return;
    ReadColon(fields[3], &ra_, &dec_);
    std::wstring name = fields[4];
    for (size_t i = 5; i < fields.size(); ++i) name += L"," + fields[i];
    pendingAnswer_ = L"OK";
    for (const std::wstring& r : refused) {
      if (r == name) pendingAnswer_ = L"NG";
    }
    answer_.SetInterval(static_cast<uint32_t>(delaySeconds * 1000));
    answer_.SetEnabled(true);
  }

  void AnswerSlew() {
    answer_.SetEnabled(false);
    link_.Send(2, pendingAnswer_);
  }

  void SendStatuses() {
    const long now = ClockSeconds();
    for (Status& s : statuses) {
      if (!s.sent && now >= s.at) {
        s.sent = true;
        link_.Send(99, s.text);
      }
    }
  }

  kav::doubles::LinkParty link_;
  kav::forms::Timer answer_, clock_;
  std::wstring pendingAnswer_;
  long ra_ = 0, dec_ = 0;
};

void CALLBACK EndOfLife(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); }

// Ends the simulator when the program's main window, once seen, is gone.
void CALLBACK WatchProgram(HWND, UINT, UINT_PTR, DWORD) {
  static bool seen = false;
  const bool there = FindWindowW(kav::plan::ids::kMainWindowClass, nullptr) != nullptr;
  if (seen && !there) PostQuitMessage(0);
  seen = seen || there;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring error;
  if (!kav::forms::ClockSettingValid(&error)) {
    fwprintf(stderr, L"controllersim: %ls\n", error.c_str());
    return 2;
  }
  Simulator sim;
  double life = 600;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::wstring name = argv[i], value = argv[i + 1];
    if (name == L"--log") {
      sim.logPath = value;
    } else if (name == L"--delay") {
      sim.delaySeconds = _wtof(value.c_str());
    } else if (name == L"--ng") {
      sim.refused = Split(value, L'|');
    } else if (name == L"--with-program") {
      if (value == L"1") SetTimer(nullptr, 0, 500, WatchProgram);
    } else if (name == L"--life") {
      life = _wtof(value.c_str());
    } else if (name == L"--status") {
      for (const std::wstring& item : Split(value, L';')) {
        int h, m, s;
        const size_t equals = item.find(L'=');
        if (equals != std::wstring::npos && swscanf(item.c_str(), L"%d:%d:%d", &h, &m, &s) == 3) {
          sim.statuses.push_back({h * 3600L + m * 60L + s, item.substr(equals + 1)});
        }
      }
    } else {
      fwprintf(stderr, L"controllersim: unknown option %ls\n", name.c_str());
      return 2;
    }
  }
  if (sim.logPath.empty() || !sim.Start()) {
    fwprintf(stderr, L"controllersim: --log PATH is needed and the link must be joined\n");
    return 2;
  }
  SetTimer(nullptr, 0, static_cast<UINT>(life * 1000), EndOfLife);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
