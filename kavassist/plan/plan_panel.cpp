// The plan panel's digits: picking a digit place with the mouse, stepping it by click or wheel
// through the hidden number box Text1, clamping, and what a changed digit causes; the start
// boxes "省略" and "即実行".
#include <windows.h>

#include <algorithm>

#include "kavassist/plan/frm_kavaps.h"
#include "kavassist/plan/mouse_wheel.h"
#include "kavassist/plan/panel_digits.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::plan {
namespace {

using settings::IntegerOf;
using settings::LeadingNumber;

// Rounds the number at the start of the text and holds it to the 16-bit range, so "99999" comes
// out as 32767. A caller that adds a step afterwards can pass that range again, which is why
// ClampText1 runs the text through here once more.
long SmallValue(const std::wstring& text) {
  return std::clamp<long>(settings::RoundEven(LeadingNumber(text)), INT16_MIN, INT16_MAX);
}

}  // namespace

// Label5[1] keeps the step and Label5[0] the picked digit for the click, wheel and clamp code.
// Both must be written before Text1: its change handler ClampText1 stores the value into the digit
// that Label5[0] names, so with the old index still there the new digit's value would land in the
// previous label.
void frmKAVaps::PickDigit(int index, int xTwips) {
  Label5[1].SetCaption(std::to_wstring(DigitStep(index, xTwips)));
  Label5[0].SetCaption(std::to_wstring(index));
  Text1.SetText(lblTime[index].Caption());
  // Focus is what turns the wheel on, through Text1.onGotFocus. The test keeps mouse moves over a
  // digit from setting the focus again and again.
  if (GetFocus() != Text1.Handle()) SetFocus(Text1.Handle());
}

// Button 1 adds the step and button 2 subtracts it; another button leaves the value alone. The sum
// may be out of range here, as setting Text1 hands it to ClampText1.
void frmKAVaps::StepDigit(int index, int xTwips, int button) {
  // A press comes where the mouse last moved: the digit and place under it are the picked ones.
  PickDigit(index, xTwips);
  const long step = IntegerOf(Label5[1].Caption());
  long v = SmallValue(Text1.Text());
  if (button == 1) v += step;
  if (button == 2) v -= step;
  Text1.SetText(std::to_wstring(v));
}

// Uses the step and digit left by the last PickDigit, wherever the mouse is now. A delta of zero
// or less steps down.
void frmKAVaps::StepByWheel(int delta) {
  const long step = IntegerOf(Label5[1].Caption());
  const long v = SmallValue(Text1.Text());
  Text1.SetText(std::to_wstring(delta > 0 ? v + step : v - step));
}

// The one place where a value gets from Text1 into a digit label, be it typed, clicked or wheeled.
// Negative values become 0 before the digit's own limits apply.
void frmKAVaps::ClampText1() {
  const long d = IntegerOf(Label5[0].Caption());
  long v = std::max<long>(SmallValue(Text1.Text()), 0);
  // Guards the lblTime index: with no valid digit picked, just the text itself is put in order.
  if (d >= 0 && d < kDigitLabels) {
    v = ClampDigit(static_cast<int>(d), v);
    // A caption that changes here goes on to DigitChanged through the label's onChange.
    lblTime[d].SetCaption(DigitText(static_cast<int>(d), static_cast<int>(v)));
  }
  Text1.SetText(settings::NumberForm(v));  // differs once, then settles
}

// Digits 0 to 4 count as an edit of the plan, 5 and 6 reset the first pre-process countdown, 7 and
// 8 the second, and the rest the start countdown.
void frmKAVaps::DigitChanged(int index) {
  if (index <= 4) {
    PanelEdited();
  } else if (index <= 6) {
    PreProc1Countdown = 0;
  } else if (index <= 8) {
    PreProc2Countdown = 0;
  } else {
    StartCountdown = 0;
  }
}

// The box number indexes both arrays, so it must be 0 to 2 and follow the order of the boxes array
// in WirePlanHandlers; otherwise a state is saved under another box's key.
void frmKAVaps::StartBoxMouseUp(int box) {
  forms::CheckBox* boxes[] = {&chkPreProc1, &chkPreProc2, &chkExp};
  const wchar_t* keys[] = {L"chkPreProc1", L"chkPreProc2", L"chkExp"};
  settings::PutIniValue(settings::Settings().IniFilePath, L"PUBLIC", keys[box],
                        settings::FlagForm(boxes[box]->Value()));
}

