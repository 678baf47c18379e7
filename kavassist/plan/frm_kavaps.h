// The main window frmKAVaps: its frames, its menus, the start order and the exit order, and
// the plan it holds: the three parallel target lists, the condition list of the current target,
// the plan panel, the target intake and the scenario files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kavassist/forms/controls.h"
#include "kavassist/forms/form.h"
#include "kavassist/forms/timer.h"
#include "kavassist/plan/condition_line.h"
#include "kavassist/plan/shell_ports.h"
#include "kavassist/plan/target_text.h"
#include "kavassist/session/camera_profile.h"
#include "kavassist/session/session_window.h"
#include "kavassist/settings_log/ports.h"

namespace kav::plan {

class PlanDialogs;
class frmOffSet;
class frmReName;

class frmKAVaps : public forms::Form,
                  public settings::MainWindowSettingsView,
                  public session::PanelListsView {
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

  // PanelListsView (the camera profile fills these)
  forms::ListBox& PanelFilterList() override { return FilterList; }
  forms::ComboBox& PanelBinningList() override { return cmbBinning; }
  forms::ComboBox& PanelDarkList() override { return cmbDarkframe; }
  forms::ComboBox& PanelFlatList() override { return cmbFlatfield; }
  COLORREF TargetListColor() override { return JobList.BackColor(); }
  void FillByCode(const std::function<void()>& fill) override;

  bool MenuChecked(int id) const;
  bool MenuEnabled(int id) const;
  void OnMenu(int id) override;

  // ---- the target model (plan_model.cpp)
  void ShowTarget();          // Click of JobList: the current row's target
  void ShowConditionLine();   // Click of AutoCCDlist
  void Line2Panel(const std::wstring& line);
  std::wstring BuildConditionLine();
  void AllListupdate();       // the current entry rebuilt from AutoCCDlist
  void ListUpDown(forms::ListBox& list, int row, int direction);
  void BackLight(bool on);
  void flgExpInt(int index, int on);  // on -1 (or 1), off 0; other values change nothing
  // ---- the editing buttons (plan_buttons.cpp)
  void mnuFunction1(int index);
  // ---- the plan panel's digits (plan_panel.cpp)
  void PickDigit(int index, int xTwips);
  void StepDigit(int index, int xTwips, int button);
  void StepByWheel(int delta);
  // ---- the target intake (target_intake.cpp)
  void TakeClipboardText();
  void flgStartStop(bool on);
  void flgDiagonal(bool on);
  // ---- scenario files and foreign lists (scenario_menu.cpp)
  void FileOpen();
  // "ログファイル参照": a past daily log chosen in a file dialog, shown in the log viewer.
  void OpenPastLog();
  // "リアルタイムログファイル参照": the image polling on and the log viewer shown.
  void RealLogFile();
  void KapFileDrag(const std::vector<std::wstring>& paths);
  void KAVapsFileRead(const std::wstring& path);
  void txtFileRead(bool add);
  void txtFileCreate();
  bool SaveOverwrite();  // mnuFileSaveAs: false when nothing was written
  bool SaveAsNew();      // mnuFileSave: false when cancelled or nothing was written
  // ---- the pop-up menu MyPopMe (plan_popup.cpp), the sort, offset copies and renaming (plan_sort_offset.cpp)
  void OpenMyPopMe(const std::wstring& source);     // "JobList" or "AutoCCDlist"
  void PrepareMyPopMe(const std::wstring& source);  // the item states an opening sets
  bool PopupItemShown(int id) const;
  bool PopupItemEnabled(int id) const;
  void PopupCommand(int id);  // runs an item when it is shown and enabled
  void RaSort();
  void AddOffSet(int copies, int arcMinutes);
  void RenameCurrent(const std::wstring& name);  // OK of frmReName
  // ---- the undo of an extraction: the rows one hand-over inserted
  void BeginExtractionHandOver();
  void EndExtractionHandOver();
  void ForgetExtraction();
  // The window's own plan dialogs (null when the ports bring others).
  PlanDialogs* OwnPlanDialogs() { return ownDialogs_.get(); }
  frmOffSet* OffSetDialog() { return offSet_.get(); }
  frmReName* ReNameDialog() { return reName_.get(); }

  // ---- the plan's state
  bool ListChanged = false;  // changed since it was loaded or saved
  bool PanelLock = false;    // panel changes are not written back
  std::wstring SavedDetailText, CurrentFilePath, ScenarioText;
  bool SingleReserveOn = false, DiagonalReserveOn = false;
  std::wstring DiagonalCorners[2];
  // The list whose pop-up menu opened last, and the list the copy buffer was filled from.
  std::wstring PopupSource, CopySource;
  // The sequencer's, reset by the panel.
  std::wstring StepWord;
  int32_t PreProc1Countdown = 0, PreProc2Countdown = 0, StartCountdown = 0;

  // Visible controls.
  forms::Container Frame2, Frame3, Frame11, Frame1[19];
  forms::Container Picture1[2], Picture2[2];
  forms::ListBox JobList, AutoCCDlist, FilterList;
  forms::ComboBox cmbBinning, cmbDarkframe, cmbFlatfield;
  forms::ToggleArray ExpInt;
  forms::TextBox txtDetail;
  forms::Label lblTargetName, lblCounter, lblMessage, lblMessage2, lblmessage3;
  forms::ComboBox cmbCamera;
  forms::ColorButton btnACpower[4];
  forms::Button btnUpDown[2], btnUpDown2[2];
  forms::ColorButton btnStartStop, btnDiagonal;
  forms::ToggleArray btnFunction;
  forms::Label lblTime[11];
  forms::CheckBox chkPreProc1, chkPreProc2, chkExp;
  forms::Container picPreProc1, picPreProc2, picExp;
  forms::OptionGroup optTimerSelect;
  HWND ProgressBar1 = nullptr;
  // Outside the visible area.
  forms::ListBox RaDecList, AllList, CopyList, StatusList;
  forms::ListBox sortList;  // keeps its rows in ascending order, without regard to case
  forms::Label lblClipBoard, lblRaDec;
  forms::CheckBox Check1;
  forms::TextBox txtCompleted, Text1;
  forms::Label Label5[2];
  forms::Button btnCompleted;
  forms::Button Command3;  // loads the direct camera window hidden
  session::DirectCameraPort* directCamera = nullptr;
  forms::Timer ClipTimer;
  // The observation session: the sequence buttons btnExp, the sequencer, the controller link.
  std::unique_ptr<session::SessionWindow> Night;

 protected:
  bool OnQueryUnload() override;
  void OnUnload() override;

 private:
  class PlanAdapter;
  // The panel is locked while a plan text is taken in, and unlocked on every way out.
  class LockPanel {
   public:
    explicit LockPanel(frmKAVaps& window) : window_(window) { window_.PanelLock = true; }
    ~LockPanel() { window_.PanelLock = false; }
    LockPanel(const LockPanel&) = delete;
    LockPanel& operator=(const LockPanel&) = delete;

   private:
    frmKAVaps& window_;
  };
  // While it lives, changes made by code to the panel do not rewrite the shown condition line.
  class HoldWriteBack {
   public:
    explicit HoldWriteBack(frmKAVaps& window) : window_(window) { ++window_.writeBackHeld_; }
    ~HoldWriteBack() { --window_.writeBackHeld_; }
    HoldWriteBack(const HoldWriteBack&) = delete;
    HoldWriteBack& operator=(const HoldWriteBack&) = delete;

   private:
    frmKAVaps& window_;
  };

  bool CreateFrames();
  bool CreateFrameControls();
  bool CreatePanelControls();
  bool CreateHiddenControls();
  bool CreateSession();
  void WirePlanHandlers();
  void StartOrder();
  void AskToStartPrograms();
  void RestorePublicValues();
  void ShowStartTimeCaptions();
  void ToggleTop();
  void ToggleAladin(bool start);
  void OpenProfileFolder(const wchar_t* key);
  void EditMacro();
  void ShowSettingsNotices();
  // Plan helpers.
  void PanelEdited();  // a panel control changed: written back unless locked or shown by code
  void PanelWriteBack();
  void MakeCurrent(forms::ListBox& list, int row);
  void UnselectAll(forms::ListBox& list);
  void PlanEmptied();
  void SetMenuEnabled(int id, bool enabled);
  void ParseIntake();  // Change of lblClipBoard
  void AddTargetRow(int position, const TargetRow& row);
  void TakeCorner(const std::wstring& corner, bool showInstruction);
  void StartWatch();
  void UndoExtraction();
  void OpenCoordinateDialog();
  void DigitChanged(int index);
  void ClampText1();
  void StartBoxClick(int box);
  void StartBoxMouseUp(int box);
  void ApplyExpIntLook(int index);
  bool ReadPlanFile(const std::wstring& path);
  bool AskAddOrReplace();
  bool WriteScenario(const std::wstring& path);
  void HandOver(const std::wstring& target);
  // Pop-up menu and rebuilds.
  void WirePopupHandlers();
  void SelectAllRows();
  void CopyRows();
  void PasteRows();
  void SameConditions(bool selectedOnly);
  void ShowOffSetDialog();
  void ShowReNameDialog();
  void ClipboardKey(int id);  // Ctrl+A, Ctrl+C, Ctrl+V

  ShellPorts ports_;
  std::unique_ptr<PlanAdapter> planAdapter_;
  HMENU menu_ = nullptr;
  std::vector<std::unique_ptr<forms::Label>> captions_;
  std::vector<std::unique_ptr<forms::Container>> panelFrames_;
  std::vector<std::wstring> startNotices_;
  int writeBackHeld_ = 0;
  DWORD clipboardSeen_ = 0;
  struct PopupItem {
    bool shown = true, enabled = true;
  };
  PopupItem popupItems_[7];  // IDM_ALL .. IDM_RENAME
  struct ExtractionRows {
    int first = 0, count = 0;
  };
  ExtractionRows extraction_;
  bool handingOver_ = false;
  std::unique_ptr<frmOffSet> offSet_;
  std::unique_ptr<frmReName> reName_;
  std::unique_ptr<PlanDialogs> ownDialogs_;  // last: the dialogs go before the window's controls
};

// The large digit font of the plan panel.
HFONT DigitFont();

// Unloads every window of the program (each runs its own unload handling).
void UnloadAllForms();

}  // namespace kav::plan
