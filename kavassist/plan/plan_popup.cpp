// The pop-up menu MyPopMe of the target list and the condition list: its item states, select
// all, copy, paste, the same conditions for other targets, and the shortcuts Ctrl+A, C and V.
#include <windows.h>

#include "kavassist/plan/frm_kavaps.h"
#include "kavassist/plan/frm_offset.h"
#include "kavassist/plan/frm_rename.h"
#include "kavassist/plan/plan_rebuild.h"
#include "kavassist/plan/resource.h"

namespace kav::plan {
namespace {

// These names are compared as text with PopupSource and CopySource, and callers may pass them as
// plain literals, so changing one means changing it everywhere.
constexpr wchar_t kTargets[] = L"JobList";
constexpr wchar_t kConditions[] = L"AutoCCDlist";

bool AnySelected(const forms::ListBox& list) {
  for (int i = 0; i < list.ListCount(); ++i) {
    if (list.Selected(i)) return true;
  }
  return false;
}

}  // namespace

void frmKAVaps::WirePopupHandlers() {
  JobList.onMouseDown = [this](const forms::MouseEvent& e) {
    if (e.button == 2) OpenMyPopMe(kTargets);
  };
  AutoCCDlist.onMouseDown = [this](const forms::MouseEvent& e) {
    if (e.button == 2) OpenMyPopMe(kConditions);
  };
  JobList.WatchMouse();
  AutoCCDlist.WatchMouse();
  // Any change of the target rows but the extraction's own hand-over ends its undo.
  for (forms::ListBox* list : {&JobList, &RaDecList, &AllList}) list->onItemsChanged = [this] { ForgetExtraction(); };
}

// The range test comes before the index into popupItems_. It relies on the command ids running
// without a gap from IDM_ALL, the lowest, to IDM_RENAME, the highest.
bool frmKAVaps::PopupItemShown(int id) const {
  return id >= IDM_ALL && id <= IDM_RENAME && popupItems_[id - IDM_ALL].shown;
}

bool frmKAVaps::PopupItemEnabled(int id) const {
  return id >= IDM_ALL && id <= IDM_RENAME && popupItems_[id - IDM_ALL].enabled;
}

// Sets the item states for one list and records it in PopupSource, which the commands later read.
// The states outlive the call, and an item that a branch does not set keeps its earlier value: an
// empty target list greys rename but leaves its visibility as it was.
void frmKAVaps::PrepareMyPopMe(const std::wstring& source) {
  auto item = [this](int id) -> PopupItem& { return popupItems_[id - IDM_ALL]; };
  const bool buffered = CopyList.ListCount() > 0;
  PopupSource = source;
  // Copy starts out disabled and is enabled further down only when the list has a selected row.
  item(IDM_COPY).enabled = false;
  if (source == kTargets) {
    item(IDM_SAME).shown = item(IDM_SELECT).shown = false;
    // Only targets paste into the target list.
    item(IDM_PASTE).enabled = buffered && CopySource == kTargets;
    if (JobList.ListCount() == 0) {
      item(IDM_ALL).enabled = false;
      item(IDM_OFFSET).shown = false;
      item(IDM_RENAME).enabled = false;
    } else {
      item(IDM_ALL).enabled = true;
      item(IDM_RENAME).shown = item(IDM_RENAME).enabled = true;
      item(IDM_OFFSET).shown = true;
      item(IDM_COPY).enabled = AnySelected(JobList);
    }
  } else {
    item(IDM_OFFSET).shown = item(IDM_RENAME).shown = false;
    item(IDM_PASTE).enabled = buffered && CopySource == kConditions;
    item(IDM_ALL).enabled = buffered;  // here select all follows the copy buffer
    // The two "same conditions" items show when there is something in the copy buffer or, by the
    // next test, any condition line in the list.
    item(IDM_SAME).shown = item(IDM_SELECT).shown = buffered;
    if (AutoCCDlist.ListCount() > 0) {
      item(IDM_SAME).shown = item(IDM_SELECT).shown = true;
      item(IDM_COPY).enabled = AnySelected(AutoCCDlist);
    }
  }
}

// Builds the menu afresh from the resource each time, so items deleted for one opening are back
// for the next. Items are addressed by command id, so deleting one does not disturb the others.
void frmKAVaps::OpenMyPopMe(const std::wstring& source) {
  PrepareMyPopMe(source);
  HMENU bar = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_POPUP_MENU));
  if (!bar) return;
  HMENU menu = GetSubMenu(bar, 0);
  for (int id = IDM_RENAME; id >= IDM_ALL; --id) {
    if (!PopupItemShown(id)) {
      DeleteMenu(menu, id, MF_BYCOMMAND);
    } else {
      EnableMenuItem(menu, id, MF_BYCOMMAND | (PopupItemEnabled(id) ? MF_ENABLED : MF_GRAYED));
    }
  }
  POINT at;
  GetCursorPos(&at);
  // TPM_RETURNCMD makes the call wait and return the chosen id instead of posting a WM_COMMAND; 0
  // means the menu was closed without a choice.
  const int id = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, Form::Handle(), nullptr);
  // Destroying the bar frees its submenu too. The chosen id is a plain number, so the command can
  // run afterwards.
  DestroyMenu(bar);
  if (id != 0) PopupCommand(id);
}

