// The direct camera window's host in the program: the main window's condition list, target
// name and completion box, the session's outlets and status list, and the program starter.
#pragma once

#include "kavassist/session/camera_window.h"
#include "kavassist/session/session_window.h"

namespace kav::session {

class SessionCameraHost : public CameraHost {
 public:
  explicit SessionCameraHost(SessionWindow& session) : session_(session) {}
  bool ConditionLine(std::wstring* line) override;
  std::wstring TargetName() override;
  void Notify(const std::wstring& notice) override;
  void SwitchOutlet(int index, bool on) override;
  std::wstring WarmUpMinutes() override;
  bool StartProgram(const std::wstring& commandLine, int show) override;
  void Status(const std::wstring& line) override;

 private:
  SessionWindow& session_;
};

}  // namespace kav::session
