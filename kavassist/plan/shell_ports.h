// What the start and exit orders call in capabilities that other parts of the program build.
// A port left null does nothing: as the program does when that device or program is absent.
#pragma once

#include <string>

#include "kavassist/settings_log/ports.h"

namespace kav::session {
struct SessionPorts;
}

namespace kav::plan {

// The telescope and dome controller link.
class ControllerLinkPort {
 public:
  virtual ~ControllerLinkPort() = default;
  virtual void Send(int channel, const std::wstring& text) = 0;  // failures are ignored
};

// The power-outlet box: asks it for the state of its outlets (the reply sets the buttons).
class OutletBoxPort {
 public:
  virtual ~OutletBoxPort() = default;
  virtual void RequestStatus() = 0;
};

// The imaging log viewer: empties its pending line, reads a day's log, shows a chosen log.
class ImagingLogPort {
 public:
  virtual ~ImagingLogPort() = default;
  virtual void ClearPendingLine() = 0;
  virtual void LogFileRead(const std::wstring& path) = 0;
  // Shows the log viewer with the log file at the path.
  virtual void ShowLog(const std::wstring& path) = 0;
};

// The plan's state at exit and its two save commands; a save returns false when the user
// cancelled it or it could not be written.
class PlanPort {
 public:
  virtual ~PlanPort() = default;
  virtual bool ListChanged() = 0;
  virtual std::wstring CurrentFilePath() = 0;
  virtual bool SaveOverwrite() = 0;  // the command of "シナリオファイルを上書保存"
  virtual bool SaveAsNew() = 0;      // the command of "シナリオファイルを名前を付けて保存"
  virtual void UnhookMouseWheel() = 0;
};

// The plan's dialogs: the rectangle extraction, the coordinate entry and the sort by right
// ascension (null: the main window's own).
class PlanDialogsPort {
 public:
  virtual ~PlanDialogsPort() = default;
  // A two-point reservation begins: the extraction dialog forgets its rectangle (not shown).
  virtual void ResetRectangle() = 0;
  // Both corners are taken ("RA,Dec" texts): the dialog extracts and shows itself.
  virtual void HandRectangle(const std::wstring& first, const std::wstring& second) = 0;
  // The undo of an extraction shows the dialog again with its results.
  virtual void ShowExtractionAgain() = 0;
  virtual void ShowCoordinateDialog() = 0;
  virtual void RaSort() = 0;
};

struct ShellPorts {
  settings::CameraProfilePort* camera = nullptr;  // SetCameraType
  settings::RelayDriverPort* relay = nullptr;     // FncRelease
  ControllerLinkPort* controller = nullptr;
  OutletBoxPort* outlets = nullptr;
  ImagingLogPort* log = nullptr;
  PlanPort* plan = nullptr;  // null: the main window's own plan
  PlanDialogsPort* dialogs = nullptr;  // null: the main window's own dialogs
  const session::SessionPorts* session = nullptr;  // null: no link, no program starts, no log
};

}  // namespace kav::plan
