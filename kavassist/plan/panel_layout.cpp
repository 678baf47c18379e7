// The plan panel "天体ごとの撮影条件": filter, binning, dark and flat lists, the exposure,
// count and interval digits and the four interrupt toggles.
#include <windows.h>

#include "kavassist/plan/control_ids.h"
#include "kavassist/plan/frm_kavaps.h"

namespace kav::plan {

// The font is made on the first call and shared by all digit labels; it is kept for the whole run,
// so callers must not delete it.
HFONT DigitFont() {
  static const HFONT font = forms::FormFontOfSize(1600);
  return font;
}

// Fills Frame1[2], which must already have its window. Controls are created parent first, as each
// needs its parent's handle, and a failure doesn't stop the rest: ok gathers the results for the
// caller.
bool frmKAVaps::CreatePanelControls() {
  bool ok = true;
  HWND panel = Frame1[2].Handle();
  auto frame = [&](HWND parent, const wchar_t* caption, forms::Place place) {
    auto f = std::make_unique<forms::Container>();
    ok = f->Create(parent, caption, place, 0) && ok;
    // Taken before the move empties f. panelFrames_ then owns the container and keeps it alive
    // after this method returns.
    HWND hwnd = f->Handle();
    panelFrames_.push_back(std::move(f));
    return hwnd;
  };
  auto label = [&](HWND parent, const wchar_t* text, forms::Place place, DWORD style = 0) {
    auto l = std::make_unique<forms::Label>();
    ok = l->Create(parent, text, place, 0, style) && ok;
    captions_.push_back(std::move(l));
  };

  // frame() runs as an argument of Create, before the ok on the right is read, so a failed frame
  // is kept in the result as well.
  ok = FilterList.Create(frame(panel, L"フィルター", {120, 240, 1215, 1935}), {90, 270, 1035, 1575},
                         ids::kFilterList) && ok;
  forms::ComboBox* combos[] = {&cmbBinning, &cmbDarkframe, &cmbFlatfield};
  const wchar_t* comboCaptions[] = {L"ビニング", L"ダークフレーム", L"フラットフィールド"};
  for (int k = 0; k < 3; ++k) {
    HWND f = frame(panel, comboCaptions[k], {1425, 240 + 645 * k, 1740, 600});
    // The rows are 645 twips apart, at 240, 885 and 1530. The ids count up from kCmbBinning, so
    // the order of combos must match the order of the ids.
    ok = combos[k]->Create(f, {90, 240, 1560, 300}, ids::kCmbBinning + k) && ok;
  }

  // Exposure: minutes and seconds shown, hours kept beside them unseen.
  HWND exposure = frame(panel, L"露光", {3240, 240, 1575, 1005});
  ok = Picture2[0].Create(exposure, L"", {30, 240, 1515, 705}, ids::kPicture2, false) && ok;
  HWND box = Picture2[0].Handle();
  label(box, L"露光時間", {60, 15, 1300, 210});
  // The hours label has the same rectangle as the minutes label created next and must stay hidden,
  // or the two would overlap.
  ok = lblTime[0].Create(box, L"00", {45, 240, 660, 420}, ids::kLblTime, SS_CENTER) && ok;
  lblTime[0].SetVisible(false);
  ok = lblTime[1].Create(box, L"00", {45, 240, 660, 420}, ids::kLblTime + 1, SS_CENTER) && ok;
  label(box, L":", {705, 240, 105, 420}, SS_CENTER);
  ok = lblTime[2].Create(box, L"00", {810, 240, 660, 420}, ids::kLblTime + 2, SS_CENTER) && ok;

  // Count and interval.
  ok = Picture2[1].Create(panel, L"", {3240, 1305, 2955, 870}, ids::kPicture2 + 1, false) && ok;
  // From here box is the second picture; places in the labels below are measured from its corner.
  box = Picture2[1].Handle();
  label(box, L"回数", {60, 30, 660, 210});
  ok = lblTime[3].Create(box, L"01", {60, 270, 660, 420}, ids::kLblTime + 3, SS_CENTER) && ok;
  label(box, L"回", {735, 420, 240, 240});
  label(box, L"インターバル", {1050, 30, 1200, 210});
  ok = lblTime[4].Create(box, L"000", {1050, 270, 810, 420}, ids::kLblTime + 4, SS_CENTER) && ok;
  label(box, L"sec", {1875, 420, 400, 240});
  // Labels 0 to 4 belong to this panel and get the digit font here, once their windows exist.
  for (int i = 0; i < 5; ++i) lblTime[i].SetFont(DigitFont());

  HWND interrupts = frame(panel, L"割り込み", {4920, 240, 1275, 1005});
  const wchar_t* toggles[] = {L"INT1▲", L"INT2▲", L"▼INT3", L"▼INT4"};
  for (int b = 0; b < 4; ++b) {
    // Two columns and two rows: b = 3 lands at x = 60 + 585 = 645 and y = 240 + 360 = 600.
    ok = ExpInt.Add(interrupts, toggles[b], {60 + 585 * (b % 2), 240 + 360 * (b / 2), 570, 330}, ids::kExpInt + b) && ok;
  }
  btnStartStop.SetColors(RGB(0xC0, 0xC0, 0xC0), RGB(0x40, 0x40, 0x00));
  btnDiagonal.SetColors(RGB(0xC0, 0xC0, 0xC0), RGB(0x40, 0x40, 0x00));
  // Run after the loop that adds the toggles, so all four exist when their state is set to 0.
  for (int b = 0; b < 4; ++b) flgExpInt(b, 0);
  return ok;
}

}  // namespace kav::plan
