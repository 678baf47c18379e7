// The plan rebuilt through the plan reader: the sort by right ascension and the offset copies;
// and renaming a target.
#include <windows.h>

#include "kavassist/plan/frm_kavaps.h"
#include "kavassist/plan/plan_rebuild.h"
#include "kavassist/plan/scenario_entry.h"

namespace kav::plan {

// Nothing here puts the rows in order: the ascending order RaSortedEntries needs has to come from
// sortList as rows are added. Each row carries its whole entry behind the coordinates, so the plan
// can be rebuilt from the rows alone.
void frmKAVaps::RaSort() {
  sortList.Clear();
  for (int i = 0; i < JobList.ListCount(); ++i) sortList.AddItem(RaDecList.List(i) + L"%%%%" + AllList.List(i));
  std::vector<std::wstring> rows;
  for (int i = 0; i < sortList.ListCount(); ++i) rows.push_back(sortList.List(i));
  ScenarioText = RebuildText(RaSortedEntries(rows));
  txtFileRead(false);
  UnselectAll(JobList);
  if (JobList.ListCount() > 0) JobList.SetSelected(0, true);
  sortList.Clear();
  ListChanged = true;
}

// Places each selected target's copies directly below it. Entries and selection are read before
// the lists are cleared, as both are lost then. The copy buffer is emptied too.
void frmKAVaps::AddOffSet(int copies, int arcMinutes) {
  CopyList.Clear();
  CopySource.clear();
  std::vector<std::wstring> entries;
  for (int i = 0; i < JobList.ListCount(); ++i) {
    entries.push_back(AllList.List(i));
    if (!JobList.Selected(i)) continue;
    for (std::wstring& copy : OffsetCopies(AllList.List(i), copies, arcMinutes)) entries.push_back(std::move(copy));
  }
  JobList.Clear();
  AllList.Clear();
  RaDecList.Clear();
  ScenarioText = RebuildText(entries, true);
  txtFileRead(true);
  ListChanged = true;
}

// Edits the row in place; RaDecList needs no change because the coordinates stay the same.
void frmKAVaps::RenameCurrent(const std::wstring& name) {
  const int i = JobList.ListIndex();
  if (i < 0 || i >= JobList.ListCount()) return;
  const std::wstring entry = RenamedEntry(AllList.List(i), name);
  AllList.SetList(i, entry);
  JobList.SetList(i, name);
  // Shows the entry up to its first "//", or all of it when there is none.
  txtDetail.SetText(entry.substr(0, entry.find(L"//")));
  ListChanged = true;
}

}  // namespace kav::plan
