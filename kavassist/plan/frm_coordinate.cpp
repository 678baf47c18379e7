/*
 * Runs the dialog that gathers one target from typing, a catalogue search or the clipboard. Typed
 * digits pass through change handlers into two captions, and these with the name decide whether
 * the add button is enabled; a search writes the captions directly. A timer moves a fitting
 * clipboard text into a label whose change handler fills the boxes and so joins the typed path.
 * found_ decides at hand-over between the catalogue's target text and one built from the name and
 * captions. Two buttons of the main window stay disabled from loading to unloading.
 */
#include "kavassist/plan/frm_coordinate.h"

#include "kavassist/plan/catalogue_record.h"
#include "kavassist/plan/coordinate_entry.h"
#include "kavassist/plan/frm_kavaps.h"
#include "kavassist/settings_log/geometry.h"

namespace kav::plan {
namespace {

constexpr wchar_t kRaPlaceholder[] = L"hhmmssss";
// The literal is split because a hex escape takes every hex digit that follows, and "dd" would be
// read as part of it.
constexpr wchar_t kDecPlaceholder[] = L"\x00B1" L"ddmmsss";
constexpr COLORREF kDarkBack = RGB(48, 48, 48);
constexpr COLORREF kPanel = RGB(96, 96, 96);

// True only when a coordinate text was read and taken. Once the clipboard is open, every path must
// reach CloseClipboard, or other programs stay locked out.
bool ReadClipboardText(HWND owner, std::wstring* text) {
  if (!OpenClipboard(owner)) return false;
  bool read = false;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      *text = chars;
      // The data belongs to the clipboard, so it is copied while locked and not freed here. It is
      // unlocked before EmptyClipboard, which releases it.
      GlobalUnlock(data);
      read = true;
    }
  }
  // Only a coordinate text is taken off the clipboard; any other copy stays where it is.
  if (read && ReadClipboardPosition(*text)) {
    EmptyClipboard();
  } else {
    read = false;
  }
  CloseClipboard();
  return read;
}

}  // namespace

frmCoordinate::frmCoordinate(frmKAVaps& main) : main_(main) {}

// Unloads while this class's overrides can still be reached; from the base destructor a virtual
// call would no longer find them.
frmCoordinate::~frmCoordinate() { Unload(); }

bool frmCoordinate::Load() {
  // Created once and shared by every later instance of the dialog.
  static const HBRUSH dark = CreateSolidBrush(kDarkBack);
  if (!CreateForm(L"frmCoordinate", L"座標指定・天体名指定", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                  WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_CONTROLPARENT, 4590, 2640, nullptr, main_.Handle(),
                  dark)) {
    return false;
  }
  if (!CreateControls()) {
    Unload();
    return false;
  }
  WireHandlers();
  SetTopmost(true);
  SetSizeTwips(4590, 2640);
  settings::LoadFormPosition(*this);
  // Comes after the last step that can fail, so a failed load does not leave these buttons
  // disabled. OnUnload enables them again.
  main_.btnStartStop.SetEnabled(false);
  main_.btnDiagonal.SetEnabled(false);
  ClipTimer.SetInterval(200);
  ClipTimer.SetEnabled(true);
  txtCoord[0].SetText(L"");
  txtCoord[1].SetText(kRaPlaceholder);
  txtCoord[2].SetText(kDecPlaceholder);
  UpdateAddButton();
  return true;
}