// Checks the states again because ClipboardKey comes here without a menu on screen. PrepareMyPopMe
// must have run just before, or the states and PopupSource belong to an earlier occasion.
void frmKAVaps::PopupCommand(int id) {
  if (!PopupItemShown(id) || !PopupItemEnabled(id)) return;
  switch (id) {
    case IDM_ALL:
      SelectAllRows();
      break;
    case IDM_COPY:
      CopyRows();
      break;
    case IDM_PASTE:
      PasteRows();
      break;
    case IDM_SAME:
    case IDM_SELECT:
      if (PopupSource == kConditions) SameConditions(id == IDM_SELECT);
      break;
    case IDM_OFFSET:
      if (PopupSource == kTargets) ShowOffSetDialog();
      break;
    case IDM_RENAME:
      if (PopupSource == kTargets) ShowReNameDialog();
      break;
    default:
      break;
  }
}

void frmKAVaps::ClipboardKey(int id) {
  // The shortcuts act on the plan list that has the focus; in a text box they keep their usual meaning.
  HWND focus = GetFocus();
  if (focus == JobList.Handle() || focus == AutoCCDlist.Handle()) {
    // Only the three shortcut commands may pass; the other menu commands are not reachable by key.
    if (id != IDM_ALL && id != IDM_COPY && id != IDM_PASTE) return;
    PrepareMyPopMe(focus == JobList.Handle() ? kTargets : kConditions);
    PopupCommand(id);
    return;
  }
  wchar_t name[16] = {};
  // The class name is compared without regard to case. A longer name is cut to 15 characters,
  // which still cannot equal "Edit".
  if (!focus || !GetClassNameW(focus, name, 16) || lstrcmpiW(name, L"Edit") != 0) return;
  // The range 0 to -1 selects the whole text of an edit control.
  if (id == IDM_ALL) SendMessageW(focus, EM_SETSEL, 0, -1);
  if (id == IDM_COPY) SendMessageW(focus, WM_COPY, 0, 0);
  if (id == IDM_PASTE) SendMessageW(focus, WM_PASTE, 0, 0);
}

void frmKAVaps::SelectAllRows() {
  forms::ListBox& list = PopupSource == kTargets ? JobList : AutoCCDlist;
  for (int i = 0; i < list.ListCount(); ++i) list.SetSelected(i, true);
}

