// The main window's frames and the controls the start order sets. The window shows only the
// upper left of its design; everything beyond it exists as real child windows all the same.
#include <windows.h>
#include <commctrl.h>

#include "kavassist/plan/control_ids.h"
#include "kavassist/plan/frm_kavaps.h"

namespace kav::plan {
namespace {

// One row of the frame table. Negative numbers stand for the three frames that are members of
// their own and so have no place in the Frame1 array.
struct FrameRow {
  int index;  // Frame1(index); -1 Frame2, -2 Frame3, -3 Frame11
  const wchar_t* caption;
  forms::Place place;
};

// Indexes must stay within 0 to 18, the size of Frame1. There is no row for 1, 11 and 12, so those
// elements get no window and cannot serve as parents. The visible rows end at x = 10725 (4410 +
// 6315), and the hidden ones start at 11000.
constexpr FrameRow kFrames[] = {
    {-1, L"予約天体リスト", {135, 120, 4200, 3720}},
    {-2, L"詳細", {135, 3900, 4200, 1335}},
    {0, L"撮影対象天体名", {4410, 120, 6315, 660}},
    {15, L"カメラコントロールソフト", {4410, 825, 6315, 660}},
    {2, L"天体ごとの撮影条件", {4410, 1545, 6315, 2295}},
    {3, L"撮影条件リスト", {4410, 3900, 6315, 1335}},
    {10, L"AC電源制御", {135, 5295, 1275, 2055}},
    {13, L"マクロ個別実行", {1470, 5295, 2865, 2055}},
    {14, L"外部アプリケーション起動", {4410, 5295, 2265, 2055}},
    {16, L"", {6735, 5295, 2460, 645}},
    {17, L"", {6735, 6000, 2460, 645}},
    {18, L"", {6735, 6705, 2460, 645}},
    {6, L"自動撮影", {9270, 5280, 1455, 2070}},
    {-3, L"", {135, 7365, 10590, 705}},
    // Frames beyond the visible part of the design.
    {4, L"RERarudu外部操作", {11000, 120, 4200, 2000}},
    {5, L"KAV type n Status", {11000, 2200, 4200, 2000}},
    {7, L"KAV Remote Release", {11000, 4300, 4200, 2000}},
    {8, L"自動実行監視", {15400, 120, 4200, 2000}},
    {9, L"クリップボード監視", {15400, 2200, 4200, 2000}},
};

}  // namespace

// Runs before the other create steps, which use these frames as parents. It goes on after a
// failure and reports it at the end.
bool frmKAVaps::CreateFrames() {
  bool ok = true;
  for (const FrameRow& row : kFrames) {
    forms::Container* frame = row.index == -1   ? &Frame2
                              : row.index == -2 ? &Frame3
                              : row.index == -3 ? &Frame11
                                                : &Frame1[row.index];
    // A Frame1 element gets the base id plus its index, so index 15 becomes ids::kFrame1 + 15; the
    // numbers up to kFrame1 + 18 must stay free for this.
    const int id = row.index == -1   ? ids::kFrame2
                   : row.index == -2 ? ids::kFrame3
                   : row.index == -3 ? ids::kFrame11
                                     : ids::kFrame1 + row.index;
    ok = frame->Create(Form::Handle(), row.caption, row.place, id, row.index != -3) && ok;
  }
  return ok;
}

bool frmKAVaps::CreateFrameControls() {
  bool ok = true;
  // For fixed texts that no other code needs by name; captions_ keeps the label objects alive
  // after this method returns.
  auto label = [&](HWND parent, const wchar_t* text, forms::Place place) {
    auto l = std::make_unique<forms::Label>();
    ok = l->Create(parent, text, place, 0) && ok;
    captions_.push_back(std::move(l));
  };
  // The target list and its buttons; btnFunction(0) and (4) are not shown.
  HWND f2 = Frame2.Handle();
  ok = JobList.Create(f2, {120, 270, 3960, 2640}, ids::kJobList, true) && ok;
  ok = btnStartStop.Create(f2, L"個別予約", {120, 2970, 900, 330}, ids::kBtnStartStop) && ok;
  ok = btnDiagonal.Create(f2, L"対角予約", {1080, 2970, 900, 330}, ids::kBtnDiagonal) && ok;
  const wchar_t* functionCaptions[] = {L"Check2", L"行削除", L"全削除", L"行追加", L"変更", L"行削除", L"SORT", L"先頭行"};
  HWND f3 = Frame1[3].Handle();
  // Parallel to functionCaptions: entry i gives the parent and place of button i. Buttons 1, 2, 6
  // and 7 sit with the target list, 3 and 5 with the condition list, which is why "行削除" appears
  // twice.
  const struct {
    HWND parent;
    forms::Place place;
  } functions[] = {
      {f2, {9000, 0, 600, 300}},     {f2, {120, 3330, 900, 300}},   {f2, {1080, 3330, 900, 300}},
      {f3, {5040, 600, 1140, 300}},  {Frame1[2].Handle(), {0, 0, 600, 300}},
      {f3, {5040, 270, 1140, 300}},  {f2, {2040, 2970, 660, 330}},  {f2, {2760, 2970, 660, 330}},
  };
  // The order of the Add calls sets each button's index. The two unused buttons are still created
  // and then hidden, so that the others keep their numbers.
  for (int i = 0; i < 8; ++i) {
    ok = btnFunction.Add(functions[i].parent, functionCaptions[i], functions[i].place, ids::kBtnFunction + i) && ok;
  }
  btnFunction.Button(0).SetVisible(false);
  btnFunction.Button(4).SetVisible(false);
  ok = btnUpDown[0].Create(f2, L"▲", {3480, 2970, 600, 330}, ids::kBtnUpDown) && ok;
  ok = btnUpDown[1].Create(f2, L"▼", {3480, 3330, 600, 300}, ids::kBtnUpDown + 1) && ok;
  ok = txtDetail.Create(Frame3.Handle(), {120, 270, 3960, 960}, ids::kTxtDetail, {true, true, false, false}) && ok;
  // The name and counter sit on Picture1(1).
  ok = Picture1[1].Create(Frame1[0].Handle(), L"", {60, 210, 6195, 390}, ids::kPicture1 + 1, false) && ok;
  ok = lblTargetName.Create(Picture1[1].Handle(), L"", {60, 60, 4500, 270}, ids::kLblTargetName) && ok;
  ok = lblCounter.Create(Picture1[1].Handle(), L"", {4680, 60, 1455, 270}, ids::kLblCounter, SS_RIGHT) && ok;
  ok = cmbCamera.Create(Frame1[15].Handle(), {120, 270, 6000, 300}, ids::kCmbCamera) && ok;
  ok = AutoCCDlist.Create(f3, {120, 270, 4800, 960}, ids::kAutoCCDlist, true) && ok;
  ok = btnUpDown2[0].Create(f3, L"▲", {5040, 930, 540, 300}, ids::kBtnUpDown2) && ok;
  ok = btnUpDown2[1].Create(f3, L"▼", {5640, 930, 540, 300}, ids::kBtnUpDown2 + 1) && ok;
  for (int i = 0; i < 4; ++i) {
    // A press switches an outlet that is off on; holding one that is on switches it off.
    btnACpower[i].onMouseDown = [this, i](const forms::MouseEvent&) {
      // The buttons exist before CreateSession() makes Night, so a press in between must find the
      // null pointer and do nothing.
      if (Night) Night->outlets.MouseDown(i);
    };
    btnACpower[i].onMouseUp = [this, i](const forms::MouseEvent&) {
      if (Night) Night->outlets.MouseUp(i);
    };
    // The four buttons start at y = 270, 705, 1140 and 1575; the last ends at 1965, inside the
    // frame's height of 2055.
    ok = btnACpower[i].Create(Frame1[10].Handle(), L"", {120, 270 + 435 * i, 1035, 390}, ids::kBtnACpower + i) && ok;
  }
  // Start times: hour and minute digits, a skip box (16, 17) or an immediate box (18).
  forms::CheckBox* boxes[] = {&chkPreProc1, &chkPreProc2, &chkExp};
  // Parallel to boxes and boxIds: position k in all three belongs to the same start time.
  forms::Container* pictures[] = {&picPreProc1, &picPreProc2, &picExp};
  const int boxIds[] = {ids::kChkPreProc1, ids::kChkPreProc2, ids::kChkExp};
  // Each turn builds one start time from k. For k = 1 the frame is Frame1[17], the hour
  // lblTime[7], the minute lblTime[8] and the box chkPreProc2; k = 2 ends with lblTime[10], the
  // last element of the array.
  for (int k = 0; k < 3; ++k) {
    HWND f = Frame1[16 + k].Handle();
    ok = pictures[k]->Create(f, L"", {60, 210, 1320, 390}, ids::kPicStart + k, false) && ok;
    HWND box = pictures[k]->Handle();
    ok = lblTime[5 + 2 * k].Create(box, L"00", {60, 15, 435, 360}, ids::kLblTime + 5 + 2 * k, SS_CENTER) && ok;
    label(box, L":", {510, 15, 180, 360});
    ok = lblTime[6 + 2 * k].Create(box, L"00", {705, 15, 435, 360}, ids::kLblTime + 6 + 2 * k, SS_CENTER) && ok;
    ok = boxes[k]->Create(f, k == 2 ? L"即実行" : L"省略", {1440, 270, 960, 270}, boxIds[k]) && ok;
    for (int i : {5 + 2 * k, 6 + 2 * k}) lblTime[i].SetFont(DigitFont());
  }
  HWND f6 = Frame1[6].Handle();
  ok = optTimerSelect.Add(f6, L"時刻", {120, 1470, 1215, 240}, ids::kOptTimerSelect) && ok;
  // Second in the group and so index 1, the value JobEnd() stores as optCountDown; adding another
  // option before it would change what is saved.
  ok = optTimerSelect.Add(f6, L"ｶｳﾝﾄﾀﾞｳﾝ", {120, 1740, 1215, 240}, ids::kOptTimerSelect + 1) && ok;
  HWND f11 = Frame11.Handle();
  ok = lblMessage.Create(f11, L"", {60, 30, 6600, 300}, ids::kLblMessage, SS_ENDELLIPSIS) && ok;
  ok = lblMessage2.Create(f11, L"", {60, 360, 10440, 300}, ids::kLblMessage2, SS_ENDELLIPSIS) && ok;
  ok = lblmessage3.Create(f11, L"", {6720, 30, 3800, 300}, ids::kLblMessage3) && ok;
  // Made without WS_VISIBLE, so it stays hidden until other code shows it. For a child window the
  // menu parameter carries the control id, hence the cast. The window class comes from the common
  // controls library; if it is not registered, the handle is null and the method returns false.
  ProgressBar1 = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD, 0, 0, 10, 10, f11,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids::kProgressBar1)),
                                 GetModuleHandleW(nullptr), nullptr);
  return ok && ProgressBar1 != nullptr;
}

