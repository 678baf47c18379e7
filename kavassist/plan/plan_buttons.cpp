// The editing buttons of the target list and the condition list (btnFunction, dispatched by
// mnuFunction1) and the up and down buttons.
#include <windows.h>

#include <algorithm>

#include "kavassist/forms/message_box.h"
#include "kavassist/plan/frm_kavaps.h"
#include "kavassist/plan/resource.h"

namespace kav::plan {

// Edits the plan held in three parallel lists: JobList, RaDecList and AllList have one row per
// target, so a delete or a clear treats the same row in each. AutoCCDlist holds the condition
// lines of the current target, and AllListupdate puts them back into its AllList entry after a
// change. Both ways of losing the last target end in PlanEmptied, which also forgets the file
// path, so the next plan is not tied to the old file.
void frmKAVaps::PlanEmptied() {
  lblClipBoard.SetCaption(L"");
  for (int i = 0; i <= 5; ++i) btnFunction.Button(i).SetEnabled(false);
  txtDetail.SetText(L"");
  lblTargetName.SetCaption(L"");
  AutoCCDlist.Clear();
  SetMenuEnabled(IDM_FILE_SAVE, false);
  SetMenuEnabled(IDM_FILE_SAVE_AS, false);
  CurrentFilePath.clear();
}

void frmKAVaps::mnuFunction1(int index) {
  switch (index) {
    case 1: {  // delete the selected targets
      const int r = JobList.ListIndex();
      if (r < 0 || r >= JobList.ListCount()) return;
      ListChanged = true;
      SetMenuEnabled(IDM_UNDO, false);
      // The row advances only past an unselected item, because a removal moves the next item into
      // the same index. With rows 1 and 2 of four selected, row stays 1 for both removals.
      for (int row = 0; row < JobList.ListCount();) {
        if (!JobList.Selected(row)) {
          ++row;
          continue;
        }
        JobList.RemoveItem(row);
        RaDecList.RemoveItem(row);
        AllList.RemoveItem(row);
      }
      const int left = JobList.ListCount();
      if (left > 0) {
        // Keeps the position or falls back to the new last row: r = 4 with 3 rows left gives row
        // 2.
        MakeCurrent(JobList, std::min(r, left - 1));
        ShowTarget();  // also when the current row kept its place
      } else {
        PlanEmptied();
      }
      if (left <= 1) {
        for (forms::Button* b : {&btnUpDown[0], &btnUpDown[1], &btnUpDown2[0], &btnUpDown2[1]}) b->SetEnabled(false);
      }
      break;
    }
    case 2:  // clear the plan
      if (forms::ShowMessage(Form::Handle(), L"予約天体リストをクリアしますか？", L"予約天体リストのクリア",
                             MB_YESNO | MB_ICONINFORMATION | MB_SETFOREGROUND) != IDYES) {
        return;
      }
      SetMenuEnabled(IDM_UNDO, false);
      ListChanged = true;
      JobList.Clear();
      RaDecList.Clear();
      AllList.Clear();
      for (forms::Button* b : {&btnUpDown[0], &btnUpDown[1], &btnUpDown2[0], &btnUpDown2[1]}) b->SetEnabled(false);
      PlanEmptied();
      break;
    case 3:  // append a condition line made from the panel
      if (JobList.ListIndex() < 0) return;
      {
        // Making the new line current must not count as a panel edit, so write-back is held for
        // this block.
        HoldWriteBack hold(*this);
        AutoCCDlist.AddItem(BuildConditionLine());
        MakeCurrent(AutoCCDlist, AutoCCDlist.ListCount() - 1);
      }
      ListChanged = true;
      AllListupdate();
      // Case 5 deletes every selected line, so only the new line may stay marked.
      UnselectAll(AutoCCDlist);
      AutoCCDlist.SetSelected(AutoCCDlist.ListCount() - 1, true);
      break;
    // PanelEdited also comes in here by number, so typing and the button share one route.
    case 4:
      PanelWriteBack();
      break;
    case 5: {  // delete the selected condition lines; the only line of a target stays
      if (AutoCCDlist.ListCount() == 1) return;
      const int r = AutoCCDlist.ListIndex();
      if (r < 0) {
        btnUpDown2[0].SetEnabled(false);
        btnUpDown2[1].SetEnabled(false);
        return;
      }
      for (int row = 0; row < AutoCCDlist.ListCount();) {
        if (!AutoCCDlist.Selected(row)) {
          ++row;
          continue;
        }
        AutoCCDlist.RemoveItem(row);
        AllListupdate();
        ListChanged = true;
      }
      if (AutoCCDlist.ListCount() > 0) MakeCurrent(AutoCCDlist, std::min(r, AutoCCDlist.ListCount() - 1));
      break;
    }
    case 6:  // sort by right ascension
      if (JobList.ListCount() == 0) return;
      if (forms::ShowMessage(Form::Handle(), L"予約天体リストを赤経順にソートをおこないますか？",
                             L"予約天体リストのソート", MB_YESNO | MB_ICONINFORMATION | MB_SETFOREGROUND) != IDYES) {
        return;
      }
      flgStartStop(false);
      // Without a dialogs port nothing is sorted; PlanDialogs::RaSort calls back into this window.
      if (ports_.dialogs) ports_.dialogs->RaSort();
      break;
    case 7:  // first target
      if (JobList.ListCount() == 0) return;
      // MakeCurrent only adds a mark, so older marks must go first or a later delete would take
      // those rows too.
      UnselectAll(JobList);
      MakeCurrent(JobList, 0);
      break;
    default:
      break;
  }
}

}  // namespace kav::plan
