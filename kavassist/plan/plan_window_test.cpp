// The plan on the main window: showing lines never rewrites them, the user's panel edits do;
// deleting, appending and moving rows keep the three lists aligned; the digit editor clamps.
#include "kavassist/plan/plan_test_support.h"

#include "kavassist/plan/mouse_wheel.h"

namespace kav::plan::testing {
namespace {

std::wstring Target(const std::wstring& name, const std::wstring& conditions = L"") {
  return name + L"\r\n赤経 01h00m00.0s 赤緯 +10\xFF9F" L"00'00\" (J2000)\r\n" +
         (conditions.empty() ? L"" : L"//Camera//\r\n" + conditions);
}

class PlanModel : public PlanWindowTest {
 protected:
  void Filters(int rows) {
    window->FillByCode([&] {
      for (int i = 0; i < rows; ++i) window->FilterList.AddItem(L"F" + std::to_wstring(i));
      for (forms::ComboBox* c : {&window->cmbBinning, &window->cmbDarkframe, &window->cmbFlatfield}) {
        c->AddItem(L"a");
        c->AddItem(L"b");
      }
    });
  }
};

TEST_F(PlanModel, ShowingALineNeverRewritesItButTheUsersEditDoes) {
  frmKAVaps& w = *window;
  Filters(5);
  const std::wstring line = L"FL=07,BN=1,DF=0,FF=1,EX=00:05:00,IT=01/000,IN=1000";
  Take({Target(L"T", line + L"\r\n")});
  w.ListChanged = false;
  w.JobList.SetListIndex(-1);
  w.JobList.SetListIndex(0);  // shown again, as a click does
  EXPECT_EQ(-1, w.FilterList.ListIndex());
  EXPECT_EQ(1, w.cmbBinning.ListIndex());
  EXPECT_TRUE(w.ExpInt.Value(0));
  EXPECT_EQ(line, w.AutoCCDlist.List(0));
  EXPECT_EQ(Target(L"T", line + L"\r\n"), w.AllList.List(0));
  EXPECT_FALSE(w.ListChanged);
  w.BackLight(true);  // picks the first filter without writing it back
  EXPECT_EQ(0, w.FilterList.ListIndex());
  EXPECT_EQ(line, w.AutoCCDlist.List(0));

  // An ignored text leaves the panel unlocked: the user's edits are written back.
  Take({L"nothing to take"});
  EXPECT_FALSE(w.PanelLock);
  w.PickDigit(3, 500);
  w.StepDigit(3, 500, 1);
  EXPECT_EQ(L"FL=00,BN=1,DF=0,FF=1,EX=00:05:00,IT=02/000,IN=1000", w.AutoCCDlist.List(0));
  EXPECT_EQ(Target(L"T", w.AutoCCDlist.List(0) + L"\r\n"), w.AllList.List(0));
  EXPECT_TRUE(w.ListChanged);

  // While the panel is locked the label changes, the line does not.
  w.PanelLock = true;
  w.StepDigit(3, 500, 1);
  EXPECT_EQ(L"03", w.lblTime[3].Caption());
  EXPECT_NE(std::wstring::npos, w.AutoCCDlist.List(0).find(L"IT=02/"));
}

TEST_F(PlanModel, ATargetWithoutConditionsGetsItsFirstLineFromAPanelChange) {
  frmKAVaps& w = *window;
  Filters(3);
  Take({Target(L"A"), Target(L"B")});
  w.JobList.SetListIndex(0);
  EXPECT_EQ(L"00", w.lblTime[1].Caption());
  EXPECT_EQ(L"01", w.lblTime[3].Caption());
  EXPECT_EQ(L"000", w.lblTime[4].Caption());
  EXPECT_EQ(0, w.AutoCCDlist.ListCount());
  w.cmbBinning.SetListIndex(1);  // as the user's choice
  ASSERT_EQ(1, w.AutoCCDlist.ListCount());
  EXPECT_EQ(Target(L"A", w.AutoCCDlist.List(0) + L"\r\n"), w.AllList.List(0));

  // No current target: a panel change changes nothing.
  boxes.answers.push_back(IDYES);
  w.mnuFunction1(2);
  EXPECT_EQ(0, w.JobList.ListCount());
  w.cmbBinning.SetListIndex(0);
  EXPECT_EQ(0, w.AutoCCDlist.ListCount());
  EXPECT_EQ(0, w.AllList.ListCount());
}

TEST_F(PlanModel, DeletingTargetsKeepsTheListsAlignedAndTheNextRowCurrent) {
  frmKAVaps& w = *window;
  Take({Target(L"T0"), Target(L"T1"), Target(L"T2"), Target(L"T3"), Target(L"T4"), Target(L"T5")});
  for (int i = 0; i < 6; ++i) w.JobList.SetSelected(i, i == 2 || i == 4);
  w.JobList.SetListIndex(4);
  w.mnuFunction1(1);
  EXPECT_EQ((std::vector<std::wstring>{L"T0", L"T1", L"T3", L"T5"}), Items(w.JobList));
  ExpectAligned();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(0u, w.AllList.List(i).find(w.JobList.List(i) + L"\r\n")) << i;
  EXPECT_EQ(3, w.JobList.ListIndex());
  EXPECT_EQ(L"T5", w.lblTargetName.Caption());
  EXPECT_EQ(L" 4/ 4", w.lblCounter.Caption());
  EXPECT_FALSE(w.btnUpDown[1].Enabled());
  EXPECT_TRUE(w.btnUpDown[0].Enabled());

  // The last two go: the new last row is current.
  for (int i = 0; i < 4; ++i) w.JobList.SetSelected(i, i >= 2);
  w.mnuFunction1(1);
  EXPECT_EQ(1, w.JobList.ListIndex());
  EXPECT_EQ(L"T1", w.lblTargetName.Caption());
  // Moving the current target up swaps all three lists.
  w.btnUpDown[0].Click();
  EXPECT_EQ((std::vector<std::wstring>{L"T1", L"T0"}), Items(w.JobList));
  EXPECT_EQ(0u, w.AllList.List(0).find(L"T1\r\n"));
  EXPECT_EQ(0, w.JobList.ListIndex());
}

TEST_F(PlanModel, ConditionLinesAppendDeleteAndMove) {
  frmKAVaps& w = *window;
  Take({Target(L"A")});
  w.lblTime[3].SetCaption(L"05");  // the first panel change makes the first line
  w.mnuFunction1(3);               // a copy of it, made current
  w.lblTime[3].SetCaption(L"07");  // rewrites the copy
  ASSERT_EQ(2, w.AutoCCDlist.ListCount());
  const std::wstring first = w.AutoCCDlist.List(0), second = w.AutoCCDlist.List(1);
  EXPECT_NE(std::wstring::npos, first.find(L"IT=05/"));
  EXPECT_NE(std::wstring::npos, second.find(L"IT=07/"));
  EXPECT_EQ(Target(L"A", first + L"\r\n" + second + L"\r\n"), w.AllList.List(0));

  w.AutoCCDlist.SetListIndex(0);
  w.btnUpDown2[1].Click();
  EXPECT_EQ(Target(L"A", second + L"\r\n" + first + L"\r\n"), w.AllList.List(0));
  EXPECT_EQ(1, w.AutoCCDlist.ListIndex());

  for (int i = 0; i < 2; ++i) w.AutoCCDlist.SetSelected(i, true);
  w.mnuFunction1(5);
  EXPECT_EQ(0, w.AutoCCDlist.ListCount());
  EXPECT_EQ(Target(L"A") + L"//Camera//\r\n", w.AllList.List(0));
}

TEST_F(PlanModel, DigitEditorStepsAndClamps) {
  frmKAVaps& w = *window;
  struct Step {
    int label, x, button;  // button 0: a wheel turn away from the user, -1 towards
    const wchar_t* text;
  } steps[] = {
      {1, 0, 1, L"10"}, {1, 0, 1, L"20"}, {1, 0, 1, L"30"}, {1, 0, 0, L"40"}, {1, 0, -1, L"30"},
      {1, 0, 1, L"40"}, {1, 0, 1, L"50"}, {1, 0, 1, L"59"}, {1, 500, 1, L"59"}, {1, 500, 2, L"58"},
      {3, 500, 2, L"01"}, {3, 0, 1, L"11"},
      {4, 0, 1, L"100"}, {4, 400, 2, L"090"}, {4, 700, 2, L"089"},
      {5, 0, 1, L"10"}, {5, 0, 1, L"20"}, {5, 0, 1, L"23"}, {6, 0, 2, L"00"},
  };
  for (const Step& s : steps) {
    if (s.button > 0) {
      w.StepDigit(s.label, s.x, s.button);
    } else {
      w.PickDigit(s.label, s.x);
      w.StepByWheel(s.button == 0 ? 120 : -120);
    }
    EXPECT_EQ(s.text, w.lblTime[s.label].Caption()) << s.label << "/" << s.x << "/" << s.button;
  }
  w.lblTime[4].SetCaption(L"950");
  w.StepDigit(4, 0, 1);
  EXPECT_EQ(L"999", w.lblTime[4].Caption());

  // A start digit discards only its own step's countdown.
  w.PreProc1Countdown = 5;
  w.PreProc2Countdown = 7;
  w.StepDigit(7, 500, 1);
  EXPECT_EQ(5, w.PreProc1Countdown);
  EXPECT_EQ(0, w.PreProc2Countdown);

  // The wheel hook: installed while the number box has the focus, removed when it loses it.
  EXPECT_TRUE(Wheel().WheelHookEnabled);
  UnhookMouseWheel();
  HookMouseWheel();
  EXPECT_NE(nullptr, Wheel().PrevWindowProc);
  HookMouseWheel();  // twice: still one saved procedure to go back to
  UnhookMouseWheel();
  EXPECT_EQ(nullptr, Wheel().PrevWindowProc);
  UnhookMouseWheel();  // none installed: nothing
}

TEST_F(PlanModel, StartBoxesGreyTheirDigits) {
  frmKAVaps& w = *window;
  w.StepWord = L"PreProc1";
  w.chkExp.SetValue(1);
  EXPECT_EQ(RGB(64, 64, 64), w.picExp.BackColor());
  EXPECT_EQ(L"", w.StepWord);
  w.chkExp.SetValue(0);
  EXPECT_EQ(w.JobList.BackColor(), w.picExp.BackColor());
}

}  // namespace
}  // namespace kav::plan::testing
