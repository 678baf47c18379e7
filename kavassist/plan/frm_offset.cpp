/*
 * Builds a modeless dialog owned by the main window, turns its two boxes into bounded numbers and
 * hands them to the main window. Load creates the controls, fills the boxes and then selects the
 * items stored in the ini file. OK stores the choices again, unloads the form and calls AddOffSet;
 * Cancel only unloads, so nothing is stored or added.
 */
#include "kavassist/plan/frm_offset.h"

#include <algorithm>

#include "kavassist/plan/frm_kavaps.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::plan {
namespace {

using settings::Settings;

constexpr wchar_t kSection[] = L"OffSet";

// A box's item nearest to the number it shows (typed values outside the items included).
int Nearest(const forms::ComboBox& box, int highest) {
  // The boxes accept typed text, so the number is held to 1..highest: with highest 6, a typed 12
  // counts as 6 and a 0 as 1.
  return static_cast<int>(std::clamp(settings::IntegerOf(box.Text()), 1L, static_cast<long>(highest)));
}

// A stored item index, held within the items.
int StoredIndex(const wchar_t* key, int items) {
  // The ini value is a zero-based index, not the number shown: 2 selects the item "3". Values
  // outside the list, such as 9 with 6 items, select the last one.
  const long index = settings::IntegerOf(settings::GetIniValue(Settings().IniFilePath, kSection, key));
  return static_cast<int>(std::clamp(index, 0L, static_cast<long>(items - 1)));
}

}  // namespace

frmOffSet::frmOffSet(frmKAVaps& main) : main_(main) {}

frmOffSet::~frmOffSet() { Unload(); }

bool frmOffSet::Load() {
  if (!CreateForm(L"frmOffSet", L"オフセット行の挿入", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                  WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_CONTROLPARENT, 4650, 2730, nullptr, main_.Handle())) {
    return false;
  }
  HWND form = Form::Handle();
  auto frame = [&](const wchar_t* caption, forms::Place place) {
    auto f = std::make_unique<forms::Container>();
    const bool made = f->Create(form, caption, place, 0);
    // The handle is read before the move below, which leaves f empty; a null handle tells Load
    // that the frame failed.
    HWND handle = made ? f->Handle() : nullptr;
    decorations_.push_back(std::move(f));
    return handle;
  };
  bool ok = Label1.Create(form, L"選択されたシナリオに指定した枚数分の赤緯方向へオフセットした行を挿入します。",
                          {120, 120, 4260, 540}, 0);
  HWND copies = frame(L"追加行数（枚数）", {120, 720, 2040, 690});
  HWND offset = frame(L"赤緯方向のオフセット", {2280, 720, 2100, 690});
  ok = copies && offset && ok;
  // Create stands left of && so that it runs even after an earlier failure; ok collects the
  // results and is checked once at the end.
  ok = cmbMaisuu.Create(copies, {120, 300, 1200, 300}, 0, true) && ok;
  ok = cmbOffSet.Create(offset, {120, 300, 1200, 300}, 0, true) && ok;
  auto unit = std::make_unique<forms::Label>();
  ok = unit->Create(offset, L"' 角", {1380, 330, 600, 270}, 0) && ok;
  decorations_.push_back(std::move(unit));
  ok = btnOkCancel[0].Create(form, L"OK", {1140, 1560, 1440, 390}, 0, true) && ok;
  ok = btnOkCancel[1].Create(form, L"Cancel", {2700, 1560, 1440, 390}, 0) && ok;
  if (!ok) {
    Unload();
    return false;
  }
  SetTopmost(true);
  for (int i = 1; i <= 6; ++i) cmbMaisuu.AddItem(std::to_wstring(i));
  for (int i = 1; i <= 9; ++i) cmbOffSet.AddItem(std::to_wstring(i));
  cmbMaisuu.SetListIndex(StoredIndex(L"Num", 6));
  cmbOffSet.SetListIndex(StoredIndex(L"Ofs", 9));
  btnOkCancel[0].onClick = [this] { Ok(); };
  btnOkCancel[1].onClick = [this] { Unload(); };
  return true;
}

int frmOffSet::Copies() const { return Nearest(cmbMaisuu, 6); }
int frmOffSet::ArcMinutes() const { return Nearest(cmbOffSet, 9); }

void frmOffSet::Ok() {
  const int copies = Copies(), arcMinutes = ArcMinutes();
  const std::wstring& file = Settings().IniFilePath;
  // Stored as number minus one to match StoredIndex: 3 copies are written as 2.
  settings::PutIniValue(file, kSection, L"Num", settings::PlainNumber(copies - 1));
  settings::PutIniValue(file, kSection, L"Ofs", settings::PlainNumber(arcMinutes - 1));
  // Both numbers are already in locals, so AddOffSet needs nothing from the boxes of the unloaded
  // form.
  Unload();
  main_.AddOffSet(copies, arcMinutes);
}

}  // namespace kav::plan
