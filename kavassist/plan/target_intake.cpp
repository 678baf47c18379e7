// The one target intake (the Change of lblClipBoard) and its sources on the clipboard: the
// two reservation modes, the clipboard watch, the rectangle corners and the undo of an
// extraction.
#include <windows.h>

#include <algorithm>

#include "kavassist/plan/frm_kavaps.h"
#include "kavassist/plan/resource.h"
#include "kavassist/plan/scenario_entry.h"

namespace kav::plan {
namespace {

constexpr COLORREF kModeOnColor = RGB(255, 255, 0);
constexpr COLORREF kModeOffColor = RGB(0x40, 0x40, 0x00);
constexpr COLORREF kModeOffText = RGB(0xC0, 0xC0, 0xC0);

bool ReadClipboard(std::wstring* text) {
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (!data) return false;
  const auto* chars = static_cast<const wchar_t*>(GlobalLock(data));
  if (!chars) return false;
  *text = chars;
  GlobalUnlock(data);
  return true;
}

}  // namespace

void frmKAVaps::ParseIntake() {
  LockPanel lock(*this);
  const std::wstring text = lblClipBoard.Caption();
  if (text.empty()) return;
  const bool starChart = IsStarChartText(text);
  int mode = DiagonalReserveOn ? 2 : SingleReserveOn ? 1 : 0;
  if (starChart) mode += 10;
  if (Check1.Value() == 1) mode = 1;
  // Neither marker: the text stays in the caption and nothing is taken.
  if (!IsTargetText(text) && !starChart) return;
  const std::vector<std::wstring> lines = SplitCrLf(text);
  switch (mode) {
    case 1:
      if (std::optional<TargetRow> row = RowFromTargetText(text)) {
        AddTargetRow(JobList.ListCount() > 0 ? JobList.ListIndex() + 1 : 0, *row);
      }
      ListChanged = true;
      break;
    case 11:
      if (std::optional<TargetRow> row = RowFromStarChart(lines)) AddTargetRow(JobList.ListCount(), *row);
      ListChanged = true;
      break;
    case 2:
      if (std::optional<std::wstring> corner = CoordinateTextOf(lines)) TakeCorner(*corner, true);
      break;
    case 12:
      if (std::optional<std::wstring> corner = CornerFromStarChart(lines)) TakeCorner(*corner, false);
      break;
    default:
      break;  // no mode on: the text is dropped
  }
  lblClipBoard.SetCaption(L"");
}

void frmKAVaps::AddTargetRow(int position, const TargetRow& row) {
  RaDecList.AddItem(row.raDec, position);
  JobList.AddItem(row.name, position);
  AllList.AddItem(row.entry, position);
  const int focused = JobList.ListIndex();
  if (focused >= 0) JobList.SetSelected(focused, false);
  MakeCurrent(JobList, position);
  for (int i = 0; i <= 2; ++i) btnFunction.Button(i).SetEnabled(true);
}

void frmKAVaps::TakeCorner(const std::wstring& corner, bool showInstruction) {
  if (DiagonalCorners[0].empty()) {
    DiagonalCorners[0] = corner;
    if (showInstruction) {
      txtDetail.SetText(L"\r\n１点目が選択されました\r\n" + corner + L"\r\n引き続き２点目を選択してください。");
    }
  } else {
    DiagonalCorners[1] = corner;
  }
  if (DiagonalCorners[0].empty() || DiagonalCorners[1].empty()) return;
  flgDiagonal(false);
  if (ports_.dialogs) ports_.dialogs->HandRectangle(DiagonalCorners[0], DiagonalCorners[1]);
}

void frmKAVaps::TakeClipboardText() {
  if (!SingleReserveOn && !DiagonalReserveOn) {
    ClipTimer.SetEnabled(false);
    return;
  }
  // Only what was copied since the mode began and since the last look.
  if (GetClipboardSequenceNumber() == clipboardSeen_) return;
  if (!OpenClipboard(Form::Handle())) return;  // another program holds it: the next tick
  std::wstring text;
  const bool take = ReadClipboard(&text) && (IsTargetText(text) || IsStarChartText(text));
  if (take) EmptyClipboard();  // only a text that was taken leaves the clipboard
  CloseClipboard();
  clipboardSeen_ = GetClipboardSequenceNumber();
  if (take) lblClipBoard.SetCaption(text);
}

void frmKAVaps::StartWatch() {
  clipboardSeen_ = GetClipboardSequenceNumber();
  ClipTimer.SetEnabled(true);
}

void frmKAVaps::flgStartStop(bool on) {
  if (on) {
    if (!DiagonalReserveOn) SavedDetailText = txtDetail.Text();
    SingleReserveOn = true;
    flgDiagonal(false);
    btnStartStop.SetColors(GetSysColor(COLOR_BTNTEXT), kModeOnColor);
    StartWatch();
    BackLight(true);
    txtDetail.SetText(L"\r\nステラナビゲータ上で任意の天体をクリックして"
                      L"表示された天体情報ウィンドウのコピーボタンをクリックします。\r\n"
                      L"「個別予約」ボタンがONの間、同じ操作を繰り返すことができます。");
    return;
  }
  SingleReserveOn = false;
  btnStartStop.SetColors(kModeOffText, kModeOffColor);
  if (!DiagonalReserveOn) ClipTimer.SetEnabled(false);  // the watch runs only while a mode is on
  lblClipBoard.SetCaption(L"");
  if (JobList.ListCount() > 0) {
    const int focused = JobList.ListIndex();
    UnselectAll(JobList);
    if (focused >= 0) JobList.SetSelected(focused, true);
  }
  txtDetail.SetText(SavedDetailText);
}

void frmKAVaps::flgDiagonal(bool on) {
  if (on) {
    if (!SingleReserveOn) SavedDetailText = txtDetail.Text();
    DiagonalReserveOn = true;
    btnDiagonal.SetColors(GetSysColor(COLOR_BTNTEXT), kModeOnColor);
    flgStartStop(false);
    StartWatch();
    DiagonalCorners[0].clear();
    DiagonalCorners[1].clear();
    if (ports_.dialogs) ports_.dialogs->ResetRectangle();
    BackLight(true);
    txtDetail.SetText(L"\r\nステラナビゲータ上でクリックした任意の２点で囲まれた領域内の天体を抽出します。"
                      L"最初の１点をクリックして表示された天体情報ウィンドウのコピーボタンをクリックします。");
    return;
  }
  DiagonalReserveOn = false;
  btnDiagonal.SetColors(kModeOffText, kModeOffColor);
  if (!SingleReserveOn) ClipTimer.SetEnabled(false);
  txtDetail.SetText(SavedDetailText);
}

void frmKAVaps::BeginExtractionHandOver() {
  // The intake inserts the texts one after another after the focused row.
  extraction_.first = JobList.ListCount() > 0 ? JobList.ListIndex() + 1 : 0;
  extraction_.count = JobList.ListCount();
  handingOver_ = true;
}

void frmKAVaps::EndExtractionHandOver() {
  handingOver_ = false;
  extraction_.count = JobList.ListCount() - extraction_.count;
  SetMenuEnabled(IDM_UNDO, extraction_.count > 0);
}

void frmKAVaps::ForgetExtraction() {
  if (handingOver_) return;
  extraction_ = {};
  SetMenuEnabled(IDM_UNDO, false);
}

void frmKAVaps::UndoExtraction() {
  // Exactly the rows the last hand-over inserted; any other change of the plan since then
  // has disabled the undo.
  const int first = extraction_.first;
  const int end = std::min(first + extraction_.count, JobList.ListCount());
  handingOver_ = true;  // these removals are the undo itself
  for (int row = end - 1; row >= first; --row) {
    JobList.RemoveItem(row);
    AllList.RemoveItem(row);
    RaDecList.RemoveItem(row);
  }
  handingOver_ = false;
  ForgetExtraction();
  const int left = JobList.ListCount();
  if (left > 0) {
    UnselectAll(JobList);
    MakeCurrent(JobList, std::min(std::max(first - 1, 0), left - 1));
    ShowTarget();
  } else {
    PlanEmptied();
    for (forms::Button* b : {&btnUpDown[0], &btnUpDown[1], &btnUpDown2[0], &btnUpDown2[1]}) b->SetEnabled(false);
  }
  if (ports_.dialogs) ports_.dialogs->ShowExtractionAgain();
}

void frmKAVaps::OpenCoordinateDialog() {
  flgStartStop(false);
  flgDiagonal(false);
  BackLight(true);
  if (ports_.dialogs) ports_.dialogs->ShowCoordinateDialog();
}

}  // namespace kav::plan
