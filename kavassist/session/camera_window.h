// The direct camera window: connects the camera object and cools it along a ramp, shows the
// set, current and target temperatures, takes and saves one exposure (announcing its start on
// the completion channel), and warms the camera up with a countdown that ends by switching
// outlet 2 off and starting the Trova program. Only its "Unload me" button unloads it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "kavassist/forms/controls.h"
#include "kavassist/forms/form.h"
#include "kavassist/forms/timer.h"
#include "kavassist/session/camera_object.h"
#include "kavassist/session/camera_profile.h"

namespace kav::session {

// What the window needs of the main window and the session.
class CameraHost {
 public:
  virtual ~CameraHost() = default;
  // The current condition line; false when the condition list has no row.
  virtual bool ConditionLine(std::wstring* line) = 0;
  virtual std::wstring TargetName() = 0;
  virtual void Notify(const std::wstring& notice) = 0;  // the completion channel
  virtual void SwitchOutlet(int index, bool on) = 0;
  virtual std::wstring WarmUpMinutes() = 0;  // the settings dialog's warm-up box
  virtual bool StartProgram(const std::wstring& commandLine, int show) = 0;
  virtual void Status(const std::wstring& line) = 0;  // a line of the session's status list
};

class CameraWindow : public forms::Form, public DirectCameraPort {
 public:
  CameraWindow() = default;
  ~CameraWindow() override;
  void SetHost(CameraHost* host) { host_ = host; }

  // DirectCameraPort
  void ShowWindow() override;  // loaded first if needed; not modal
  void LoadHidden() override { Load(); }
  void Unload() override;      // a press of "Unload me" (loaded first if needed)

  bool Load();
  // The buttons' clicks.
  void Connect();
  void Exposure();
  void WarmUp();
  void UnloadMe();
  // Takes one exposure and saves it; false when the camera did not start, the image did not
  // come in time, the window was unloaded meanwhile or the save failed.
  bool ExpScript(const std::wstring& target, int32_t seconds, int16_t filter, int16_t binning,
                 int16_t frameKind, const std::wstring& folder);
  void TempShow();

  // The window's values (reset at every load).
  float TargetTemperature = 0, CoolingSpeed = 0, CurrentTemperature = 0, SetTemperature = 0;
  int32_t WarmUpSeconds = 0;
  bool UnloadAllowed = false;

  forms::Container Picture1[3];
  forms::Label lblTemp[3];
  forms::Button btnConnect, btnExposure, btnWarmUp, btnUnload;
  HWND ProgressBar1 = nullptr;
  forms::Timer CalmTimer, ShutDownTimer;
  CameraObject Camera;

 protected:
  bool OnQueryUnload() override;
  void OnUnload() override;

 private:
  bool CreateControls();
  CameraObject& Object();  // created on first use
  void CoolingTick();
  void CountdownTick();
  void FinishWarmUp();
  void ShowProgress(bool shown);
  void PanelColour(int index);
  // True while the window of load number `load` is still loaded (a wait serves messages,
  // among them "Unload me").
  bool Still(unsigned load) const { return Loaded() && loads_ == load; }

  forms::Label headings_[3], unit_;
  CameraHost* host_ = nullptr;
  int32_t progressMaximum_ = 0;
  unsigned loads_ = 0;
};

}  // namespace kav::session