bool frmCoordinate::CreateControls() {
  HWND form = Form::Handle();
  // Create stands before "&& ok" throughout, so each control is still attempted after an earlier
  // failure and the result stays false.
  bool ok = true;
  auto caption = [&](HWND parent, const wchar_t* text, forms::Place place) {
    captions_.push_back(std::make_unique<forms::Label>());
    ok = captions_.back()->Create(parent, text, place, 0) && ok;
    captions_.back()->SetColors(RGB(255, 255, 255), kDarkBack);
  };
  caption(form, L"天体名", {120, 120, 700, 270});
  ok = txtCoord[0].Create(form, {840, 90, 2200, 300}, 0) && ok;
  ok = btnSearch.Create(form, L"検索", {3120, 90, 1200, 300}, 0) && ok;
  caption(form, L"赤経", {120, 480, 700, 270});
  ok = txtCoord[1].Create(form, {840, 450, 1300, 300}, 0) && ok;
  caption(form, L"赤緯", {2220, 480, 600, 270});
  ok = txtCoord[2].Create(form, {2820, 450, 1300, 300}, 0) && ok;
  frames_.push_back(std::make_unique<forms::Container>());
  // The reference survives later growth of frames_, because the vector holds pointers and the
  // containers themselves do not move.
  forms::Container& panel = *frames_.back();
  ok = panel.Create(form, L"", {120, 840, 4200, 330}, 0, false) && ok;
  panel.SetBackColor(kPanel);
  const wchar_t* names[] = {L"RA:", L"DEC:"};
  for (int i = 0; i < 2; ++i) {
    captions_.push_back(std::make_unique<forms::Label>());
    ok = captions_.back()->Create(panel.Handle(), names[i], {60 + 2100 * i, 30, 480, 270}, 0) && ok;
    captions_.back()->SetColors(RGB(255, 255, 0), kPanel);
    ok = lblCoord[i].Create(panel.Handle(), L"", {540 + 2100 * i, 30, 1500, 270}, 0) && ok;
    lblCoord[i].SetColors(RGB(255, 255, 0), kPanel);
  }
  ok = btnNGC[0].Create(form, L"リストに追加", {840, 1260, 1500, 330}, 0) && ok;
  ok = btnNGC[1].Create(form, L"キャンセル", {2460, 1260, 1500, 330}, 0) && ok;
  ok = lblMessage.Create(form, L"", {120, 1680, 4200, 420}, 0) && ok;
  lblMessage.SetColors(RGB(255, 255, 255), kDarkBack);
  // Beyond the visible area.
  frames_.push_back(std::make_unique<forms::Container>());
  // These labels carry data rather than show it: lblClipBoard passes on the clipboard text and
  // lblCatalog keeps the target text of a search hit. Their left edge of 4800 lies outside the
  // form's 4590.
  ok = frames_.back()->Create(form, L"クリップボード監視", {4800, 120, 3000, 700}, 0) && ok;
  ok = lblClipBoard.Create(frames_.back()->Handle(), L"", {120, 270, 2700, 300}, 0) && ok;
  ok = lblCatalog.Create(form, L"", {4800, 900, 3000, 900}, 0) && ok;
  return ok;
}

void frmCoordinate::WireHandlers() {
  ClipTimer.onTimer = [this] { TakeClipboardText(); };
  lblClipBoard.onChange = [this] { TakePosition(); };
  txtCoord[0].onChange = [this] { UpdateAddButton(); };
  txtCoord[1].onChange = [this] { Racheck(txtCoord[1].Text()); };
  txtCoord[2].onChange = [this] { Deccheck(txtCoord[2].Text()); };
  txtCoord[1].onGotFocus = [this] {
    if (txtCoord[1].Text() == kRaPlaceholder) txtCoord[1].SetText(L"");
  };
  txtCoord[2].onGotFocus = [this] {
    if (txtCoord[2].Text() == kDecPlaceholder) txtCoord[2].SetText(L"");
  };
  txtCoord[0].onKeyPress = [this](wchar_t key) {
    if (key == L'\r') btnSearch.Click();
  };
  // Typing a coordinate ends the catalogue hit, so the hand-over then uses the captions.
  for (int i : {1, 2}) txtCoord[i].onKeyPress = [this](wchar_t) { found_ = false; };
  for (forms::TextBox& box : txtCoord) box.WatchKeys();
  btnSearch.onClick = [this] { found_ = SearchObject(txtCoord[0].Text()); };
  btnNGC[0].onClick = [this] { HandOver(); };
  // The query step is called by hand here so that the position is saved before unloading.
  btnNGC[1].onClick = [this] {
    if (OnQueryUnload()) Unload();
  };
}

