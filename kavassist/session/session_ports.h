// What the observation session needs from outside itself: the controller link, starting
// programs, the imaging log and the end-of-session question. The clock, WaitMs, the timers and
// the message boxes are the forms layer's, which tests replace on their own.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "kavassist/plan/shell_ports.h"

namespace kav::session {

// The telescope and dome controller link: sends on a channel, answers (event 9) to a handler.
class ControllerLink : public plan::ControllerLinkPort {
 public:
  using EventHandler = std::function<void(int channel, const std::wstring& text)>;
  // Joins the link from the main window; false, with the reason in *why, when it is absent.
  virtual bool Open(HWND host, std::wstring* why) = 0;
  virtual void SetEventHandler(EventHandler handler) = 0;
};

// Starts a command line with a window state (SW_SHOWMINIMIZED, SW_SHOWNORMAL); false when it
// could not be started. Nothing waits for the program.
class Launcher {
 public:
  virtual ~Launcher() = default;
  virtual bool Start(const std::wstring& commandLine, int show) = 0;
};

// The imaging log as the session writes it.
class LogPort {
 public:
  virtual ~LogPort() = default;
  virtual std::wstring PendingLine() = 0;
  virtual void SetPendingLine(const std::wstring& line) = 0;
  virtual void SetLogFileDate(double date) = 0;
  // Appends a line; `telescope` is the shown telescope position (field 4 when not empty).
  virtual void Write(const std::wstring& line, const std::wstring& telescope) = 0;
  virtual void Update(const std::wstring& note) = 0;
  virtual void ShowViewer(bool show) = 0;
  // The viewer was closed by the user; a write failed (a line for the status list).
  virtual void Connect(std::function<void()> viewerClosed, std::function<void(const std::wstring&)> status) = 0;
};

// The modal end-of-session question; true after "はい" or 30 seconds without an answer.
class JobEndPort {
 public:
  virtual ~JobEndPort() = default;
  virtual bool Ask(HWND owner) = 0;
};

// Any port may be null: then that capability is absent and nothing is done.
struct SessionPorts {
  ControllerLink* link = nullptr;
  Launcher* launcher = nullptr;
  LogPort* log = nullptr;
  JobEndPort* jobEnd = nullptr;
};

}  // namespace kav::session
