// The pop-up menu of the plan lists: its item states, copy and paste, the same conditions for
// other targets, the sort by right ascension, offset copies and renaming; after each the three
// target lists stay aligned.
#include "kavassist/plan/plan_test_support.h"

#include "kavassist/plan/frm_offset.h"
#include "kavassist/plan/frm_rename.h"
#include "kavassist/plan/resource.h"
#include "kavassist/settings_log/ini_access.h"

namespace kav::plan::testing {
namespace {

// Builds a target text: name line, coordinate line and, only if conditions are given, a
// "//Camera//" section. Each condition line must bring its own CR LF.
std::wstring At(const std::wstring& name, const std::wstring& ra, const std::wstring& dec,
                const std::wstring& conditions = L"") {
  return name + L"\r\n赤経 " + ra + L" 赤緯 " + dec + L" (J2000)\r\n" +
         (conditions.empty() ? L"" : L"//Camera//\r\n" + conditions);
}

std::wstring Target(const std::wstring& name, const std::wstring& conditions = L"") {
  // The literal is split after \xFF9F because a hex escape takes in every hex digit that follows;
  // joined up, the zeros of the minutes would become part of the character.
  return At(name, L"01h00m00.0s", L"+10\xFF9F" L"00'00\"", conditions);
}

class PlanPopup : public PlanWindowTest {
 protected:
  // Prepares the states and runs the command as a menu choice would, but without TrackPopupMenu,
  // which would wait for a user.
  void Menu(const wchar_t* source, int id) {
    window->PrepareMyPopMe(source);
    window->PopupCommand(id);
  }
  // Changes the selection marks only; tests that depend on a certain current row set it with
  // SetListIndex.
  void SelectOnly(forms::ListBox& list, std::initializer_list<int> rows) {
    for (int i = 0; i < list.ListCount(); ++i) list.SetSelected(i, false);
    for (int row : rows) list.SetSelected(row, true);
  }
};

// Walks one window from an empty plan to a filled one and then through a copy of condition lines,
// since the states depend on both the list and the buffer.
TEST_F(PlanPopup, ItemStatesFollowTheListAndTheBuffer) {
  frmKAVaps& w = *window;
  w.PrepareMyPopMe(L"JobList");
  EXPECT_FALSE(w.PopupItemEnabled(IDM_ALL));
  EXPECT_FALSE(w.PopupItemShown(IDM_OFFSET));
  EXPECT_FALSE(w.PopupItemEnabled(IDM_RENAME));
  EXPECT_FALSE(w.PopupItemEnabled(IDM_PASTE));
  EXPECT_FALSE(w.PopupItemShown(IDM_SAME) || w.PopupItemShown(IDM_SELECT));

  Take({Target(L"A", L"L1\r\nL2\r\n"), Target(L"B")});
  w.PrepareMyPopMe(L"JobList");
  EXPECT_TRUE(w.PopupItemEnabled(IDM_ALL) && w.PopupItemShown(IDM_OFFSET) && w.PopupItemEnabled(IDM_RENAME));
  EXPECT_TRUE(w.PopupItemEnabled(IDM_COPY));  // the new row is selected

  // Makes A current so that the condition list shows L1 and L2; row 1 is then L2.
  w.JobList.SetListIndex(0);
  SelectOnly(w.AutoCCDlist, {1});
  Menu(L"AutoCCDlist", IDM_COPY);
  EXPECT_EQ((std::vector<std::wstring>{L"L2"}), Items(w.CopyList));
  w.PrepareMyPopMe(L"AutoCCDlist");
  EXPECT_FALSE(w.PopupItemShown(IDM_OFFSET) || w.PopupItemShown(IDM_RENAME));
  EXPECT_TRUE(w.PopupItemShown(IDM_SAME) && w.PopupItemEnabled(IDM_PASTE));
  // Condition lines never paste into the target list.
  Menu(L"JobList", IDM_PASTE);
  EXPECT_FALSE(w.PopupItemEnabled(IDM_PASTE));
  EXPECT_EQ(2, w.JobList.ListCount());
  // A condition-line paste keeps the buffer: it can be repeated.
  Menu(L"AutoCCDlist", IDM_PASTE);
  Menu(L"AutoCCDlist", IDM_PASTE);
  // The two pastes each append one L2 after A's own two lines, and the result is in the entry, not
  // just in the visible list.
  EXPECT_EQ(Target(L"A", L"L1\r\nL2\r\nL2\r\nL2\r\n"), w.AllList.List(0));
  ExpectAligned();
}

// Covers both places a paste can go: below the current target and, in an emptied plan, at the top.
TEST_F(PlanPopup, TargetsPasteAfterTheCurrentTargetOrAtTheTop) {
  frmKAVaps& w = *window;
  Take({Target(L"T0"), Target(L"T1"), Target(L"T2"), Target(L"T3"), Target(L"T4")});
  SelectOnly(w.JobList, {1, 4});
  Menu(L"JobList", IDM_COPY);
  EXPECT_EQ((std::vector<std::wstring>{Target(L"T1"), Target(L"T4")}), Items(w.CopyList));
  // With row 3 current, the copied T1 and T4 go in after T3 and push the old T4 to the end, which
  // makes seven rows.
  w.JobList.SetListIndex(3);
  Menu(L"JobList", IDM_PASTE);
  EXPECT_EQ((std::vector<std::wstring>{L"T0", L"T1", L"T2", L"T3", L"T1", L"T4", L"T4"}), Items(w.JobList));
  ExpectAligned();
  EXPECT_TRUE(w.ListChanged);
  Menu(L"JobList", IDM_PASTE);  // the buffer went with the paste
  EXPECT_EQ(7, w.JobList.ListCount());

  SelectOnly(w.JobList, {0});
  Menu(L"JobList", IDM_COPY);
  // Answers the question asked before clearing; with nothing queued, the Answers port would reply
  // IDNO.
  boxes.answers.push_back(IDYES);
  w.mnuFunction1(2);  // clear the plan
  // The buffer holds the full entry, so T0 can be pasted although the plan it came from is gone.
  Menu(L"JobList", IDM_PASTE);
  EXPECT_EQ((std::vector<std::wstring>{L"T0"}), Items(w.JobList));
  ExpectAligned();
}

// Runs the two commands in turn on the same plan, so each part starts from the entries the one
// before left.
TEST_F(PlanPopup, SameConditionsForFollowingOrSelectedTargets) {
  frmKAVaps& w = *window;
  Take({Target(L"A", L"L1\r\nL2\r\n"), Target(L"B", L"X\r\n"), Target(L"C")});
  w.JobList.SetListIndex(0);
  SelectOnly(w.AutoCCDlist, {1});
  Menu(L"AutoCCDlist", IDM_SAME);
  // Only L2 was selected: B loses its X for it, C gains a camera section, and A, the source, keeps
  // both lines.
  EXPECT_EQ((std::vector<std::wstring>{Target(L"A", L"L1\r\nL2\r\n"), Target(L"B", L"L2\r\n"), Target(L"C", L"L2\r\n")}),
            Items(w.AllList));
  EXPECT_EQ(0, w.JobList.ListIndex());

  // With the last target current nothing happens, whatever is selected.
  w.JobList.SetListIndex(2);
  SelectOnly(w.JobList, {0, 2});
  SelectOnly(w.AutoCCDlist, {0});
  // Gives C the lines L2 and Y, so that a wrong copy of the selected L2 would show in C as well as
  // in A.
  w.AutoCCDlist.AddItem(L"Y");
  w.AllListupdate();
  const std::vector<std::wstring> before = Items(w.AllList);
  Menu(L"AutoCCDlist", IDM_SELECT);
  EXPECT_EQ(before, Items(w.AllList));

  // The selected targets, the current one among them, keep only the selected lines.
  w.JobList.SetListIndex(0);
  SelectOnly(w.JobList, {0, 2});
  SelectOnly(w.AutoCCDlist, {0});
  Menu(L"AutoCCDlist", IDM_SELECT);
  // A is source and destination at once and is cut down to L1. C gets L1 too, while B, not
  // selected, keeps L2.
  EXPECT_EQ((std::vector<std::wstring>{Target(L"A", L"L1\r\n"), Target(L"B", L"L2\r\n"), Target(L"C", L"L1\r\n")}),
            Items(w.AllList));
  ExpectAligned();
}

// The cases sit around the 13-hour limit. Hours 1 to 23 span 22, so the evening hours go first; 3
// to 10 stay ascending; 0 and 13 span exactly 13 and are turned round; 2 and 14 span 12 and are
// not.
TEST_F(PlanPopup, SortByRightAscension) {
  frmKAVaps& w = *window;
  const struct {
    std::vector<int> hours, sorted;
  } cases[] = {{{22, 23, 1, 3}, {22, 23, 1, 3}}, {{3, 10, 5}, {3, 5, 10}}, {{0, 13}, {13, 0}}, {{14, 2}, {2, 14}}};
  for (const auto& c : cases) {
    w.JobList.Clear();
    w.RaDecList.Clear();
    w.AllList.Clear();
    std::vector<std::wstring> names;
    for (int h : c.hours) {
      wchar_t ra[16];
      // The hour needs its leading zero: the rows are ordered as text and the hour is read from
      // the first two characters.
      swprintf(ra, 16, L"%02dh00m00.0s", h);
      Take({At(L"H" + std::to_wstring(h), ra, L"+10\xFF9F" L"00'00\"")});
    }
    for (int h : c.sorted) names.push_back(L"H" + std::to_wstring(h));
    // Reset after the intake so that the check below shows the sort itself set the flag.
    w.ListChanged = false;
    w.RaSort();
    EXPECT_EQ(names, Items(w.JobList));
    ExpectAligned();
    EXPECT_TRUE(w.JobList.Selected(0));
    for (int i = 1; i < w.JobList.ListCount(); ++i) EXPECT_FALSE(w.JobList.Selected(i));
    EXPECT_TRUE(w.ListChanged);
    EXPECT_EQ(0, w.sortList.ListCount());
  }
}

// P lies at +89 degrees 58 minutes, so its first copy at +5' would pass the pole and is left out,
// while P(2) at -5' keeps its number. Q gets both copies and R, not selected, none.
TEST_F(PlanPopup, OffsetCopiesGoBelowTheirTargets) {
  frmKAVaps& w = *window;
  Take({At(L"P", L"01h00m00.0s", L"+89\xFF9F" L"58'00\""), At(L"Q", L"02h00m00.0s", L"+00\xFF9F" L"00'00\""),
        Target(L"R")});
  SelectOnly(w.JobList, {0, 1});
  Menu(L"JobList", IDM_OFFSET);
  frmOffSet& dialog = *w.OffSetDialog();
  EXPECT_EQ(0, dialog.cmbMaisuu.ListIndex());  // nothing stored yet: one copy, 1'
  // Item 1 stands for two copies and item 4 for 5 arc minutes.
  dialog.cmbMaisuu.SetListIndex(1);
  dialog.cmbOffSet.SetListIndex(4);
  dialog.btnOkCancel[0].Click();
  EXPECT_FALSE(dialog.Loaded());
  EXPECT_EQ((std::vector<std::wstring>{L"P", L"P(2)", L"Q", L"Q(1)", L"Q(2)", L"R"}), Items(w.JobList));
  // Q(2) lies just below the equator: the minus sign must survive although the degrees are 00.
  EXPECT_EQ(At(L"Q(2)", L"02h00m00.0s", L"-00\xFF9F" L"05'00\""), w.AllList.List(4));
  EXPECT_EQ(L"02h00m00.0s,-00\xFF9F" L"05'00\",", w.RaDecList.List(4));
  ExpectAligned();
  EXPECT_EQ(0, w.CopyList.ListCount());
  const std::wstring& file = settings::Settings().IniFilePath;
  // The file stores the item indexes, not the number of copies or the minutes.
  EXPECT_EQ(L"1", settings::GetIniValue(file, L"OffSet", L"Num"));
  EXPECT_EQ(L"4", settings::GetIniValue(file, L"OffSet", L"Ofs"));

  // The stored choices come back; typed values outside the items are taken as the nearest item.
  Menu(L"JobList", IDM_OFFSET);
  frmOffSet& again = *w.OffSetDialog();
  EXPECT_EQ(1, again.cmbMaisuu.ListIndex());
  EXPECT_EQ(4, again.cmbOffSet.ListIndex());
  SetWindowTextW(again.cmbMaisuu.Handle(), L"8");
  SetWindowTextW(again.cmbOffSet.Handle(), L"0");
  EXPECT_EQ(6, again.Copies());
  EXPECT_EQ(1, again.ArcMinutes());
  // Button 1 closes the dialog like button 0 does; no result is expected from it here.
  again.btnOkCancel[1].Click();
  EXPECT_FALSE(again.Loaded());
}

TEST_F(PlanPopup, RenamingChangesTheNameLineOnly) {
  frmKAVaps& w = *window;
  // The note "not M101" contains the old name, so a rename by search and replace would spoil it
  // and fail the test.
  const std::wstring entry = L"M1\r\n赤経 05h34m31.9s 赤緯 +22\xFF9F" L"00'52\" (J2000)\r\nnot M101\r\n//Camera//\r\nL\r\n";
  Take({Target(L"A"), entry});
  Menu(L"JobList", IDM_RENAME);
  frmReName& dialog = *w.ReNameDialog();
  EXPECT_EQ(L"M1", dialog.txtObjectName.Text());
  dialog.txtObjectName.SetText(L"M1 crab");
  dialog.btnOK[0].Click();
  EXPECT_FALSE(dialog.Loaded());
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"M1 crab"}), Items(w.JobList));
  // Dropping two characters removes "M1"; everything after it must be unchanged.
  EXPECT_EQ(L"M1 crab" + entry.substr(2), w.AllList.List(1));
  // The detail text stops before the first "//", so the camera section is not in it.
  EXPECT_EQ(L"M1 crab\r\n赤経 05h34m31.9s 赤緯 +22\xFF9F" L"00'52\" (J2000)\r\nnot M101\r\n", w.txtDetail.Text());
  ExpectAligned();
}

}  // namespace
}  // namespace kav::plan::testing