// An invalid text empties the caption, which in turn disables the add button.
bool frmCoordinate::Racheck(const std::wstring& typed) {
  const std::optional<std::wstring> text = TypedRaText(typed);
  lblCoord[0].SetCaption(text.value_or(L""));
  UpdateAddButton();
  return text.has_value();
}

bool frmCoordinate::Deccheck(const std::wstring& typed) {
  const std::optional<std::wstring> text = TypedDecText(typed);
  lblCoord[1].SetCaption(text.value_or(L""));
  UpdateAddButton();
  return text.has_value();
}

// The first line holding the key wins. The click handler stores the result in found_; a direct
// call leaves it unchanged.
bool frmCoordinate::SearchObject(const std::wstring& designation) {
  const std::optional<std::wstring> key = CatalogueKeyOf(designation);
  if (!key) return false;
  std::vector<std::wstring> lines;
  std::wstring message;
  const bool read = ReadCatalogueFile(&lines, &message);
  lblMessage.SetCaption(message);
  if (!read) return false;
  for (const std::wstring& line : lines) {
    // The key may stand anywhere in the line. Its zero padding separates short numbers: M4 is
    // sought as M004 and does not hit M042.
    if (line.find(*key) == std::wstring::npos) continue;
    const CatalogueRecord record = ReadCatalogueRecord(line);
    // The captions are set directly, so the two coordinate boxes keep their old text after a hit.
    lblCoord[0].SetCaption(CatalogueRaDisplay(record));
    lblCoord[1].SetCaption(CatalogueDecDisplay(record));
    txtCoord[0].SetText(record.name);
    lblCatalog.SetCaption(CatalogueTargetText(record));
    UpdateAddButton();
    return true;
  }
  return false;
}

void frmCoordinate::TakeClipboardText() {
  // The sequence number changes with the clipboard's content, so an unchanged clipboard is not
  // opened on every tick.
  if (GetClipboardSequenceNumber() == clipboardSeen_) return;
  std::wstring text;
  const bool taken = ReadClipboardText(Form::Handle(), &text);
  // Asked again because emptying the clipboard raises the number too; the earlier value would make
  // the next tick take that for a new copy.
  clipboardSeen_ = GetClipboardSequenceNumber();
  if (taken) lblClipBoard.SetCaption(text);
}

void frmCoordinate::TakePosition() {
  const std::optional<ClipboardPosition> position = ReadClipboardPosition(lblClipBoard.Caption());
  if (!position) return;
  // The change handlers turn the raw digits into captions: 05351730 shows as 05h35m17.30s.
  txtCoord[1].SetText(position->ra);
  txtCoord[2].SetText(position->dec);
  txtCoord[0].SetText(position->name);
  found_ = false;
}

void frmCoordinate::UpdateAddButton() {
  // A target needs a name and both coordinates.
  btnNGC[0].SetEnabled(!txtCoord[0].Text().empty() && !lblCoord[0].Caption().empty() &&
                       !lblCoord[1].Caption().empty());
}

void frmCoordinate::HandOver() {
  // Guards direct calls as well: with the button disabled, the name or a coordinate is missing.
  if (!btnNGC[0].Enabled()) return;
  const std::wstring text = found_ ? lblCatalog.Caption()
                                   : txtCoord[0].Text() + L"\r\n赤経 " + lblCoord[0].Caption() + L" 赤緯 " +
                                         lblCoord[1].Caption() + L" (J2000)";
  // The caption must change while Check1 is 1, so it is set between these two steps.
  main_.Check1.SetValue(1);
  main_.lblClipBoard.SetCaption(text);
  main_.Check1.SetValue(0);
}

bool frmCoordinate::OnQueryUnload() {
  main_.Check1.SetValue(0);
  settings::SaveFormPosition(*this);
  return true;
}

void frmCoordinate::OnUnload() {
  main_.btnStartStop.SetEnabled(true);
  main_.btnDiagonal.SetEnabled(true);
  // Stops the polling, so that no tick works on the dialog after it is unloaded.
  ClipTimer.SetInterval(0);
  ClipTimer.SetEnabled(false);
}

}  // namespace kav::plan
