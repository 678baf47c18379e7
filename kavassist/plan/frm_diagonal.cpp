// The extraction dialog's load step, its handlers, the two modes and the hand-over of its
// results to the main window.
#include "kavassist/plan/frm_diagonal.h"

#include <cmath>
#include <cwchar>

#include "kavassist/plan/frm_kavaps.h"
#include "kavassist/settings_log/geometry.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::plan {
namespace {

using settings::GetIniValue;
using settings::LeadingNumber;
using settings::PutIniValue;
using settings::Settings;

constexpr wchar_t kCatalogueSection[] = L"NGC2000";
constexpr wchar_t kMosaicSection[] = L"Mosaic";

std::wstring Key(const wchar_t* stem, int i) { return stem + std::to_wstring(i); }

// A missing or unreadable flag reads as unchecked.
bool StoredFlag(const wchar_t* section, const std::wstring& key) {
  return settings::ParseTruth(GetIniValue(Settings().IniFilePath, section, key)).value_or(false);
}

void StoreFlag(const wchar_t* section, const std::wstring& key, bool value) {
  PutIniValue(Settings().IniFilePath, section, key, settings::TruthForm(value));
}

// A number as the settings file keeps the mosaic values: a blank before a non-negative
// number, no leading zero before the point (" 36", " 1916", " .5").
std::wstring StoredNumber(double value) {
  if (value == std::trunc(value) && std::fabs(value) < 1e15) return settings::NumberForm(static_cast<long>(value));
  wchar_t text[48];
  swprintf(text, 48, L"%.15g", value);
  std::wstring digits = text;
  // Only the zero before the point goes: 0.5 ends as " .5" and -0.5 as "-.5".
  if (digits.compare(0, 2, L"0.") == 0) digits.erase(0, 1);
  if (digits.compare(0, 3, L"-0.") == 0) digits.erase(1, 1);
  return value < 0 ? digits : L" " + digits;
}

}  // namespace

frmDiagonal::frmDiagonal(frmKAVaps& main) : main_(main) {}

// Unloads while the overrides of this class still apply; the base destructor could not reach them.
frmDiagonal::~frmDiagonal() { Unload(); }

bool frmDiagonal::Load() {
  static const HBRUSH dark = CreateSolidBrush(RGB(48, 48, 48));
  if (!CreateForm(L"frmDiagonal", L"対角領域の星雲・星団の抽出", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                  WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_CONTROLPARENT, 6315, 5370, nullptr, nullptr, dark)) {
    return false;
  }
  if (!CreateControls()) {
    Unload();
    return false;
  }
  WireHandlers();
  SetTopmost(true);
  SetSizeTwips(6315, 5370);
  settings::LoadFormPosition(*this);
  lblCnt.SetCaption(L"");
  // Emptied before the settings are restored: without a rectangle Extraction and Mosaic stop
  // early, so a handler run by a restored value lists nothing.
  lblCoordinate.SetCaption(L"");
  RestoreSettings();
  return true;
}

void frmDiagonal::WireHandlers() {
  for (forms::CheckBox& box : chkCatalog) box.onClick = [this] { Extraction(); };
  for (forms::CheckBox& box : chkType) box.onClick = [this] { Extraction(); };
  chkMag.onClick = [this] { Extraction(); };
  for (forms::TextBox& box : txtMag) {
    // The limits count only while the magnitude box is checked, so otherwise editing them leaves
    // the list alone.
    box.onChange = [this] {
      if (chkMag.Value()) Extraction();
    };
  }
  // Runs without a rectangle too, since the field angles depend on these boxes alone.
  for (forms::TextBox& box : txtTip) box.onChange = [this] { Mosaic(); };
  for (int i = 0; i < 2; ++i) chkSelect[i].onClick = [this, i] { SelectMode(i); };
  // Only the second corner has a handler, so the first must be set before it; a change of the
  // first alone does not reach the rectangle.
  lblXY[1].onChange = [this] {
    // A rectangle needs both corners; emptied corners leave none.
    const std::wstring& first = lblXY[0].Caption();
    const std::wstring& second = lblXY[1].Caption();
    lblCoordinate.SetCaption(first.empty() || second.empty() ? L"" : first + L" \xFF5E " + second);
  };
  // A new rectangle refills the list in the mode that is checked; anything but the catalogue mode
  // counts as mosaic.
  lblCoordinate.onChange = [this] {
    if (chkSelect[0].Value()) {
      Extraction();
    } else {
      Mosaic();
    }
  };
  btnNGC[0].onClick = [this] { Extraction(); };
  btnNGC[1].onClick = [this] { AddToPlan(); };
  btnNGC[2].onClick = [this] { CancelDialog(); };
}

