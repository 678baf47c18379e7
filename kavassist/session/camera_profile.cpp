/*
 * Applies a camera profile to the main window. The profile number in the ini file selects a
 * [CCD-n] section, which supplies the panel's lists and the cooling flag in the process-wide
 * session values. The same number decides whether the direct camera window is shown or unloaded. A
 * new choice is stored in the file first and applied afterwards, because applying reads the number
 * back from there.
 */
#include "kavassist/session/camera_profile.h"

#include <string>
#include <vector>

#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::session {
namespace {

using settings::GetIniValue;
using settings::IntegerOf;
using settings::Settings;

constexpr COLORREF kEmptyListColor = RGB(0x8D, 0x95, 0x8A);

// A combo box from a comma list, the first row selected; the colour tells an empty list.
void FillCombo(forms::ComboBox& combo, const std::wstring& list, COLORREF color, bool recolor) {
  combo.Clear();
  if (!list.empty()) {
    for (const std::wstring& part : settings::SplitText(list, L',')) combo.AddItem(part);
  }
  // Tests the rows rather than the text, so the combo turns to the empty colour whenever it ends
  // up without a row.
  if (combo.ListCount() == 0) {
    combo.SetBackColor(kEmptyListColor);
    return;
  }
  combo.SetListIndex(0);
  if (recolor) combo.SetBackColor(color);
}

}  // namespace

SessionValues& Session() {
  static SessionValues values;
  return values;
}

void CameraProfiles::Connect(PanelListsView* panel, DirectCameraPort* camera) {
  panel_ = panel;
  camera_ = camera;
}

void CameraProfiles::SetCameraType() {
  const std::wstring& file = Settings().IniFilePath;
  const long n = IntegerOf(GetIniValue(file, L"Camera", L"Type"));
  const std::wstring section = L"CCD-" + std::to_wstring(n);
  // A StartLimit of 0 lets the first slew go at once; any other number holds it until the flag is
  // set elsewhere.
  Session().CoolingComplete = IntegerOf(GetIniValue(file, section, L"StartLimit")) == 0;
  if (camera_) {
    if (n != 0) {
      camera_->Unload();
    } else {
      camera_->ShowWindow();
    }
  }
  if (!panel_) return;
  // Selecting a first row can raise a combo's click handler, so the whole fill runs inside the
  // panel's guard.
  panel_->FillByCode([&] {
    const COLORREF color = panel_->TargetListColor();
    forms::ListBox& filters = panel_->PanelFilterList();
    filters.Clear();
    const std::wstring filterList = GetIniValue(file, section, L"Filter");
    if (filterList.empty()) {
      filters.SetBackColor(kEmptyListColor);
    } else {
      for (const std::wstring& part : settings::SplitText(filterList, L',')) filters.AddItem(part);
      filters.SetBackColor(color);
    }
    FillCombo(panel_->PanelBinningList(), GetIniValue(file, section, L"Binning"), color, true);
    FillCombo(panel_->PanelDarkList(), GetIniValue(file, section, L"Darkframe"), color, true);
    FillCombo(panel_->PanelFlatList(), GetIniValue(file, section, L"Flatfield"), color, false);
  });
}

void ChooseCameraSoftware(int index, settings::CameraProfilePort* profiles) {
  // Compares with the value in memory, not the file, so choosing the current index neither writes
  // nor refills.
  if (index == Settings().CameraIndex) return;
  settings::PutIniValue(Settings().IniFilePath, L"Camera", L"Type", std::to_wstring(index));
  Settings().CameraIndex = static_cast<int16_t>(index);
  if (profiles) profiles->SetCameraType();
}

}  // namespace kav::session