// These controls hold working data and triggers rather than something to look at. Their parents
// are the form itself and two frames beyond the visible part, so CreateFrames() must have run.
bool frmKAVaps::CreateHiddenControls() {
  bool ok = true;
  HWND watch = Frame1[9].Handle();
  ok = lblClipBoard.Create(watch, L"", {120, 270, 3000, 300}, ids::kLblClipBoard) && ok;
  ok = Check1.Create(watch, L"ﾌｧｲﾙRead", {120, 600, 3000, 270}, ids::kCheck1) && ok;
  ok = lblRaDec.Create(watch, L"", {120, 900, 3000, 300}, ids::kLblRaDec) && ok;
  HWND seq = Frame1[8].Handle();
  ok = txtCompleted.Create(seq, {120, 270, 3000, 300}, ids::kTxtCompleted) && ok;
  ok = btnCompleted.Create(seq, L"btnCompleted", {120, 600, 1500, 300}, ids::kBtnCompleted) && ok;
  ok = Command3.Create(seq, L"Camera", {1740, 600, 1200, 300}, ids::kCommand3) && ok;
  // directCamera is looked up at the click, not here, so it may be set later; while it is null the
  // button does nothing.
  Command3.onClick = [this] {
    if (directCamera) directCamera->LoadHidden();
  };
  // The digit editor's number box (it takes the focus while a digit is edited) and its labels.
  ok = Text1.Create(Form::Handle(), {11000, 6500, 1200, 300}, ids::kText1) && ok;
  ok = Label5[0].Create(Form::Handle(), L"", {11000, 6850, 600, 270}, ids::kLabel5) && ok;
  ok = Label5[1].Create(Form::Handle(), L"1", {11700, 6850, 600, 270}, ids::kLabel5 + 1) && ok;
  // Shared left edge of the four lists below, which are 1500 high and 1600 apart, leaving a gap of
  // 100; sortList stands 2200 further right.
  const int lists = 15400;
  ok = RaDecList.Create(Form::Handle(), {lists, 4300, 2000, 1500}, ids::kRaDecList) && ok;
  ok = AllList.Create(Form::Handle(), {lists, 5900, 2000, 1500}, ids::kAllList) && ok;
  ok = CopyList.Create(Form::Handle(), {lists, 7500, 2000, 1500}, 0) && ok;
  ok = StatusList.Create(Form::Handle(), {lists, 9100, 2000, 1500}, ids::kStatusList) && ok;
  // The last argument sets this list apart from the four before it: it is the one that keeps its
  // rows sorted.
  ok = sortList.Create(Form::Handle(), {lists + 2200, 4300, 2000, 1500}, 0, false, true) && ok;
  return ok;
}

