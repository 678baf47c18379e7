// The imaging log as the session and the start order reach it: the log viewer's pending line,
// its daily file and its window.
#pragma once

#include "kavassist/plan/shell_ports.h"
#include "kavassist/session/session_ports.h"

namespace kav::session {

class ViewerLog : public LogPort, public plan::ImagingLogPort {
 public:
  // LogPort
  std::wstring PendingLine() override;
  void SetPendingLine(const std::wstring& line) override;
  void SetLogFileDate(double date) override;
  void Write(const std::wstring& line, const std::wstring& telescope) override;
  void Update(const std::wstring& note) override;
  void ShowViewer(bool show) override;
  void Connect(std::function<void()> viewerClosed, std::function<void(const std::wstring&)> status) override;
  // ImagingLogPort
  void ClearPendingLine() override;
  void LogFileRead(const std::wstring& path) override;
  void ShowLog(const std::wstring& path) override;
};

}  // namespace kav::session
