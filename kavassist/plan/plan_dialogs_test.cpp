// The extraction dialog on the catalogue fixture (filters, corners, the wrap through 0 h, the
// modes and their settings), the hand-over and its undo, and the coordinate dialog.
#include "kavassist/plan/plan_test_support.h"

#include "kavassist/plan/catalogue_record.h"
#include "kavassist/plan/plan_dialogs.h"
#include "kavassist/plan/resource.h"
#include "kavassist/settings_log/ini_access.h"

namespace kav::plan::testing {
namespace {

// The rectangle around Orion's sword: two fixture objects lie exactly on its corners.
const wchar_t kLow[] = L"05h20m00s,-07\xFF9F" L"00'00\"";
const wchar_t kHigh[] = L"05h45m00s,-01\xFF9F" L"00'00\"";

std::wstring Target(const std::wstring& name) {
  return name + L"\r\n赤経 01h00m00.0s 赤緯 +10\xFF9F" L"00'00\" (J2000)\r\n";
}

class PlanDialogsTest : public PlanWindowTest {
 protected:
  void SetUp() override {
    PlanWindowTest::SetUp();
    fs::copy_file(Fixture(L"catalog2000.cat"), folder / L"ngc2000" / L"catalog2000.cat");
  }
  PlanDialogs& Dialogs() { return *window->OwnPlanDialogs(); }
  // The dialog in catalogue mode with every catalogue and type box checked.
  frmDiagonal& CatalogueMode() {
    frmDiagonal& d = Dialogs().Diagonal();
    d.chkSelect[0].SetValue(1);
    for (forms::CheckBox& box : d.chkCatalog) box.SetValue(1);
    for (forms::CheckBox& box : d.chkType) box.SetValue(1);
    return d;
  }
  static void Corners(frmDiagonal& d, const std::wstring& first, const std::wstring& second) {
    d.lblXY[0].SetCaption(first);
    d.lblXY[1].SetCaption(second);
  }
  // The names of the results (their first lines up to the type).
  static std::vector<std::wstring> Names(const frmDiagonal& d) {
    std::vector<std::wstring> names;
    for (const std::wstring& text : Items(d.NgcList)) names.push_back(text.substr(0, text.find(L" (")));
    return names;
  }
  static std::wstring Ini(const wchar_t* section, const wchar_t* key) {
    return settings::GetIniValue(settings::Settings().IniFilePath, section, key);
  }
};

TEST_F(PlanDialogsTest, ExtractionFiltersCornersAndTexts) {
  frmDiagonal& d = CatalogueMode();
  Corners(d, kHigh, kLow);
  EXPECT_EQ(std::wstring(kHigh) + L" \xFF5E " + kLow, d.lblCoordinate.Caption());
  EXPECT_EQ((std::vector<std::wstring>{L"NGC1976 M042", L"IC0434", L"NGC1788", L"NGC1904 M079", L"NGC1999",
                                       L"UGC03300", L"IC0430"}),
            Names(d));
  EXPECT_EQ(L"該当件数： 7件", d.lblCnt.Caption());
  EXPECT_EQ(L"NGC1976 M042 (Nb)\r\n赤経 05h35m24.00s  赤緯 -05\xFF9F" L"27'00.0\" (J2000)\r\nMag\xFF1A" L"4.0\r\n",
            d.NgcList.List(0));
  EXPECT_EQ(L"IC0434 (Nb)\r\n赤経 05h41m00.00s  赤緯 -02\xFF9F" L"28'00.0\" (J2000)\r\nMag\xFF1A     \r\n",
            d.NgcList.List(1));

  struct Case {
    const char* catalogues;  // M, NGC, IC, UGC
    const char* types;       // Gb, OC, Pl, Nb, Gx, other
    const wchar_t* range;    // null: the magnitude range off
    std::vector<std::wstring> names;
  } cases[] = {
      {"1000", "111111", nullptr, {L"NGC1976 M042", L"NGC1904 M079"}},
      {"0100", "111111", nullptr, {L"NGC1976 M042", L"NGC1788", L"NGC1904 M079", L"NGC1999"}},
      {"0010", "111111", nullptr, {L"IC0434", L"IC0430"}},
      {"0001", "111111", nullptr, {L"UGC03300"}},
      {"1111", "100000", nullptr, {L"NGC1904 M079"}},
      {"1111", "010000", nullptr, {L"NGC1788"}},
      {"1111", "001000", nullptr, {L"NGC1999"}},
      {"1111", "000100", nullptr, {L"NGC1976 M042", L"IC0434"}},
      {"1111", "000010", nullptr, {L"UGC03300"}},
      {"1111", "000001", nullptr, {L"IC0430"}},
      {"1111", "111111", L"4.0|10.5", {L"NGC1976 M042", L"NGC1788", L"NGC1904 M079", L"NGC1999"}},
      {"0000", "111111", nullptr, {}},
  };
  for (const Case& c : cases) {
    d.chkMag.SetValue(0);
    for (int i = 0; i < 4; ++i) d.chkCatalog[i].SetValue(c.catalogues[i] == '1');
    for (int i = 0; i < 6; ++i) d.chkType[i].SetValue(c.types[i] == '1');
    if (c.range) {
      const std::wstring range = c.range;
      d.txtMag[0].SetText(range.substr(0, range.find(L'|')));
      d.txtMag[1].SetText(range.substr(range.find(L'|') + 1));
      d.chkMag.SetValue(1);
    }
    EXPECT_EQ(c.names, Names(d)) << c.catalogues << " " << c.types;
    EXPECT_EQ(L"該当件数： " + std::to_wstring(c.names.size()) + L"件", d.lblCnt.Caption());
  }

  // Through 0 h: the objects up to 24 h first, then those from 0 h, each part in catalogue order.
  d.chkMag.SetValue(0);
  for (forms::CheckBox& box : d.chkCatalog) box.SetValue(1);
  for (forms::CheckBox& box : d.chkType) box.SetValue(1);
  Corners(d, L"00h10m00s,+61\xFF9F" L"00'00\"", L"23h50m00s,+55\xFF9F" L"00'00\"");
  EXPECT_EQ((std::vector<std::wstring>{L"NGC7789", L"NGC0009", L"UGC00012"}), Names(d));

  // Without the catalogue file nothing is found, and the dialog says which file is missing.
  fs::remove(folder / L"ngc2000" / L"catalog2000.cat");
  d.btnNGC[0].Click();
  EXPECT_EQ(0, d.NgcList.ListCount());
  EXPECT_EQ(L"該当件数： 0件", d.lblCnt.Caption());
  EXPECT_EQ(MissingCatalogueMessage(folder.wstring() + L"\\ngc2000\\catalog2000.cat"), d.lblMessage.Caption());
}

TEST_F(PlanDialogsTest, ModesAndTheirSettings) {
  frmDiagonal& fresh = Dialogs().Diagonal();
  // No stored settings: no mode, every box clear, the mosaic boxes empty.
  EXPECT_EQ(0, fresh.chkSelect[0].Value() + fresh.chkSelect[1].Value() + fresh.chkCatalog[1].Value());
  EXPECT_EQ(L"画角 --------", fresh.lblGakaku.Caption());
  Corners(fresh, kLow, kHigh);  // no mode: the mosaic runs, and without a step it has no tiles
  EXPECT_EQ(L"該当件数： 0件", fresh.lblCnt.Caption());
  fresh.Unload();

  const std::wstring& file = settings::Settings().IniFilePath;
  const wchar_t* tips[] = {L" 36", L" 24", L" 1916", L" 10", L" 10"};
  for (int i = 0; i < 5; ++i) settings::PutIniValue(file, L"Mosaic", L"Tip" + std::to_wstring(i), tips[i]);
  settings::PutIniValue(file, L"Mosaic", L"Visible", L"True");
  settings::PutIniValue(file, L"NGC2000", L"cat1", L"yes");  // not a truth value: unchecked
  frmDiagonal& d = Dialogs().Diagonal();
  EXPECT_EQ(1, d.chkSelect[1].Value());
  EXPECT_EQ(0, d.chkCatalog[1].Value());
  EXPECT_EQ(L"画角 64.6' \u00D7 43.1'", d.lblGakaku.Caption());
  EXPECT_EQ(L"モザイク撮影の件数", d.fraCount.Caption());
  Corners(d, L"05h00m00s,+00\xFF9F" L"00'00\"", L"05h00m00s,+02\xFF9F" L"00'00\"");
  EXPECT_EQ(L"該当件数： 5件", d.lblCnt.Caption());
  EXPECT_EQ(L"MS-001\r\n赤経 05h00m00.0s 赤緯 +00\xFF9F" L"00'00\" (J2000)\r\n", d.NgcList.List(0));
  d.txtTip[4].SetText(L"100");  // every change replans: a full overlap leaves no step
  EXPECT_EQ(L"該当件数： 0件", d.lblCnt.Caption());
  d.txtTip[4].SetText(L"10");
  d.txtTip[0].SetText(L"36.0");
  d.txtTip[3].SetText(L"0.5");
  d.AddToPlan();
  // Stored as numbers (the profile functions trim the blank before them).
  EXPECT_EQ(L"36", Ini(L"Mosaic", L"Tip0"));
  EXPECT_EQ(L".5", Ini(L"Mosaic", L"Tip3"));
  EXPECT_EQ(L"1916", Ini(L"Mosaic", L"Tip2"));
  EXPECT_EQ(L"True", Ini(L"Mosaic", L"Visible"));
  EXPECT_EQ(L"False", Ini(L"NGC2000", L"Visible"));
  EXPECT_EQ(5, window->JobList.ListCount());

  // Clearing the mode box checks the other one: one stays checked.
  d.chkSelect[1].SetValue(0);
  EXPECT_EQ(1, d.chkSelect[0].Value());
  EXPECT_EQ(L"カタログ天体の抽出件数", d.fraCount.Caption());
  d.chkSelect[0].SetValue(0);
  EXPECT_EQ(1, d.chkSelect[1].Value());
}

TEST_F(PlanDialogsTest, UndoRemovesExactlyTheRowsOfTheHandOver) {
  frmKAVaps& w = *window;
  Take({Target(L"A"), Target(L"B"), Target(L"C")});
  w.JobList.SetListIndex(1);
  frmDiagonal& d = CatalogueMode();
  Corners(d, kLow, kHigh);
  d.Show();
  d.AddToPlan();
  const std::vector<std::wstring> extended = {L"A",       L"B",           L"NGC1976 M042 (Nb)", L"IC0434 (Nb)",
                                              L"NGC1788 (OC)", L"NGC1904 M079 (Gb)", L"NGC1999 (Pl)",
                                              L"UGC03300 (Gx)", L"IC0430 (D*)", L"C"};
  EXPECT_EQ(extended, Items(w.JobList));
  ExpectAligned();
  EXPECT_TRUE(w.JobList.Selected(0));
  EXPECT_EQ(0, w.Check1.Value());
  EXPECT_FALSE(IsWindowVisible(d.Handle()));
  ASSERT_TRUE(w.MenuEnabled(IDM_UNDO));
  // Looking at the results is no change: the undo stays.
  w.JobList.SetListIndex(4);
  w.JobList.SetListIndex(9);
  ASSERT_TRUE(w.MenuEnabled(IDM_UNDO));

  w.OnMenu(IDM_UNDO);
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"B", L"C"}), Items(w.JobList));
  EXPECT_EQ((std::vector<std::wstring>{Target(L"A"), Target(L"B"), Target(L"C")}), Items(w.AllList));
  ExpectAligned();
  EXPECT_FALSE(w.MenuEnabled(IDM_UNDO));
  EXPECT_TRUE(IsWindowVisible(d.Handle()));  // shown again with its results
  EXPECT_EQ(7, d.NgcList.ListCount());

  // Any other change of the plan after a hand-over ends its undo.
  w.JobList.SetListIndex(0);
  d.AddToPlan();
  ASSERT_TRUE(w.MenuEnabled(IDM_UNDO));
  Take({Target(L"D")});
  EXPECT_FALSE(w.MenuEnabled(IDM_UNDO));
  w.OnMenu(IDM_UNDO);
  EXPECT_EQ(11u, Items(w.JobList).size());

  // Closing the dialog with its close box takes its results along: undo removes nothing.
  d.AddToPlan();
  ASSERT_TRUE(w.MenuEnabled(IDM_UNDO));
  SendMessageW(d.Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(d.Loaded());
  w.OnMenu(IDM_UNDO);
  EXPECT_EQ(18u, Items(w.JobList).size());
  ExpectAligned();
}

