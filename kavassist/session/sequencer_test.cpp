// The sequencer over recording ports and a clock that moves only when told: a whole night walked
// step by step, then the edge cases that sit beside that path.
#include <gtest/gtest.h>

#include "kavassist/plan/resource.h"
#include "kavassist/session/night_test_support.h"
#include "kavassist/settings_log/frm_utility.h"
#include "kavassist/settings_log/ini_access.h"

namespace kav::session::testing {
namespace {

enum class Act { kPress, kAdvance, kNotice, kAnswer, kImage };

struct Move {
  Act act;
  std::wstring text;  // the notice ("now" stands for the clock's time), the answer, the image name
  int number;         // the button, the seconds, the channel
  const wchar_t* step;     // the step word afterwards
  std::wstring sent;       // what went to the controller meanwhile
  std::vector<std::wstring> started;  // step words of the macros started meanwhile
};

std::wstring Digits14(double date) {
  int y, mo, d, h, mi, s;
  forms::FromOleDate(date, &y, &mo, &d, &h, &mi, &s);
  wchar_t text[16];
  swprintf(text, 16, L"%04d%02d%02d%02d%02d%02d", y, mo, d, h, mi, s);
  return text;
}

class Sequence : public NightTest {
 protected:
  void Play(const std::vector<Move>& moves) {
    int n = 0;
    for (const Move& m : moves) {
      ++n;
      switch (m.act) {
        case Act::kPress: Press(m.number); break;
        case Act::kAdvance: time.AdvanceSeconds(m.number); break;
        case Act::kNotice: {
          std::wstring text = m.text;
          if (const size_t at = text.find(L"now"); at != std::wstring::npos) text.replace(at, 3, Digits14(time.Now()));
          Notice(text);
          break;
        }
        case Act::kAnswer: Answer(m.number, m.text); break;
        case Act::kImage:
          MakeImage(m.text);
          time.AdvanceSeconds(1);
          break;
      }
      EXPECT_EQ(m.step, seq().StepWord) << "move " << n;
      EXPECT_EQ(m.sent, Sent()) << "move " << n;
      std::wstring macros;
      for (const std::wstring& s : m.started) macros += (macros.empty() ? L"" : L" | ") + Macro(s);
      EXPECT_EQ(macros, Started()) << "move " << n;
    }
  }
};

const std::wstring kM42Slew = L"2:57,on | 2:57,on | 2:150,0,0,05:35:17-05:23:28,M42";
const std::wstring kM31Slew = L"2:57,on | 2:57,on | 2:150,0,0,00:42:44+41:16:09,M31";

// Clock mode from 20:00: preparation 1 at 20:30, preparation 2 at 20:40, imaging at 21:00; two
// targets, the first with two condition lines (two rows with interrupt 3, then one with an
// interval of 5 s), the second with one row.
TEST_F(Sequence, AWholeNightInClockMode) {
  LoadPlan(L"night.txt");
  ASSERT_EQ(2, window->JobList.ListCount());
  Digits(20, 30, 20, 40, 21, 0);
  window->optTimerSelect.Select(0);
  Play({
      {Act::kPress, L"", kAuto, L"PreProc1", L"", {}},
      {Act::kAdvance, L"", 29 * 60, L"PreProc1", L"", {}},
      {Act::kAdvance, L"", 61, L"PreProc1", L"", {L"PreProc1"}},
      {Act::kNotice, L"PreProc1@", 0, L"PreProc2", L"", {}},
      {Act::kAdvance, L"", 10 * 60, L"PreProc2", L"", {L"PreProc2"}},
      {Act::kNotice, L"PreProc2@", 0, L"Slew", L"", {}},
      {Act::kAdvance, L"", 20 * 60, L"Slew", kM42Slew, {}},
      {Act::kAnswer, L"OK", 2, L"Exp", L"", {L"Exposure "}},
      {Act::kNotice, L"ExpStart now@", 0, L"", L"91:", {}},
      {Act::kAdvance, L"", 20, L"", L"", {}},
      {Act::kNotice, L"Exposure@", 0, L"Int3", L"", {}},
      {Act::kImage, L"m42_1.fit", 0, L"Int3", L"", {L"Int3"}},
      // The second row of the line waits its 10 s interval inside the step, then exposes.
      {Act::kNotice, L"Int3@", 0, L"Exp", L"", {L"Exposure "}},
      {Act::kNotice, L"ExpStart now@", 0, L"", L"91:", {}},
      {Act::kNotice, L"Exposure@", 0, L"Int3", L"", {}},
      {Act::kImage, L"m42_2.fit", 0, L"Int3", L"", {L"Int3"}},
      {Act::kNotice, L"Int3@", 0, L"Exp", L"", {L"Exposure "}},
      {Act::kNotice, L"ExpStart now@", 0, L"", L"91:", {}},
      {Act::kNotice, L"Exposure@", 0, L"Int3", L"", {}},
      // No interrupt on the second line: straight on to the next target.
      {Act::kImage, L"m42_3.fit", 0, L"Slew", kM31Slew, {}},
      {Act::kAnswer, L"OK", 2, L"Exp", L"", {L"Exposure "}},
      {Act::kAdvance, L"", 5, L"Exp", L"", {}},
      {Act::kNotice, L"ExpStart now@", 0, L"", L"91:", {}},
      {Act::kNotice, L"Exposure@", 0, L"Int3", L"", {}},
      {Act::kImage, L"m31_1.fit", 0, L"Shutdown", L"2:56 | 2:51,off", {L"Shutdown"}},
      {Act::kNotice, L"Shutdown@", 0, L"", L"", {}},
  });
  EXPECT_EQ(1, jobEnd.asked);
  EXPECT_FALSE(ButtonArray().Value(kAuto));
  EXPECT_TRUE(window->Frame1[13].Enabled());
  ASSERT_EQ(4u, log.written.size());
  EXPECT_NE(std::wstring::npos, log.written[0].find(L",m42_1.fit,M42,"));
  EXPECT_NE(std::wstring::npos, log.written[3].find(L",m31_1.fit,M31,"));
  EXPECT_EQ(L"m31_1.fit", seq().LastImageName);
}

// Rows with all four interrupts: each step runs its macro; after the fourth the target's next
// row follows (not the next target).
TEST_F(Sequence, EveryInterruptRunsAndTheNextRowFollowsTheFourth) {
  LoadPlan(L"night.txt");
  window->AutoCCDlist.SetList(0, L"FL=00,BN=0,DF=0,FF=0,EX=00:00:05,IT=02/000,IN=1111");
  window->chkExp.SetValue(1);
  seq().StepWord = L"Int1";
  seq().ExpRowIndex = -1;
  ButtonArray().SetValue(kAuto, true);
  seq().MainSeq();
  EXPECT_EQ(Macro(L"Int1"), Started());
  Play({
      {Act::kNotice, L"Int1@", 0, L"Int2", L"", {L"Int2"}},
      {Act::kNotice, L"Int2@", 0, L"Exp", L"", {L"Exposure "}},
      {Act::kNotice, L"ExpStart now@", 0, L"", L"91:", {}},
      {Act::kNotice, L"Exposure@", 0, L"Int3", L"", {}},
      {Act::kImage, L"a.fit", 0, L"Int3", L"", {L"Int3"}},
      {Act::kNotice, L"Int3@", 0, L"Int4", L"", {L"Int4"}},
      {Act::kNotice, L"Int4@", 0, L"Int1", L"", {L"Int1"}},
  });
  EXPECT_EQ(1, seq().ExpRowIndex);
}

// Countdown mode with 00:00 everywhere: every box is ticked and the steps run at once; a refused
// slew goes on with the next target, and after the last one to the closing step.
TEST_F(Sequence, RefusedSlewsLeadToTheNextTargetAndTheClosingStep) {
  LoadPlan(L"night.txt");
  Digits(0, 0, 0, 0, 0, 0);
  window->optTimerSelect.Select(1);
  Play({
      {Act::kPress, L"", kAuto, L"", L"", {L"PreProc1"}},
      {Act::kNotice, L"PreProc1@", 0, L"", L"", {L"PreProc2"}},
      {Act::kNotice, L"PreProc2@", 0, L"", kM42Slew, {}},
      {Act::kAnswer, L"ok", 2, L"", L"", {}},
      {Act::kAnswer, L"NG", 2, L"Slew", kM31Slew, {}},
      {Act::kAnswer, L"NG", 2, L"Shutdown", L"2:56 | 2:51,off", {L"Shutdown"}},
  });
  EXPECT_EQ((std::vector<std::wstring>{L"導入不可", L"導入不可"}),
            std::vector<std::wstring>({window->StatusList.List(window->StatusList.ListCount() - 2),
                                       window->StatusList.List(window->StatusList.ListCount() - 1)}));
}

// The closing question answered "いいえ": idle, automatic mode off, the manual frame still off.
TEST_F(Sequence, TheClosingQuestionDeclinedLeavesTheNightOpen) {
  LoadPlan(L"night.txt");
  jobEnd.answer = false;
  window->JobList.SetListIndex(1);
  window->chkPreProc1.SetValue(1);
  window->chkPreProc2.SetValue(1);
  window->chkExp.SetValue(1);
  seq().StepWord = L"Shutdown";
  ButtonArray().SetValue(kAuto, true);
  seq().MainSeq();
  EXPECT_EQ(L"", seq().StepWord);
  EXPECT_EQ(L"撮影継続が可能です", window->lblMessage.Caption());
  EXPECT_FALSE(ButtonArray().Value(kAuto));
  EXPECT_EQ(L"", Sent());
  EXPECT_EQ(L"", Started());
}

TEST_F(Sequence, OmitBoxesAndTheLastRowChooseWhereTheNightStarts) {
  LoadPlan(L"night.txt");
  Digits(23, 0, 23, 30, 23, 50);
  window->optTimerSelect.Select(0);
  struct Case {
    bool omit1, omit2;
    const wchar_t* first;
  } cases[] = {{false, false, L"PreProc1"}, {true, false, L"PreProc2"}, {true, true, L"Slew"}};
  for (const Case& c : cases) {
    seq().StepWord.clear();
    window->chkPreProc1.SetValue(c.omit1);
    window->chkPreProc2.SetValue(c.omit2);
    Press(kAuto);
    EXPECT_EQ(c.first, seq().StepWord);
    Press(kAuto);  // off again
  }
  // The last of several targets selected: "いいえ" keeps it, "はい" goes back to the first.
  for (int answer : {IDNO, IDYES}) {
    window->JobList.SetListIndex(1);
    boxes.answers.push_back(answer);
    boxes.shown.clear();
    Press(kAuto);
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ(L"撮影開始行|撮影開始が最終行になっています。先頭から開始しますか?", boxes.shown[0]);
    EXPECT_EQ(answer == IDYES ? 0 : 1, window->JobList.ListIndex());
    Press(kAuto);
  }
}

// Clock times earlier than now wait for the next day; preparation 2 earlier in the day than
// preparation 1 waits for the day after preparation 1.
TEST_F(Sequence, ClockTimesPassedMoveToTheNextDay) {
  LoadPlan(L"night.txt");
  Digits(21, 0, 20, 30, 19, 30);
  window->optTimerSelect.Select(0);
  Press(kAuto);
  const double today = 45672.0;
  EXPECT_DOUBLE_EQ(today + 21.0 / 24, seq().PreProc1StartTime);
  EXPECT_DOUBLE_EQ(today + 1 + 20.5 / 24, seq().PreProc2StartTime);
  EXPECT_DOUBLE_EQ(today + 1 + 19.5 / 24, seq().ImagingStartTime);
  EXPECT_TRUE(seq().PreProc1Wait);
  EXPECT_EQ(L"準備１を\x3000" L"2025/01/15 21:00:00まで待機中", window->lblMessage.Caption());
}

// A countdown stopped by automatic mode off goes on from where it stood.
TEST_F(Sequence, ACountdownResumesAfterAutomaticModeOffAndOn) {
  LoadPlan(L"night.txt");
  Digits(0, 1, 0, 0, 0, 0);
  window->optTimerSelect.Select(1);
  Press(kAuto);
  time.AdvanceSeconds(20);
  EXPECT_EQ(40, seq().PreProc1Countdown);
  Press(kAuto);
  time.AdvanceSeconds(100);
  EXPECT_EQ(40, seq().PreProc1Countdown);
  Press(kAuto);
  time.AdvanceSeconds(39);
  EXPECT_EQ(L"", Started());
  time.AdvanceSeconds(1);
  EXPECT_EQ(Macro(L"PreProc1"), Started());
}

// A row of 0 seconds: the interval runs, then the session stops; on again it resumes at "Int3".
// Rows with flags "0000" pass the interrupt steps without macros.
TEST_F(Sequence, AZeroSecondRowStopsAfterItsIntervalAndResumesAtInt3) {
  LoadPlan(L"night.txt");
  window->AutoCCDlist.SetList(0, L"FL=00,BN=0,DF=0,FF=0,EX=00:00:00,IT=01/005,IN=0000");
  window->chkExp.SetValue(1);
  seq().StepWord = L"Int1";
  seq().ExpRowIndex = -1;
  ButtonArray().SetValue(kAuto, true);
  const double before = time.Now();
  seq().MainSeq();
  EXPECT_NEAR(5.0, (time.Now() - before) * 86400, 0.5);
  EXPECT_EQ(L"Int3", seq().StepWord);
  EXPECT_FALSE(ButtonArray().Value(kAuto));
  EXPECT_TRUE(ButtonArray().Value(kStop));
  EXPECT_EQ(L"** 動作停止中 **", window->lblMessage2.Caption());
  EXPECT_EQ(L"", Started());
  Press(kAuto);  // the press turns the stop button off too
  EXPECT_EQ(L"Exp", seq().StepWord);  // Int3, Int4, Int1 and Int2 without macros
  EXPECT_EQ(Macro(L"Exposure "), Started());
}

// A stop during an interval neither hangs nor exposes; on again, the row's exposure follows.
TEST_F(Sequence, AStopDuringAnIntervalKeepsTheExposureStep) {
  LoadPlan(L"night.txt");
  window->chkExp.SetValue(1);
  BuildRows();
  seq().StepWord = L"Int1";
  seq().ExpRowIndex = 0;  // the next is the second row: a 10 s interval
  ButtonArray().SetValue(kAuto, true);
  forms::Timer stopper;
  stopper.SetInterval(3000);
  stopper.onTimer = [&] {
    stopper.SetEnabled(false);
    Press(kStop);
  };
  stopper.SetEnabled(true);
  seq().MainSeq();
  EXPECT_EQ(L"Exp", seq().StepWord);
  EXPECT_EQ(L"", Started());
  EXPECT_FALSE(seq().InterValTimer.Enabled());
  Press(kAuto);
  EXPECT_EQ(Macro(L"Exposure "), Started());
}

// "56" on the stop button during a slew (twice: automatic mode off and the stop itself), on the
// hold button during a slew, and never with another step word.
TEST_F(Sequence, StopAndHoldAbortASlew) {
  LoadPlan(L"night.txt");
  seq().StepWord = L"Slew";
  ButtonArray().SetValue(kAuto, true);
  Press(kStop);
  EXPECT_EQ(L"2:56 | 2:56", Sent());
  EXPECT_TRUE(seq().StopFlag);
  Press(kStop);
  EXPECT_FALSE(seq().StopFlag);
  Press(kHold);
  EXPECT_EQ(L"2:56", Sent());
  EXPECT_TRUE(seq().HoldFlag);
  seq().StepWord = L"Int2";
  Press(kStop);
  EXPECT_EQ(L"", Sent());
}

// A manual interrupt button runs its macro whatever the row's flag, and the session stops at the
// following step.
TEST_F(Sequence, AManualStepRunsOnceAndStopsAtTheNextStep) {
  LoadPlan(L"night.txt");
  Press(kInt1 + 1);
  EXPECT_EQ(Macro(L"Int2"), Started());
  Notice(L"Int2@");
  EXPECT_EQ(L"Exp", seq().StepWord);
  EXPECT_EQ(L"", Started());
  // The same notice again is a new notice.
  seq().StepWord = L"Int2";
  Notice(L"Int2@");
  EXPECT_EQ(L"Exp", seq().StepWord);
}

// The sync check: the file must be the last image, the position must have arrived since the
// exposure start and lie within 36000 in both coordinates; what passes goes to channel 92.
TEST_F(Sequence, SyncNoticesAreCheckedBeforeTheyReachTheController) {
  LoadPlan(L"night.txt");
  struct Case {
    const wchar_t* telescope;  // channel 91 answer; null: none since the exposure start
    const wchar_t* last;       // LastImageName
    const wchar_t* notice;
    const wchar_t* sent;
    const wchar_t* note;  // null: none
  } cases[] = {
      {L"19800,-1800", L"a.fit", L"Sync 55800,-37800,a.fit@", L"92:55800,-37800,a.fit", L"同期処理に成功"},
      {L"19800,-1800", L"a.fit", L"Sync 55801,-1800,a.fit@", L"", L"同期処理に失敗"},
      {L"19800,-1800", L"a.fit", L"Sync 19800,-1800,b.fit@", L"", L"同期処理に失敗"},
      {L"19800,-1800", L"", L"Sync 19800,-1800,a.fit@", L"", nullptr},
      {nullptr, L"a.fit", L"Sync 0,0,a.fit@", L"", L"同期処理に失敗"},
      {L"0,0", L"a.fit", L"Sync 86400,0,a.fit@", L"", L"同期処理に失敗"},
      {L"0,324000", L"a.fit", L"Sync 0,324001,a.fit@", L"", L"同期処理に失敗"},
  };
  for (const Case& c : cases) {
    seq().TelescopeCoordText.clear();
    if (c.telescope) Answer(91, c.telescope);
    seq().LastImageName = c.last;
    seq().StepWord = L"Int3";
    log.notes.clear();
    Sent();
    Notice(c.notice);
    EXPECT_EQ(c.sent, Sent()) << c.notice;
    EXPECT_EQ(c.note ? std::vector<std::wstring>{c.note} : std::vector<std::wstring>{}, log.notes) << c.notice;
    EXPECT_EQ(L"SyncEnd", seq().StepWord) << c.notice;  // the notice took the step word's place
    EXPECT_FALSE(seq().HoldFlag);
  }
}

// Notices without a valid time or with too few fields are ignored with a status line.
TEST_F(Sequence, MalformedNoticesAreIgnored) {
  LoadPlan(L"night.txt");
  seq().StepWord = L"Int3";
  const int lines = window->StatusList.ListCount();
  for (const wchar_t* notice : {L"ExpStart 2025011521@", L"ExpStart 20251315210000@", L"Sync 1,2@", L"Hello@", L"@"}) {
    Notice(notice);
    EXPECT_EQ(L"Int3", seq().StepWord) << notice;
  }
  EXPECT_EQ(lines + 3, window->StatusList.ListCount());
  EXPECT_EQ(L"", Sent());
}

// The polling time-out stops polling and writes the pending line before it reports.
TEST_F(Sequence, ThePollingTimeOutHaltsTheNightBeforeItsBox) {
  LoadPlan(L"night.txt");
  window->chkExp.SetValue(1);
  seq().StepWord = L"Exp";
  ButtonArray().SetValue(kAuto, true);
  seq().ExpRowIndex = 0;
  seq().MainSeq();
  Notice(L"ExpStart " + Digits14(time.Now()) + L"@");
  EXPECT_TRUE(seq().ImageWait);
  time.AdvanceSeconds(2 * 20 + 20 + 5);
  EXPECT_FALSE(seq().ImageWait);
  EXPECT_FALSE(seq().ImagePollingTimer.Enabled());
  EXPECT_FALSE(ButtonArray().Value(kAuto));
  ASSERT_EQ(1u, log.written.size());
  EXPECT_NE(std::wstring::npos, log.written[0].find(L",--------,"));
  EXPECT_EQ(1, static_cast<int>(std::count_if(boxes.shown.begin(), boxes.shown.end(), [](const std::wstring& s) {
              return s.rfind(L"ポーリングタイムアウト|", 0) == 0;
            })));
}

// The hidden real-time log command turns the image polling on and shows the viewer.
TEST_F(Sequence, TheRealTimeLogCommandPollsAndShowsTheViewer) {
  ASSERT_FALSE(seq().ImagePollingTimer.Enabled());
  log.shown = false;
  window->OnMenu(IDM_REAL_LOG);
  EXPECT_TRUE(seq().ImagePollingTimer.Enabled());
  EXPECT_TRUE(log.shown);
}

// The controller buttons' texts; "KAV終了" and the closing routine send nothing while
// "移動させない" is ticked; a status string sets the status label and leaves the night alone.
TEST_F(Sequence, ControllerButtonsAndStatus) {
  ControllerPanel& panel = window->Night->panel;
  settings::frmUtility& store = settings::Utility();
  struct Case {
    int index, focus;
    const wchar_t* sent;
  } cases[] = {{0, -1, L"2:51,on"}, {3, -1, L"2:52,oFF"}, {7, -1, L"2:57,oFF"}, {8, 2, L"2:61, 2"},
               {8, 0, L"2:61, 0"},  {8, -1, L"2:61,-1"}, {13, -1, L"91:"}};
  for (const Case& c : cases) {
    store.cmbFocus.SetListIndex(c.focus);
    panel.Command1Click(c.index);
    EXPECT_EQ(c.sent, Sent()) << c.index;
  }
  store.chkHeiten.SetValue(1);
  panel.Command1Click(1);
  seq().Heiten();
  EXPECT_EQ(L"", Sent());
  store.chkHeiten.SetValue(0);
  seq().Heiten();
  EXPECT_EQ(L"2:51,off", Sent());
  seq().StepWord = L"Int2";
  ButtonArray().SetValue(kAuto, true);
  Answer(99, L"1001000010");
  EXPECT_EQ(L"1001000010", window->Night->controls.lblKAVstatus.Caption());
  EXPECT_EQ(L"Int2", seq().StepWord);
  EXPECT_TRUE(ButtonArray().Value(kAuto));
  EXPECT_EQ(L"2:51,off", Sent());  // rain: the closing routine runs, the night's state stays
}

// The sky atlas's viewer shows the target at the moment its setting names: 1 at the slew, 2 when
// the exposure's image is found, 0 never.
TEST_F(Sequence, TheAtlasViewerStartsAtTheMomentItsSettingNames) {
  LoadPlan(L"night.txt");
  const std::wstring atlas = folder.wstring() + L"\\Skelpeek.exe 05:35:17-05:23:28";
  struct Case {
    const wchar_t* setting;
    std::wstring atSlew, atImage;
  } cases[] = {{L"0", L"", L""}, {L"1", atlas, L""}, {L"2", L"", atlas}};
  int image = 0;
  for (const Case& c : cases) {
    settings::PutIniValue(settings::Settings().IniFilePath, L"Aladin", L"Aladin", c.setting);
    window->Night->panel.GotoFormat();
    EXPECT_EQ(c.atSlew, Started()) << c.setting;
    Notice(L"ExpStart " + Digits14(time.Now()) + L"@");
    MakeImage(L"atlas_" + std::to_wstring(++image) + L".fit");
    time.AdvanceSeconds(2);
    EXPECT_FALSE(seq().ImageWait) << c.setting;
    EXPECT_EQ(c.atImage, Started()) << c.setting;
  }
}

TEST_F(Sequence, ASequenceButtonWithAnEmptyPlanRefuses) {
  Press(kAuto);
  EXPECT_FALSE(ButtonArray().Value(kAuto));
  ASSERT_EQ(1u, boxes.shown.size());
  EXPECT_NE(std::wstring::npos, boxes.shown[0].find(L"シナリオファイルが読み込まれてい為、実行できません"));
  EXPECT_EQ(L"", seq().StepWord);
}

}  // namespace
}  // namespace kav::session::testing
