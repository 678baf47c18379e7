/*
 * Forwards two port interfaces to the one log viewer, so the session and the start order work on
 * the same pending line and log file. The class keeps no state; what is set here lives in the
 * viewer.
 */
#include "kavassist/session/viewer_log.h"

#include "kavassist/settings_log/frm_log_file_viewer.h"

namespace kav::session {

using settings::LogViewer;

std::wstring ViewerLog::PendingLine() { return LogViewer().PendingLine(); }
void ViewerLog::SetPendingLine(const std::wstring& line) { LogViewer().SetPendingLine(line); }
void ViewerLog::SetLogFileDate(double date) { LogViewer().LogFileDate = date; }
void ViewerLog::Write(const std::wstring& line, const std::wstring& telescope) { LogViewer().LogFileWrite(line, telescope); }
void ViewerLog::Update(const std::wstring& note) { LogViewer().LogFileUpdate(note); }

void ViewerLog::ShowViewer(bool show) {
  if (show) {
    LogViewer().Show();
  } else {
    LogViewer().Hide();
  }
}

// Assignment replaces the handlers connected earlier, so one listener at a time is told.
void ViewerLog::Connect(std::function<void()> viewerClosed, std::function<void(const std::wstring&)> status) {
  LogViewer().onClosed = std::move(viewerClosed);
  LogViewer().onStatus = std::move(status);
}

// An empty text is what counts as no pending line.
void ViewerLog::ClearPendingLine() { LogViewer().SetPendingLine(L""); }
void ViewerLog::LogFileRead(const std::wstring& path) { LogViewer().LogFileRead(path); }

void ViewerLog::ShowLog(const std::wstring& path) {
  LogViewer().Show();
  LogViewer().lblLogFileName.SetCaption(path);  // its change loads the file
}

}  // namespace kav::session
