// The main window frmKAVaps: its frames, its menus, the start order and the exit order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kavassist/forms/controls.h"
#include "kavassist/forms/form.h"
#include "kavassist/forms/timer.h"
#include "kavassist/plan/shell_ports.h"
#include "kavassist/settings_log/ports.h"

namespace kav::plan {

class frmKAVaps : public forms::Form, public settings::MainWindowSettingsView {
 public:
  explicit frmKAVaps(const ShellPorts& ports);
  ~frmKAVaps() override;

  // Creates the window and runs the start order (the form's load); then Show() it.
  bool Load();
  // The exit order; ends the process unless the user goes back to the program.
  void JobEnd();

  // MainWindowSettingsView
  HWND Handle() override { return Form::Handle(); }
  forms::ComboBox& CameraList() override { return cmbCamera; }
  void SetOutletCaption(int index, const std::wstring& caption) override;
  void SetAladinMarks(bool start, bool end) override;

  bool MenuChecked(int id) const;
  bool MenuEnabled(int id) const;

  // Visible controls the start order sets (their behaviour arrives with their parts).
  forms::Container Frame2, Frame3, Frame11, Frame1[19];
  forms::ListBox JobList, AutoCCDlist;
  forms::TextBox txtDetail;
  forms::Label lblTargetName, lblCounter, lblMessage, lblMessage2, lblmessage3;
  forms::ComboBox cmbCamera;
  forms::Button btnACpower[4];
  forms::Button btnUpDown[2], btnUpDown2[2];
  forms::ToggleArray btnFunction;
  forms::Label lblTime[11];
  forms::CheckBox chkPreProc1, chkPreProc2, chkExp;
  forms::Container picPreProc1, picPreProc2, picExp;
  forms::Button btnExp0;
  forms::OptionGroup optTimerSelect;
  HWND ProgressBar1 = nullptr;
  // Outside the visible area.
  forms::ListBox RaDecList, AllList, CopyList, StatusList;
  forms::Label lblClipBoard, lblRaDec;
  forms::CheckBox Check1;
  forms::TextBox txtCompleted;
  forms::Button btnCompleted;
  forms::Timer ClipTimer;

 protected:
  void OnMenu(int id) override;
  bool OnQueryUnload() override;
  void OnUnload() override;

 private:
  bool CreateFrames();
  bool CreateFrameControls();
  bool CreateHiddenControls();
  void StartOrder();
  void AskToStartPrograms();
  void RestorePublicValues();
  void ShowStartTimeCaptions();
  void ToggleTop();
  void ToggleAladin(bool start);
  void OpenProfileFolder(const wchar_t* key);
  void EditMacro();
  void ShowSettingsNotices();

  ShellPorts ports_;
  HMENU menu_ = nullptr;
  std::vector<std::unique_ptr<forms::Label>> captions_;
  std::vector<std::wstring> startNotices_;
};

// Unloads every window of the program (each runs its own unload handling).
void UnloadAllForms();

}  // namespace kav::plan
