// Applying a camera profile ([CCD-n] of the settings file) to the main window: the plan panel's
// filter, binning, dark and flat lists, and whether the first slew waits for the cooling.
#pragma once

#include <windows.h>

#include <functional>

#include "kavassist/forms/controls.h"
#include "kavassist/settings_log/ports.h"

namespace kav::session {

// Values of the session that several windows read.
struct SessionValues {
  bool CoolingComplete = false;  // the camera may be used for the first slew
};
SessionValues& Session();

// The plan panel's lists as a profile fills them.
class PanelListsView {
 public:
  virtual ~PanelListsView() = default;
  virtual forms::ListBox& PanelFilterList() = 0;
  virtual forms::ComboBox& PanelBinningList() = 0;
  virtual forms::ComboBox& PanelDarkList() = 0;
  virtual forms::ComboBox& PanelFlatList() = 0;
  virtual COLORREF TargetListColor() = 0;  // JobList's back colour
  // Runs a fill made by code: it does not rewrite the shown condition line.
  virtual void FillByCode(const std::function<void()>& fill) = 0;
};

// The direct camera window: shown for profile 0, unloaded for any other.
class DirectCameraPort {
 public:
  virtual ~DirectCameraPort() = default;
  virtual void ShowWindow() = 0;
  virtual void LoadHidden() = 0;  // loaded, not shown
  virtual void Unload() = 0;
};

class CameraProfiles : public settings::CameraProfilePort {
 public:
  void Connect(PanelListsView* panel, DirectCameraPort* camera);
  // Applies the profile that [Camera] Type names.
  void SetCameraType() override;

 private:
  PanelListsView* panel_ = nullptr;
  DirectCameraPort* camera_ = nullptr;
};

// The user chose camera software `index` in cmbCamera: stored and applied unless it is the
// current profile already.
void ChooseCameraSoftware(int index, settings::CameraProfilePort* profiles);

}  // namespace kav::session