// Hands the session pointers to this window's own members, so both work on the same lists, labels
// and countdowns. The window handle and ProgressBar1 are copied as values, so they must exist by
// now. Night is declared after these members and is therefore destroyed before them, which keeps
// its pointers valid to the end.
bool frmKAVaps::CreateSession() {
  session::MainWindowParts parts;
  parts.window = Form::Handle();
  parts.StepWord = &StepWord;
  parts.PreProc1Countdown = &PreProc1Countdown;
  parts.PreProc2Countdown = &PreProc2Countdown;
  parts.StartCountdown = &StartCountdown;
  parts.JobList = &JobList;
  parts.RaDecList = &RaDecList;
  parts.AutoCCDlist = &AutoCCDlist;
  parts.FilterList = &FilterList;
  parts.cmbBinning = &cmbBinning;
  parts.cmbDarkframe = &cmbDarkframe;
  parts.cmbFlatfield = &cmbFlatfield;
  parts.lblTargetName = &lblTargetName;
  parts.lblCounter = &lblCounter;
  // The whole array, passed as a pointer to its first element, so the session uses the same
  // indexes as this window; Frame1 below is passed in the same way.
  parts.lblTime = lblTime;
  parts.chkPreProc1 = &chkPreProc1;
  parts.chkPreProc2 = &chkPreProc2;
  parts.chkExp = &chkExp;
  parts.optTimerSelect = &optTimerSelect;
  parts.lblMessage = &lblMessage;
  parts.lblMessage2 = &lblMessage2;
  parts.lblmessage3 = &lblmessage3;
  parts.ProgressBar1 = ProgressBar1;
  parts.StatusList = &StatusList;
  parts.lblRaDec = &lblRaDec;
  parts.txtCompleted = &txtCompleted;
  parts.btnCompleted = &btnCompleted;
  parts.Frame1 = Frame1;
  parts.Frame11 = &Frame11;
  // Without session ports from the caller, the session gets a default-constructed set.
  Night = std::make_unique<session::SessionWindow>(parts, ports_.session ? *ports_.session : session::SessionPorts{});
  Night->AttachOutletButtons(btnACpower);
  // The session's device drivers serve the start and exit orders unless the ports bring others.
  if (!ports_.relay) ports_.relay = &Night->relays;
  // Points into Night, so this port is valid only as long as the session object lives. Load() goes
  // on to StartOrder() only after it is filled.
  if (!ports_.outlets) ports_.outlets = &Night->outlets;
  return Night->Create();
}

}  // namespace kav::plan