// Only stored flags that are true are applied; a false or missing one leaves its box as it is. The
// modes come last, when the filters and mosaic values they use are in place.
void frmDiagonal::RestoreSettings() {
  const std::wstring& file = Settings().IniFilePath;
  for (int i = 0; i < 4; ++i) {
    if (StoredFlag(kCatalogueSection, Key(L"cat", i))) chkCatalog[i].SetValue(1);
  }
  for (int i = 0; i < 6; ++i) {
    if (StoredFlag(kCatalogueSection, Key(L"typ", i))) chkType[i].SetValue(1);
  }
  for (int i = 0; i < 2; ++i) txtMag[i].SetText(GetIniValue(file, kCatalogueSection, Key(L"mag", i)));
  // Checked after both limits are filled in, so that filtering does not start with half a range.
  if (StoredFlag(kCatalogueSection, L"mag")) chkMag.SetValue(1);
  for (int i = 0; i < 5; ++i) txtTip[i].SetText(GetIniValue(file, kMosaicSection, Key(L"Tip", i)));
  if (StoredFlag(kCatalogueSection, L"Visible")) chkSelect[0].SetValue(1);
  if (StoredFlag(kMosaicSection, L"Visible")) chkSelect[1].SetValue(1);
}

// Writes the values of the checked mode only and leaves those stored for the other. Both Visible
// flags are written together, so one mode is marked for the next load.
void frmDiagonal::SaveSettings() {
  const std::wstring& file = Settings().IniFilePath;
  if (chkSelect[0].Value()) {
    StoreFlag(kCatalogueSection, L"Visible", true);
    StoreFlag(kMosaicSection, L"Visible", false);
    for (int i = 0; i < 4; ++i) StoreFlag(kCatalogueSection, Key(L"cat", i), chkCatalog[i].Value() != 0);
    for (int i = 0; i < 6; ++i) StoreFlag(kCatalogueSection, Key(L"typ", i), chkType[i].Value() != 0);
    for (int i = 0; i < 2; ++i) PutIniValue(file, kCatalogueSection, Key(L"mag", i), txtMag[i].Text());
    StoreFlag(kCatalogueSection, L"mag", chkMag.Value() != 0);
  }
  if (chkSelect[1].Value()) {
    StoreFlag(kCatalogueSection, L"Visible", false);
    StoreFlag(kMosaicSection, L"Visible", true);
    for (int i = 0; i < 5; ++i) {
      // Stored as the number the text starts with, unlike the magnitude limits, which are kept as
      // typed.
      PutIniValue(file, kMosaicSection, Key(L"Tip", i), StoredNumber(LeadingNumber(txtTip[i].Text())));
    }
  }
}

// Handles a click on either mode box. Unchecking one checks the other and leaves at once; checking
// one clears the other, swaps the frames and rebuilds the list for the new mode.
void frmDiagonal::SelectMode(int index) {
  const int other = 1 - index;
  if (!chkSelect[index].Value()) {
    chkSelect[other].SetValue(1);  // one of the two stays checked
    return;
  }
  const bool mosaic = index == 1;
  fraCount.SetCaption(mosaic ? L"モザイク撮影の件数" : L"カタログ天体の抽出件数");
  chkSelect[other].SetValue(0);
  for (auto& frame : catalogueFrames_) frame->SetVisible(!mosaic);
  for (auto& frame : mosaicFrames_) frame->SetVisible(mosaic);
  if (mosaic) {
    Mosaic();
  } else {
    Extraction();
  }
}

CatalogueFilter frmDiagonal::Filter() const {
  CatalogueFilter filter;
  for (int i = 0; i < 4; ++i) filter.catalogues[i] = chkCatalog[i].Value() != 0;
  for (int i = 0; i < 6; ++i) filter.types[i] = chkType[i].Value() != 0;
  filter.magnitudeOn = chkMag.Value() != 0;
  filter.brightest = static_cast<float>(LeadingNumber(txtMag[0].Text()));
  filter.faintest = static_cast<float>(LeadingNumber(txtMag[1].Text()));
  return filter;
}