// Replaces the buffer and notes which list it came from. For targets it takes the whole entry from
// AllList at the row selected in JobList, which works only while the two lists are aligned;
// condition lines are copied as they stand.
void frmKAVaps::CopyRows() {
  CopyList.Clear();
  CopySource = PopupSource;
  if (PopupSource == kTargets) {
    for (int i = 0; i < JobList.ListCount(); ++i) {
      if (JobList.Selected(i)) CopyList.AddItem(AllList.List(i));
    }
  } else {
    for (int i = 0; i < AutoCCDlist.ListCount(); ++i) {
      if (AutoCCDlist.Selected(i)) CopyList.AddItem(AutoCCDlist.List(i));
    }
  }
}

// Condition lines are appended to the list and the buffer stays for another paste. Targets are
// turned into a scenario text that txtFileRead takes in, and the buffer is emptied.
void frmKAVaps::PasteRows() {
  // The buffer remembers its list: lines and targets never paste into each other's list.
  if (CopySource != PopupSource) return;
  if (PopupSource == kConditions) {
    for (int i = 0; i < CopyList.ListCount(); ++i) AutoCCDlist.AddItem(CopyList.List(i));
    ListChanged = true;
    AllListupdate();
    return;
  }
  // Leaves ScenarioText untouched when there is nothing to paste.
  if (CopyList.ListCount() == 0) return;
  std::vector<std::wstring> entries;
  for (int i = 0; i < CopyList.ListCount(); ++i) entries.push_back(CopyList.List(i));
  ScenarioText = RebuildText(entries);
  CopyList.Clear();
  CopySource.clear();
  txtFileRead(true);
  ListChanged = true;
}

// Gives the selected condition lines of the current target to other targets, replacing the lines
// these had. With selectedOnly false these are the targets after the current one: with row 0 of
// three current, rows 1 and 2. With it true they are the selected rows, before or after the
// current one and including it. The copy buffer is overwritten on the way.
void frmKAVaps::SameConditions(bool selectedOnly) {
  const int r = JobList.ListIndex();
  const int last = JobList.ListCount() - 1;
  // Applies to both modes: without a current target, or with the last one current, nothing
  // changes, not even the buffer.
  if (r < 0 || r >= last) return;
  CopyList.Clear();
  CopySource = kConditions;
  for (int i = 0; i < AutoCCDlist.ListCount(); ++i) {
    if (AutoCCDlist.Selected(i)) CopyList.AddItem(AutoCCDlist.List(i));
  }
  // The rows are collected first, so that making each target current in the next loop cannot alter
  // the set being walked.
  std::vector<int> targets;
  for (int t = selectedOnly ? 0 : r + 1; t <= last; ++t) {
    if (!selectedOnly || JobList.Selected(t)) targets.push_back(t);
  }
  for (int t : targets) {
    // Must come before the list is refilled, since AllListupdate writes the shown lines into the
    // current target's entry.
    JobList.SetListIndex(t);  // shows the target
    AutoCCDlist.Clear();
    for (int i = 0; i < CopyList.ListCount(); ++i) {
      AutoCCDlist.AddItem(CopyList.List(i));
      AllListupdate();
    }
  }
  ListChanged = true;
  JobList.SetListIndex(0);
}

// A dialog still loaded is shown again; one that was closed or failed to load is replaced by a new
// object.
void frmKAVaps::ShowOffSetDialog() {
  if (!offSet_ || !offSet_->Loaded()) {
    offSet_ = std::make_unique<frmOffSet>(*this);
    if (!offSet_->Load()) return;
  }
  offSet_->Show();
}

void frmKAVaps::ShowReNameDialog() {
  if (!reName_ || !reName_->Loaded()) {
    reName_ = std::make_unique<frmReName>(*this);
    if (!reName_->Load()) return;
  }
  const int i = JobList.ListIndex();
  // Filled at each call, even for a dialog already open, so it follows the current target; without
  // one the box is empty.
  reName_->txtObjectName.SetText(i >= 0 ? JobList.List(i) : L"");
  reName_->Show();
}

}  // namespace kav::plan
