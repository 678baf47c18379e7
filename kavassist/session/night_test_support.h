// Shared by the session's tests: the main window over recording ports, and a clock whose time
// moves only when a wait or the test moves it, firing the window timers that fall due on the way.
#pragma once

#include <gtest/gtest.h>
#include <ole2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kavassist/forms/ansi_file.h"
#include "kavassist/forms/clock.h"
#include "kavassist/forms/message_box.h"
#include "kavassist/forms/timer.h"
#include "kavassist/plan/frm_kavaps.h"
#include "kavassist/plan/plan_test_support.h"
#include "kavassist/session/camera_profile.h"
#include "kavassist/settings_log/settings_values.h"

namespace kav::session::testing {

namespace fs = std::filesystem;

// Time stands still until Advance; a WaitMs advances it to its own end.
class VirtualTime : public forms::Clock, public forms::TimerScheduler {
 public:
  explicit VirtualTime(double start) : start_(start) {}
  uint32_t TickMs() override { return static_cast<uint32_t>(now_); }
  double Now() override { return start_ + static_cast<double>(now_) / 86400000.0; }
  uint32_t RealMs(uint32_t ms) override {
    Advance(ms + 1ull);
    return 0;
  }
  void Start(forms::Timer& timer, uint32_t interval) override {
    timers_.push_back({&timer, interval, now_ + interval});
  }
  void Stop(forms::Timer& timer) override {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Due& d) { return d.timer == &timer; }),
                  timers_.end());
  }
  // Moves the clock on by `ms`, running each timer that falls due in order of its time.
  void Advance(unsigned long long ms) {
    const unsigned long long end = now_ + ms;
    for (;;) {
      auto next = std::min_element(timers_.begin(), timers_.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
      if (next == timers_.end() || next->at > end) break;
      now_ = std::max(now_, next->at);
      next->at += next->interval;
      forms::Timer* timer = next->timer;
      if (timer->onTimer) timer->onTimer();
    }
    now_ = std::max(now_, end);
  }
  void AdvanceSeconds(int seconds) { Advance(seconds * 1000ull); }

 private:
  struct Due {
    forms::Timer* timer;
    uint32_t interval;
    unsigned long long at;
  };
  double start_;
  unsigned long long now_ = 0;
  std::vector<Due> timers_;
};

struct RecordingLink : ControllerLink {
  void Send(int channel, const std::wstring& text) override { sent.push_back(std::to_wstring(channel) + L":" + text); }
  bool Open(HWND, std::wstring*) override { return true; }
  void SetEventHandler(EventHandler h) override { handler = std::move(h); }
  EventHandler handler;
  std::vector<std::wstring> sent;
};

struct RecordingLauncher : Launcher {
  bool Start(const std::wstring& commandLine, int) override {
    started.push_back(commandLine);
    return true;
  }
  std::vector<std::wstring> started;
};

struct RecordingLog : LogPort {
  std::wstring PendingLine() override { return pending; }
  void SetPendingLine(const std::wstring& line) override { pending = line; }
  void SetLogFileDate(double) override {}
  void Write(const std::wstring& line, const std::wstring&) override { written.push_back(line); }
  void Update(const std::wstring& note) override { notes.push_back(note); }
  void ShowViewer(bool show) override { shown = show; }
  void Connect(std::function<void()>, std::function<void(const std::wstring&)>) override {}
  std::wstring pending;
  std::vector<std::wstring> written, notes;
  bool shown = false;
};

struct ScriptedJobEnd : JobEndPort {
  bool Ask(HWND) override {
    ++asked;
    return answer;
  }
  bool answer = true;
  int asked = 0;
};

using Boxes = plan::testing::Answers;

// A file last changed at the local time `date` (an OLE date).
inline void MakeFile(const fs::path& path, double date) {
  std::ofstream(path) << "x";
  int y, mo, d, h, mi, s;
  forms::FromOleDate(date, &y, &mo, &d, &h, &mi, &s);
  SYSTEMTIME local = {static_cast<WORD>(y), static_cast<WORD>(mo), 0, static_cast<WORD>(d),
                      static_cast<WORD>(h), static_cast<WORD>(mi), static_cast<WORD>(s), 0};
  FILETIME localTime, utc;
  SystemTimeToFileTime(&local, &localTime);
  LocalFileTimeToFileTime(&localTime, &utc);
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(file, nullptr, nullptr, &utc);
  CloseHandle(file);
}

// 2025-01-15 20:00:00 local.
inline constexpr double kEvening = 45672.0 + 20.0 / 24.0;

class NightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OleInitialize(nullptr);
    forms::SetMessageBoxPort(&boxes);
    forms::SetClockForTest(&time);
    forms::SetTimerSchedulerForTest(&time);
    ports = {&link, &launcher, &log, &jobEnd};
    plan::ShellPorts shell;
    shell.session = &ports;
    window = std::make_unique<plan::frmKAVaps>(shell);
    ASSERT_TRUE(window->Load());
    static int counter = 0;
    folder = fs::temp_directory_path() /
             (L"kav_night_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter));
    fs::remove_all(folder);
    fs::create_directories(folder / L"images");
    settings::SetProgramFolder(folder.wstring());
    const std::wstring f = folder.wstring();
    forms::WriteAnsiLines(f + L"\\KAVassist.ini",
                          {L"[Camera]", L"ExpTime=0", L"[CCD-0]", L"Macro=" + f + L"\\step.txt",
                           L"ImagePath=" + f + L"\\images", L"Extension=fit", L"LogPath=" + f + L"\\log",
                           L"SetPoint=-10.0", L"[Aladin]", L"Aladin=0"});
    forms::WriteAnsiLines(f + L"\\Moltrun.exe", {L""});
    settings::SettingsValues& s = settings::Settings();
    s.CameraIndex = 0;
    s.ExposureStartDelay = 0;
    s.ImageFileNameMode = 0;
    s.LogAtExposureEnd = 0;
    Session().CoolingComplete = true;
  }
  void TearDown() override {
    window.reset();
    forms::SetTimerSchedulerForTest(nullptr);
    forms::SetClockForTest(nullptr);
    forms::SetMessageBoxPort(nullptr);
    fs::remove_all(folder);
  }

  Sequencer& seq() { return window->Night->sequencer; }
  // Loads the scenario fixture `name` (under fixtures/plan).
  void LoadPlan(const wchar_t* name) {
    const fs::path from = fs::path(settings::ExecutableFolder()) / L"fixtures" / L"plan" / name;
    window->KAVapsFileRead(from.wstring());
    window->JobList.SetListIndex(0);  // the night starts at the first target
  }
  // The start digits: preparation 1, preparation 2, imaging (hours, minutes each).
  void Digits(int h1, int m1, int h2, int m2, int h3, int m3) {
    const int v[] = {h1, m1, h2, m2, h3, m3};
    for (int k = 0; k < 6; ++k) {
      wchar_t text[4];
      swprintf(text, 4, L"%02d", v[k]);
      window->lblTime[5 + k].SetCaption(text);
    }
  }
  // A user's press: the button changes state, then its MouseUp handler runs.
  void Press(int index) {
    ButtonArray().SetValue(index, !ButtonArray().Value(index));
    window->Night->buttons.Press(index);
  }
  forms::ToggleArray& ButtonArray() { return window->Night->controls.btnExp; }
  // A notice as a step macro writes it: WM_SETTEXT of the box, also when the text is unchanged.
  void Notice(const std::wstring& text) {
    SendMessageW(window->txtCompleted.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // Expands the selected target's rows as the first step after a slew does.
  void BuildRows() {
    std::vector<std::wstring> fields;
    seq().ExpRowIndex = -1;
    seq().ExpFormat(fields);
  }
  void Answer(int channel, const std::wstring& text) { link.handler(channel, text); }
  // What was sent and started since the last call, joined by " | ".
  std::wstring Sent() { return Take(link.sent); }
  std::wstring Started() { return Take(launcher.started); }
  static std::wstring Take(std::vector<std::wstring>& list) {
    std::wstring all;
    for (const std::wstring& s : list) all += (all.empty() ? L"" : L" | ") + s;
    list.clear();
    return all;
  }
  // The command line of a step macro as the sequencer starts it.
  std::wstring Macro(const std::wstring& step) const {
    return folder.wstring() + L"\\Moltrun.exe " + folder.wstring() + L"\\step.txt " + step;
  }
  // A new image in the image folder, stamped `seconds` after the clock's present time.
  void MakeImage(const std::wstring& name, int seconds = 1) {
    MakeFile(folder / L"images" / name, time.Now() + seconds / 86400.0);
  }

  VirtualTime time{kEvening};
  Boxes boxes;
  RecordingLink link;
  RecordingLauncher launcher;
  RecordingLog log;
  ScriptedJobEnd jobEnd;
  SessionPorts ports;
  std::unique_ptr<plan::frmKAVaps> window;
  fs::path folder;
};

}  // namespace kav::session::testing