// The handlers hold this pointer, so the window object must stay at its address once they are set.
void frmKAVaps::WirePlanHandlers() {
  JobList.onClick = [this] { ShowTarget(); };
  AutoCCDlist.onClick = [this] { ShowConditionLine(); };
  FilterList.onClick = cmbBinning.onClick = cmbDarkframe.onClick = cmbFlatfield.onClick = [this] { PanelEdited(); };
  ExpInt.onClick = [this](int i) {
    PanelEdited();
    ApplyExpIntLook(i);
  };
  btnFunction.onMouseUp = [this](int i) {
    mnuFunction1(i);
    btnFunction.SetValue(i, false);
  };
  // d is 0 for up and 1 for down: with row 2 current, up aims at row 1 and down at row 3.
  for (int d = 0; d < 2; ++d) {
    btnUpDown[d].onClick = [this, d] {
      const int r = JobList.ListIndex();
      const int other = d == 0 ? r - 1 : r + 1;
      // Stops when no row is current or the move would leave the list, as with up on row 0.
      if (r < 0 || other < 0 || other >= JobList.ListCount()) return;
      UnselectAll(JobList);
      JobList.SetSelected(r, true);
      // The three target lists are matched by row number, so each gets the same move; leaving one
      // out would pair names with other targets' entries.
      ListUpDown(JobList, r, d);
      ListUpDown(RaDecList, r, d);
      ListUpDown(AllList, r, d);
      JobList.SetSelected(r, false);
      MakeCurrent(JobList, other);
    };
    btnUpDown2[d].onClick = [this, d] {
      const int r = AutoCCDlist.ListIndex();
      const int other = d == 0 ? r - 1 : r + 1;
      if (r < 0 || other < 0 || other >= AutoCCDlist.ListCount()) return;
      UnselectAll(AutoCCDlist);
      AutoCCDlist.SetSelected(r, true);
      ListUpDown(AutoCCDlist, r, d);
      AutoCCDlist.SetSelected(r, false);
      MakeCurrent(AutoCCDlist, other);
      // Carries the new line order into the current target's entry in AllList.
      AllListupdate();
    };
  }
  Frame2.onClick = [this] {
    if (JobList.ListCount() == 0) return;
    UnselectAll(JobList);
    MakeCurrent(JobList, 0);
  };
  lblTargetName.onChange = [this] {
    if (lblTargetName.Caption().empty()) lblCounter.SetCaption(L"");
  };
  for (int i = 0; i < kDigitLabels; ++i) {
    lblTime[i].onChange = [this, i] { DigitChanged(i); };
    lblTime[i].onMouseMove = [this, i](const forms::MouseEvent& e) { PickDigit(i, e.x); };
    lblTime[i].onMouseDown = [this, i](const forms::MouseEvent& e) { StepDigit(i, e.x, e.button); };
    lblTime[i].WatchMouse();
  }
  Text1.onChange = [this] { ClampText1(); };
  // The wheel hook lasts only while Text1 has the focus, so the got-focus and lost-focus handlers
  // must stay a pair.
  Text1.onGotFocus = [] { HookMouseWheel(); };
  PassWheelToParent(Text1.Handle());
  Text1.onLostFocus = [] { UnhookMouseWheel(); };
  Wheel().onWheel = [this](int delta) { StepByWheel(delta); };
  optTimerSelect.onClick = [this](int) { ShowStartTimeCaptions(); };
  forms::CheckBox* boxes[] = {&chkPreProc1, &chkPreProc2, &chkExp};
  for (int k = 0; k < 3; ++k) {
    boxes[k]->onClick = [this, k] { StartBoxClick(k); };
    boxes[k]->onMouseUp = [this, k] { StartBoxMouseUp(k); };
  }
  lblClipBoard.onChange = [this] { ParseIntake(); };
  ClipTimer.onTimer = [this] { TakeClipboardText(); };
  btnStartStop.onClick = [this] { flgStartStop(!SingleReserveOn); };
  btnDiagonal.onClick = [this] { flgDiagonal(!DiagonalReserveOn); };
  cmbCamera.onClick = [this] { session::ChooseCameraSoftware(cmbCamera.ListIndex(), ports_.camera); };
}

}  // namespace kav::plan
