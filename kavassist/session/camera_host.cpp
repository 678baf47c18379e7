/*
 * Answers the camera window's questions from the session's controls and settings, and forwards its
 * requests to the outlets, launcher and status list. A control or launcher that is absent gives a
 * false or empty answer, or the notice is dropped.
 */
#include "kavassist/session/camera_host.h"

#include "kavassist/settings_log/frm_utility.h"

namespace kav::session {

// False means no list or no rows; true with an empty line means there are rows but none is
// selected.
bool SessionCameraHost::ConditionLine(std::wstring* line) {
  const forms::ListBox* list = session_.Parts().AutoCCDlist;
  if (!list || list->ListCount() == 0) return false;
  const int i = list->ListIndex();
  *line = i >= 0 ? list->List(i) : L"";
  return true;
}

std::wstring SessionCameraHost::TargetName() {
  const forms::Label* name = session_.Parts().lblTargetName;
  return name ? name->Caption() : L"";
}

void SessionCameraHost::Notify(const std::wstring& notice) {
  if (forms::TextBox* box = session_.Parts().txtCompleted) box->SetText(notice);
}

void SessionCameraHost::SwitchOutlet(int index, bool on) { session_.outlets.flgACpower(index, on); }

std::wstring SessionCameraHost::WarmUpMinutes() { return settings::Utility().txtTemp[2].Text(); }

bool SessionCameraHost::StartProgram(const std::wstring& commandLine, int show) {
  Launcher* launcher = session_.Ports().launcher;
  return launcher && launcher->Start(commandLine, show);
}

void SessionCameraHost::Status(const std::wstring& line) { session_.sequencer.AddStatus(line); }

}  // namespace kav::session
