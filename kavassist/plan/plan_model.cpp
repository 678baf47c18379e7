// The target model on the main window: showing the current target and its condition lines,
// the panel that makes up a condition line, rebuilding the current entry, moving rows and the
// panel colours.
#include <windows.h>

#include "kavassist/plan/frm_kavaps.h"
#include "kavassist/plan/resource.h"
#include "kavassist/plan/scenario_entry.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::plan {
namespace {

// Keeps the current target's AllList entry, its lines in AutoCCDlist and the panel controls in
// step. Outward, ShowTarget splits the entry into text and lines, and ShowConditionLine puts the
// current line on the panel through Line2Panel. Back again, PanelEdited leads through mnuFunction1
// to PanelWriteBack, which builds a line from the panel and has AllListupdate rebuild the entry.
// Code that fills the controls must hold write-back meanwhile, or showing a target would count as
// editing it.
constexpr COLORREF kEditingColor = RGB(173, 226, 174);
constexpr COLORREF kIdleColor = RGB(141, 149, 138);
constexpr COLORREF kTickedStartColor = RGB(64, 64, 64);

}  // namespace

void frmKAVaps::FillByCode(const std::function<void()>& fill) {
  HoldWriteBack hold(*this);
  fill();
}

void frmKAVaps::SetMenuEnabled(int id, bool enabled) {
  EnableMenuItem(menu_, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// Focus and marks are separate in a list with multiple selection, so both are set; other marks
// stay. The row is not checked here, so callers must pass a valid one.
void frmKAVaps::MakeCurrent(forms::ListBox& list, int row) {
  list.SetListIndex(row);
  list.SetSelected(row, true);
}

void frmKAVaps::UnselectAll(forms::ListBox& list) {
  for (int i = 0; i < list.ListCount(); ++i) list.SetSelected(i, false);
}

void frmKAVaps::ShowTarget() {
  const int i = JobList.ListIndex();
  const int n = JobList.ListCount();
  if (i < 0 || i >= n) return;
  HoldWriteBack hold(*this);
  lblTargetName.SetCaption(JobList.List(i));
  lblCounter.SetCaption(settings::NumberForm(i + 1) + L"/" + settings::NumberForm(n));
  const std::wstring entry = AllList.List(i);
  txtDetail.SetText(EntryTextPart(entry));
  // Read back from the box, so it has exactly the form the control returns.
  SavedDetailText = txtDetail.Text();
  AutoCCDlist.Clear();
  btnUpDown2[0].SetEnabled(false);
  btnUpDown2[1].SetEnabled(false);
  if (!EntryHasConditions(entry)) {
    const wchar_t* digits[] = {L"00", L"00", L"01", L"000"};
    for (int k = 0; k < 4; ++k) lblTime[1 + k].SetCaption(digits[k]);
  } else {
    const std::vector<std::wstring> lines = EntryConditionLines(entry);
    for (const std::wstring& line : lines) AutoCCDlist.AddItem(line);
    if (!lines.empty()) MakeCurrent(AutoCCDlist, 0);
  }
  btnFunction.Button(3).SetEnabled(true);
  SetMenuEnabled(IDM_FILE_SAVE, true);
  SetMenuEnabled(IDM_FILE_SAVE_AS, !CurrentFilePath.empty());
  // Up needs a row above and down a row below: of 3 targets, row 0 allows only down and row 2 only
  // up.
  btnUpDown[0].SetEnabled(n >= 2 && i > 0);
  btnUpDown[1].SetEnabled(n >= 2 && i < n - 1);
}

void frmKAVaps::ShowConditionLine() {
  const int n = AutoCCDlist.ListCount();
  const int j = AutoCCDlist.ListIndex();
  HoldWriteBack hold(*this);
  if (n == 0) {
    for (forms::Button* b : {&btnUpDown2[0], &btnUpDown2[1]}) b->SetEnabled(false);
    btnFunction.Button(4).SetEnabled(false);
    btnFunction.Button(5).SetEnabled(false);
    return;
  }
  // With lines but no current one, the panel keeps its values.
  if (j >= 0) Line2Panel(AutoCCDlist.List(j));
  btnFunction.Button(4).SetEnabled(true);
  btnFunction.Button(5).SetEnabled(true);
  btnUpDown2[0].SetEnabled(n >= 2 && j > 0);
  btnUpDown2[1].SetEnabled(n >= 2 && j >= 0 && j < n - 1);
}

// Every part of a shown line is optional; a part the line lacks leaves its control as it was.
void frmKAVaps::Line2Panel(const std::wstring& line) {
  HoldWriteBack hold(*this);
  const ShownLine shown = ReadShownLine(line);
  if (shown.interrupts) {
    for (int b = 0; b < 4; ++b) flgExpInt(b, 0);
  }
  if (shown.indexes[0] && FilterList.ListCount() > 0) {
    // The index is not used raw: entries made from a mount list carry FL=-1, for example.
    FilterList.SetListIndex(ShownIndex(*shown.indexes[0], FilterList.ListCount()));
  }
  forms::ComboBox* combos[] = {&cmbBinning, &cmbDarkframe, &cmbFlatfield};
  for (int k = 0; k < 3; ++k) {
    // Index 0 is the filter, so binning, dark and flat are 1, 2 and 3.
    if (shown.indexes[k + 1] && combos[k]->ListCount() > 0) {
      combos[k]->SetListIndex(ShownIndex(*shown.indexes[k + 1], combos[k]->ListCount()));
    }
  }
  for (int d = 0; d < 5; ++d) {
    if (shown.digits[d]) lblTime[d].SetCaption(*shown.digits[d]);
  }
  if (shown.interrupts) {
    for (int b = 0; b < 4; ++b) flgExpInt(b, (*shown.interrupts)[b] ? -1 : 0);
  }
}

std::wstring frmKAVaps::BuildConditionLine() {
  PanelState panel;
  panel.filter = FilterList.ListIndex();
  panel.binning = cmbBinning.ListIndex();
  panel.dark = cmbDarkframe.ListIndex();
  panel.flat = cmbFlatfield.ListIndex();
  for (int d = 0; d < 5; ++d) panel.digits[d] = lblTime[d].Caption();
  for (int b = 0; b < 4; ++b) panel.interrupts[b] = ExpInt.Value(b);
  // The qualifier is needed because the method of the same name hides the free function.
  return plan::BuildConditionLine(panel);
}

void frmKAVaps::AllListupdate() {
  const int i = JobList.ListIndex();
  // The entry rewritten is that of the current JobList row, so this must run before another target
  // becomes current.
  if (i < 0 || i >= AllList.ListCount()) return;
  std::vector<std::wstring> lines;
  lines.reserve(AutoCCDlist.ListCount());
  for (int k = 0; k < AutoCCDlist.ListCount(); ++k) lines.push_back(AutoCCDlist.List(k));
  AllList.SetList(i, BuildEntry(EntryTextPart(AllList.List(i)), lines));
}

// Direction 0 swaps with the row above, any other value with the row below; at either end nothing
// happens. It changes one list only, so moving a target takes a call for each parallel list.
void frmKAVaps::ListUpDown(forms::ListBox& list, int row, int direction) {
  const int other = direction == 0 ? row - 1 : row + 1;
  if (row < 0 || other < 0 || row >= list.ListCount() || other >= list.ListCount()) return;
  const std::wstring text = list.List(row);
  list.SetList(row, list.List(other));
  list.SetList(other, text);
  ListChanged = true;
}

void frmKAVaps::PanelEdited() {
  // The hold is a count, so holds can nest, as when ShowConditionLine calls Line2Panel.
  if (!PanelLock && writeBackHeld_ == 0) mnuFunction1(4);
}

void frmKAVaps::PanelWriteBack() {
  // With no current target there is no entry to receive the line: nothing changes.
  if (JobList.ListIndex() < 0) return;
  if (AutoCCDlist.ListCount() == 0) {
    HoldWriteBack hold(*this);
    // A blank line gives SetList below a row to replace; the hold keeps showing it from starting
    // another write-back.
    AutoCCDlist.AddItem(L"");
    MakeCurrent(AutoCCDlist, 0);
  }
  const int j = AutoCCDlist.ListIndex();
  if (j < 0) {
    btnUpDown2[0].SetEnabled(false);
    btnUpDown2[1].SetEnabled(false);
    return;
  }
  AutoCCDlist.SetList(j, BuildConditionLine());
  ListChanged = true;
  AllListupdate();
}

void frmKAVaps::BackLight(bool on) {
  const COLORREF color = on ? kEditingColor : kIdleColor;
  if (on && FilterList.ListCount() > 0) {
    // Resetting the filter to its first entry must not change the current condition line.
    HoldWriteBack hold(*this);
    FilterList.SetListIndex(0);
  }
  JobList.SetBackColor(color);
  Picture1[1].SetBackColor(color);
  if (FilterList.ListCount() > 0) FilterList.SetBackColor(color);
  for (forms::ComboBox* c : {&cmbBinning, &cmbDarkframe, &cmbFlatfield}) {
    if (c->ListCount() > 0) c->SetBackColor(color);
  }
  Picture2[0].SetBackColor(color);
  Picture2[1].SetBackColor(color);
  cmbCamera.SetBackColor(color);
  forms::CheckBox* boxes[] = {&chkPreProc1, &chkPreProc2, &chkExp};
  forms::Container* pictures[] = {&picPreProc1, &picPreProc2, &picExp};
  // A ticked box keeps its dark picture in both states, matching StartBoxClick.
  for (int k = 0; k < 3; ++k) pictures[k]->SetBackColor(boxes[k]->Value() ? kTickedStartColor : color);
}

void frmKAVaps::flgExpInt(int index, int on) {
  // True may come as -1 or 1; other values are ignored.
  if (on != -1 && on != 1 && on != 0) return;
  ExpInt.SetValue(index, on != 0);
  ApplyExpIntLook(index);
}

void frmKAVaps::ApplyExpIntLook(int index) {
  if (ExpInt.Value(index)) {
    ExpInt.SetColors(index, GetSysColor(COLOR_BTNTEXT), RGB(255, 255, 0));
  } else {
    ExpInt.SetColors(index, RGB(192, 192, 192), RGB(64, 64, 0));
  }
}

void frmKAVaps::StartBoxClick(int box) {
  forms::CheckBox* boxes[] = {&chkPreProc1, &chkPreProc2, &chkExp};
  forms::Container* pictures[] = {&picPreProc1, &picPreProc2, &picExp};
  if (boxes[box]->Value()) {
    pictures[box]->SetBackColor(kTickedStartColor);
    StepWord.clear();
  } else {
    // BackLight gives JobList the present panel colour, so this returns to the right one whether
    // editing or idle.
    pictures[box]->SetBackColor(JobList.BackColor());
  }
}

}  // namespace kav::plan