// The values are passed by position, so the order of the boxes must match the order of the members
// of MosaicInputs.
MosaicInputs frmDiagonal::Inputs() const {
  double values[5];
  for (int i = 0; i < 5; ++i) values[i] = LeadingNumber(txtTip[i].Text());
  return {values[0], values[1], values[2], values[3], values[4]};
}

// Without a rectangle the present list stays. Otherwise it is cleared first, because NGC2000ext
// only appends.
void frmDiagonal::Extraction() {
  if (lblCoordinate.Caption().empty()) return;
  NgcList.Clear();
  NGC2000ext();
}

// When the catalogue cannot be read, nothing is added, but the message and the count are still
// brought up to date.
void frmDiagonal::NGC2000ext() {
  std::vector<std::wstring> lines;
  std::wstring message;
  const bool read = ReadCatalogueFile(&lines, &message);
  lblMessage.SetCaption(message);
  if (read) {
    const SkyRectangle rectangle = ReadRectangle(lblXY[0].Caption(), lblXY[1].Caption());
    for (const CatalogueRecord& record : RecordsInRectangle(lines, rectangle)) addJoblist(record);
  }
  lblCnt.SetCaption(CountCaption(NgcList.ListCount()));
}

// The filter is read from the controls anew for each record.
void frmDiagonal::addJoblist(const CatalogueRecord& record) {
  if (PassesFilter(record, Filter())) NgcList.AddItem(CatalogueTargetText(record));
}

void frmDiagonal::Mosaic() {
  // Worked out before the rectangle is tested, so the angles show even without one, and before
  // Mosaicext, which uses angles_ as it finds them.
  angles_ = FieldAnglesOf(Inputs());
  lblGakaku.SetCaption(FieldAngleCaption(angles_));
  if (lblCoordinate.Caption().empty()) return;
  NgcList.Clear();
  Mosaicext();
}

void frmDiagonal::Mosaicext() {
  lblMessage.SetCaption(L"");
  const std::vector<std::wstring> entries =
      MosaicSortEntries(ReadRectangle(lblXY[0].Caption(), lblXY[1].Caption()), Inputs(), angles_);
  // SortList receives a copy of the entries; the targets below are built from the entries
  // themselves.
  SortList.Clear();
  for (const std::wstring& entry : entries) SortList.AddItem(entry);
  // Cleared here as well, so a direct call replaces the list instead of adding to it.
  NgcList.Clear();
  for (const std::wstring& target : MosaicTargets(entries)) NgcList.AddItem(target);
  lblCnt.SetCaption(CountCaption(NgcList.ListCount()));
}

void frmDiagonal::AddToPlan() {
  // Saved before the count is tested, so the choices are kept even when there is nothing to hand
  // over.
  SaveSettings();
  const int count = NgcList.ListCount();
  if (count == 0) return;
  // Opens the bracket that EndExtractionHandOver closes. The early return above lies outside it,
  // so an empty list never leaves it open.
  main_.BeginExtractionHandOver();
  for (int i = 0; i < count; ++i) {
    // Set again for each target, so every caption arrives with Check1 at 1 even if handling the
    // one before changed it.
    main_.Check1.SetValue(1);
    main_.lblClipBoard.SetCaption(NgcList.List(i));
  }
  // All entries are deselected first, leaving only the first one selected. The count is asked
  // again because the hand-over may have changed the list.
  for (int i = 0; i < main_.JobList.ListCount(); ++i) main_.JobList.SetSelected(i, false);
  if (main_.JobList.ListCount() > 0) main_.JobList.SetSelected(0, true);
  main_.Check1.SetValue(0);
  main_.EndExtractionHandOver();
  // Hidden, not unloaded: unloading would make the main window forget the extraction and so end
  // its undo.
  Hide();
}

// Resets Check1 and hides without saving settings; the list and the entries stay for the next
// showing.
void frmDiagonal::CancelDialog() {
  main_.Check1.SetValue(0);
  Hide();
}

// Saves the position while the window still exists, and does not refuse the closing.
bool frmDiagonal::OnQueryUnload() {
  main_.Check1.SetValue(0);
  settings::SaveFormPosition(*this);
  Hide();
  return true;
}

void frmDiagonal::OnUnload() {
  // The results go with the dialog: the undo has nothing left to take back.
  main_.ForgetExtraction();
}

}  // namespace kav::plan
