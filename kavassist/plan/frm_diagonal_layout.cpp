// The extraction dialog's controls: the rectangle, the catalogue frames on the left, the
// mosaic frames on the right, the count and the two buttons; its work lists, corner labels and
// the extraction button lie beyond the visible area.
#include <windows.h>

#include "kavassist/plan/frm_diagonal.h"

#include "kavassist/plan/control_ids.h"

namespace kav::plan {
namespace {

constexpr COLORREF kDarkText = RGB(255, 255, 255);
constexpr COLORREF kDarkBack = RGB(48, 48, 48);

}  // namespace

// Each Create stands left of "&& ok", so it runs even after an earlier one failed, and the result
// is false when at least one control is missing. A frame comes before the controls inside it,
// because they take its Handle() as parent, as lblCnt does with fraCount.
bool frmDiagonal::CreateControls() {
  HWND form = Form::Handle();
  bool ok = lblCoordinate.Create(form, L"", {120, 60, 5900, 270}, ids::kDiagonalCoordinate);
  lblCoordinate.SetColors(RGB(255, 255, 0), kDarkBack);
  ok = chkSelect[0].Create(form, L"カタログ天体", {120, 390, 2900, 270}, 0) && ok;
  ok = chkSelect[1].Create(form, L"モザイク撮影", {3120, 390, 2900, 270}, 0) && ok;
  ok = CreateCatalogueFrames(form) && ok;
  ok = CreateMosaicFrames(form) && ok;
  ok = fraCount.Create(form, L"カタログ天体の抽出件数", {120, 3330, 2900, 600}, 0) && ok;
  ok = lblCnt.Create(fraCount.Handle(), L"", {120, 270, 2600, 270}, ids::kDiagonalCount) && ok;
  ok = fraAdopt.Create(form, L"採用", {3120, 3330, 2900, 600}, 0) && ok;
  ok = btnNGC[1].Create(fraAdopt.Handle(), L"リストに追加", {120, 240, 1280, 300}, ids::kDiagonalAdd) && ok;
  ok = btnNGC[2].Create(fraAdopt.Handle(), L"キャンセル", {1500, 240, 1280, 300}, 0) && ok;
  ok = lblMessage.Create(form, L"", {120, 4020, 5900, 570}, ids::kDiagonalMessage) && ok;
  lblMessage.SetColors(kDarkText, kDarkBack);
  // Beyond the visible area.
  ok = NgcList.Create(form, {6600, 60, 3000, 1500}, ids::kDiagonalResults) && ok;
  // The visible frames end at x = 6020 (3120 + 2900), so a start at 6600 puts these controls past
  // their right edge.
  ok = SortList.Create(form, {6600, 1620, 3000, 1500}, 0) && ok;
  ok = lblXY[0].Create(form, L"", {6600, 3180, 3000, 270}, 0) && ok;
  ok = lblXY[1].Create(form, L"", {6600, 3480, 3000, 270}, 0) && ok;
  ok = btnNGC[0].Create(form, L"対角領域抽出", {6600, 3780, 1500, 300}, 0) && ok;
  return ok;
}

// Keeps its three frames in catalogueFrames_, apart from the mosaic ones, so each side can be
// handled as a group. The vector holds pointers, so a frame object keeps its address when a later
// push_back makes the vector grow.
bool frmDiagonal::CreateCatalogueFrames(HWND parent) {
  bool ok = true;
  auto frame = [&](const wchar_t* caption, forms::Place place) {
    catalogueFrames_.push_back(std::make_unique<forms::Container>());
    ok = catalogueFrames_.back()->Create(parent, caption, place, 0) && ok;
    return catalogueFrames_.back()->Handle();
  };
  HWND names = frame(L"カタログ名", {120, 690, 2900, 600});
  const wchar_t* catalogues[] = {L"M", L"NGC", L"IC", L"UGC"};
  // The boxes start at x = 120, 810, 1500 and 2190; the last ends at 2850, inside the frame's
  // 2900. The order of the names fixes which catalogue chkCatalog[i] stands for.
  for (int i = 0; i < 4; ++i) ok = chkCatalog[i].Create(names, catalogues[i], {120 + 690 * i, 270, 660, 270}, 0) && ok;
  HWND kinds = frame(L"天体の種類", {120, 1320, 2900, 1230});
  const wchar_t* types[] = {L"球状星団", L"散開星団", L"惑星状星雲", L"散光星雲", L"銀河", L"その他"};
  for (int i = 0; i < 6; ++i) {
    // Two columns by three rows: i = 3 gives column 1 and row 1, so x = 1500 and y = 570.
    ok = chkType[i].Create(kinds, types[i], {120 + 1380 * (i % 2), 270 + 300 * (i / 2), 1350, 270}, 0) && ok;
  }
  HWND range = frame(L"等級の範囲", {120, 2580, 2900, 690});
  ok = MakeCaption(range, L"明", {120, 300, 240, 270}) && ok;
  ok = txtMag[0].Create(range, {360, 270, 600, 300}, 0) && ok;
  ok = MakeCaption(range, L"暗", {1020, 300, 240, 270}) && ok;
  ok = txtMag[1].Create(range, {1260, 270, 600, 300}, 0) && ok;
  ok = chkMag.Create(range, L"\x3000\x3000限定", {1920, 270, 900, 300}, 0) && ok;
  // Box 0 is the bright end and box 1 the faint end; brighter objects have smaller magnitudes, so
  // the lower number belongs in box 0.
  txtMag[0].SetText(L"0.0");
  txtMag[1].SetText(L"12.0");
  return ok;
}

// The txtTip indexes run on across the three frames: 0 and 1 are the sensor's sides in mm, 2 the
// focal length in mm, 3 and 4 the least overlap in percent, α before δ in both pairs.
bool frmDiagonal::CreateMosaicFrames(HWND parent) {
  bool ok = true;
  auto frame = [&](const wchar_t* caption, forms::Place place) {
    mosaicFrames_.push_back(std::make_unique<forms::Container>());
    ok = mosaicFrames_.back()->Create(parent, caption, place, 0) && ok;
    return mosaicFrames_.back()->Handle();
  };
  HWND sensor = frame(L"撮像素子サイズ", {3120, 690, 2900, 600});
  ok = MakeCaption(sensor, L"α", {120, 300, 240, 270}) && ok;
  ok = txtTip[0].Create(sensor, {360, 270, 720, 300}, 0) && ok;
  ok = MakeCaption(sensor, L"δ", {1200, 300, 240, 270}) && ok;
  ok = txtTip[1].Create(sensor, {1440, 270, 720, 300}, 0) && ok;
  ok = MakeCaption(sensor, L"mm", {2220, 300, 500, 270}) && ok;
  HWND focal = frame(L"合成焦点距離", {3120, 1320, 2900, 900});
  ok = MakeCaption(focal, L"f", {120, 300, 240, 270}) && ok;
  ok = txtTip[2].Create(focal, {360, 270, 960, 300}, 0) && ok;
  ok = MakeCaption(focal, L"mm", {1380, 300, 500, 270}) && ok;
  ok = lblGakaku.Create(focal, L"", {120, 600, 2650, 270}, 0) && ok;
  HWND overlap = frame(L"重なりの最小値", {3120, 2250, 2900, 600});
  ok = MakeCaption(overlap, L"α", {120, 300, 240, 270}) && ok;
  ok = txtTip[3].Create(overlap, {360, 270, 600, 300}, 0) && ok;
  ok = MakeCaption(overlap, L"%  δ", {1000, 300, 500, 270}) && ok;
  ok = txtTip[4].Create(overlap, {1500, 270, 600, 300}, 0) && ok;
  ok = MakeCaption(overlap, L"%", {2160, 300, 300, 270}) && ok;
  const wchar_t* design[] = {L"36.0", L"24.0", L"1916", L"10", L"10"};
  // Starting values in index order: a 36.0 by 24.0 mm sensor, a focal length of 1916 mm and 10 %
  // overlap in both directions.
  for (int i = 0; i < 5; ++i) txtTip[i].SetText(design[i]);
  return ok;
}

// The label goes into captions_ so that it outlives this call and stays with the dialog; a local
// one would be destroyed on return.
bool frmDiagonal::MakeCaption(HWND parent, const wchar_t* text, forms::Place place) {
  captions_.push_back(std::make_unique<forms::Label>());
  return captions_.back()->Create(parent, text, place, 0);
}

}  // namespace kav::plan