class CoordinateDialog : public PlanDialogsTest {
 protected:
  void Type(forms::TextBox& box, const std::wstring& keys) {
    for (wchar_t key : keys) SendMessageW(box.Handle(), WM_CHAR, key, 0);
  }
  bool PutOnClipboard(HWND owner, const std::wstring& text) {
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    return true;
  }
};

TEST_F(CoordinateDialog, TypedSearchedAndCopiedTargets) {
  frmKAVaps& w = *window;
  frmCoordinate& c = Dialogs().Coordinate();
  EXPECT_FALSE(w.btnStartStop.Enabled());
  EXPECT_FALSE(w.btnDiagonal.Enabled());
  EXPECT_EQ(L"00h00m00.00s", c.lblCoord[0].Caption());
  EXPECT_EQ(L"+00d00'00.0\"", c.lblCoord[1].Caption());
  EXPECT_FALSE(c.btnNGC[0].Enabled());  // no name yet

  // Enter in the name box searches.
  const struct {
    const wchar_t* typed;
    const wchar_t* name;
  } searches[] = {{L"m42", L"NGC1976 M042"}, {L"NGC 224", L"NGC0224 M031"}, {L"ic434", L"IC0434"},
                  {L"UGC 12", L"UGC00012"}};
  for (const auto& s : searches) {
    c.txtCoord[0].SetText(s.typed);
    Type(c.txtCoord[0], L"\r");
    EXPECT_TRUE(c.Found()) << s.typed;
    EXPECT_EQ(s.name, c.txtCoord[0].Text());
  }
  EXPECT_EQ(L"00h03m18.00s  ", c.lblCoord[0].Caption());
  EXPECT_EQ(L"+60\xFF9F" L"00'00.0\"", c.lblCoord[1].Caption());
  c.btnNGC[0].Click();
  EXPECT_EQ(L"UGC00012 (Gx)\r\n赤経 00h03m18.00s  赤緯 +60\xFF9F" L"00'00.0\" (J2000)\r\nMag\xFF1A" L"14.5\r\n",
            w.AllList.List(0));
  EXPECT_EQ(0, w.Check1.Value());
  c.txtCoord[0].SetText(L"Orion");
  c.btnSearch.Click();
  EXPECT_FALSE(c.Found());
  EXPECT_EQ(L"Orion", c.txtCoord[0].Text());  // nothing else changes

  // A key typed in a coordinate box hands over the typed form.
  c.txtCoord[0].SetText(L"T1");
  c.txtCoord[1].SetText(L"");
  Type(c.txtCoord[1], L"0535173");
  c.txtCoord[2].SetText(L"-052328");
  EXPECT_EQ(L"05h35m17.30s", c.lblCoord[0].Caption());
  c.btnNGC[0].Click();
  EXPECT_EQ(L"T1", w.JobList.List(1));
  EXPECT_EQ(L"05h35m17.30s,-05d23'28.0\",", w.RaDecList.List(1));
  // Beyond the pole, or without a name, nothing can be handed over.
  c.txtCoord[2].SetText(L"9030");
  EXPECT_EQ(L"", c.lblCoord[1].Caption());
  EXPECT_FALSE(c.btnNGC[0].Enabled());
  c.txtCoord[2].SetText(L"90");
  EXPECT_TRUE(c.btnNGC[0].Enabled());
  c.txtCoord[0].SetText(L"");
  EXPECT_FALSE(c.btnNGC[0].Enabled());
  c.HandOver();
  EXPECT_EQ(2, w.JobList.ListCount());

  // A " = " coordinate text is taken off the clipboard; any other copy stays there.
  ASSERT_TRUE(PutOnClipboard(c.Handle(), L"A = B = 05351730-0523280\r\n"));
  c.TakeClipboardText();
  EXPECT_EQ(L"B", c.txtCoord[0].Text());
  EXPECT_EQ(L"05351730", c.txtCoord[1].Text());
  EXPECT_EQ(L"-0523280", c.txtCoord[2].Text());
  EXPECT_FALSE(c.Found());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  ASSERT_TRUE(PutOnClipboard(c.Handle(), L"a note copied elsewhere"));
  c.TakeClipboardText();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(L"B", c.txtCoord[0].Text());

  // Without the catalogue file a search says which file is missing.
  fs::remove(folder / L"ngc2000" / L"catalog2000.cat");
  c.txtCoord[0].SetText(L"m42");
  c.btnSearch.Click();
  EXPECT_FALSE(c.Found());
  EXPECT_EQ(MissingCatalogueMessage(folder.wstring() + L"\\ngc2000\\catalog2000.cat"), c.lblMessage.Caption());

  w.Check1.SetValue(1);
  SendMessageW(c.Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(c.Loaded());
  EXPECT_EQ(0, w.Check1.Value());
  EXPECT_TRUE(w.btnStartStop.Enabled());
  EXPECT_TRUE(w.btnDiagonal.Enabled());
}

}  // namespace
}  // namespace kav::plan::testing
