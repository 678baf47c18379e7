// Scenario files and foreign target lists read through the main window (files in the ANSI code
// page; the Japanese ones need code page 932 and are skipped elsewhere).
#include "kavassist/plan/plan_test_support.h"

#include <shlobj.h>
#include <shobjidl.h>

#include "kavassist/plan/resource.h"

namespace kav::plan::testing {
namespace {

// Each test reads copied fixture files into a real main window and compares the resulting rows,
// message boxes, flags and menu entries with exact expectations. ExpectAligned follows most reads,
// since the window depends on its parallel lists having matching rows. boxes.shown gathers the
// messages in order and is cleared between two reads of one test, so each comparison covers one
// step. The round-trip tests point CurrentFilePath at a second file before saving and compare its
// bytes with the fixture.
bool Japanese() { return GetACP() == 932; }

using PlanFiles = PlanWindowTest;

TEST_F(PlanFiles, ScenarioFileRoundTripsByteForByte) {
  if (!Japanese()) GTEST_SKIP() << "needs code page 932";
  const std::wstring path = Copy(L"two_targets.txt");
  Read(path);
  frmKAVaps& w = *window;
  EXPECT_EQ((std::vector<std::wstring>{L"M42 オリオン大星雲", L"NGC2024 燃える木"}), Items(w.JobList));
  ExpectAligned();
  // The literal is split after the escape because a hex escape takes in all hex digits that
  // follow; unsplit, the 51 would become part of the character.
  EXPECT_EQ(L"05h41m43.0s,-01\xFF9F" L"51'00\",", w.RaDecList.List(1));
  EXPECT_EQ(L"19", w.lblTime[5].Caption());
  EXPECT_EQ(L"30", w.lblTime[8].Caption());
  EXPECT_FALSE(w.ListChanged);  // read into an emptied list
  EXPECT_EQ(path, w.CurrentFilePath);
  // The last target is current: its one condition line is shown, the entry unchanged.
  EXPECT_EQ(L"NGC2024 燃える木", w.lblTargetName.Caption());
  // NumberForm puts a blank before a positive number, so row 2 of 2 reads " 2/ 2".
  EXPECT_EQ(L" 2/ 2", w.lblCounter.Caption());
  EXPECT_EQ(L"10", w.lblTime[1].Caption());
  EXPECT_EQ(L"060", w.lblTime[4].Caption());
  EXPECT_TRUE(w.ExpInt.Value(3));
  // Browsing the targets does not change the plan.
  w.JobList.SetListIndex(0);
  // Selecting row 0 refills the condition list and the panel with the two lines of the first
  // target. PanelWriteBack sets ListChanged, so the flag checked next would turn true if this
  // filling were taken for an edit.
  EXPECT_EQ(2, w.AutoCCDlist.ListCount());
  EXPECT_FALSE(w.ListChanged);

  const fs::path copy = folder / L"KAF" / L"copy.txt";
  // SaveOverwrite writes to CurrentFilePath, so this redirects the save to a new file.
  w.CurrentFilePath = copy.wstring();
  ASSERT_TRUE(w.SaveOverwrite());
  EXPECT_EQ(Bytes(Fixture(L"two_targets.txt")), Bytes(copy));
}

TEST_F(PlanFiles, AFileWithoutStartTimesKeepsTheDigitsAndAddingGoesAfterTheFocusedRow) {
  if (!Japanese()) GTEST_SKIP() << "needs code page 932";
  frmKAVaps& w = *window;
  const wchar_t* digits[] = {L"07", L"08", L"09", L"10"};
  // Labels 5 to 8 hold the start time. Four different values show that each one survives a file
  // that has no start times.
  for (int k = 0; k < 4; ++k) w.lblTime[5 + k].SetCaption(digits[k]);
  Read(Copy(L"no_marks.txt"));
  EXPECT_EQ(L"07080910", w.lblTime[5].Caption() + w.lblTime[6].Caption() + w.lblTime[7].Caption() +
                             w.lblTime[8].Caption());
  Read(Copy(L"pair.txt"), true);  // after M1, the only row
  w.JobList.SetListIndex(0);
  Read(Copy(L"two_targets.txt"), true);
  // The second read left M1, A, B. With row 0 focused, the third read puts its two targets
  // straight after M1 and pushes A and B down to rows 3 and 4.
  EXPECT_EQ((std::vector<std::wstring>{L"M1", L"M42 オリオン大星雲", L"NGC2024 燃える木", L"A", L"B"}),
            Items(w.JobList));
  ExpectAligned();
  EXPECT_TRUE(w.ListChanged);
  // substr(3) skips the name "B" and its line break, one character plus two.
  EXPECT_EQ(L"RA 02h00m00.0s +20d00m00s (J2000)\r\n//Camera//\r\nFL=00,BN=0,DF=0,FF=0,EX=00:00:10,IT=01/000,IN=0000\r\n",
            w.AllList.List(4).substr(3));
  // The coordinate row keeps the RA word of the entry, with commas in place of the blanks and
  // without the epoch.
  EXPECT_EQ(L"RA,02h00m00.0s,+20d00m00s,", w.RaDecList.List(4));
}

TEST_F(PlanFiles, AnUnknownFileOnReplaceKeepsThePlan) {
  Read(Copy(L"pair.txt"));
  ASSERT_EQ(2, window->JobList.ListCount());
  Read(Copy(L"unknown.txt"));  // answered: replace
  // The question about adding comes before the format error, so the user has already chosen to
  // replace when the file proves unreadable; the old rows must still be there.
  EXPECT_EQ((std::vector<std::wstring>{L"予約天体リスト|既に入力済みのリストに追加しますか？",
                                       L"フォーマットエラー|ファイルの型式が適切ではありません"}),
            boxes.shown);
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"B"}), Items(window->JobList));
  ExpectAligned();
  // Wrong extensions are refused before anything is read.
  boxes.shown.clear();
  window->KAVapsFileRead((folder / L"KAF" / L"plan.dat").wstring());
  EXPECT_EQ((std::vector<std::wstring>{L"KAV assist|正しいファイル名を指定して下さい。"}), boxes.shown);
  // A lock left on after the refusal would make PanelEdited ignore every later change on the
  // panel.
  EXPECT_FALSE(window->PanelLock);
}

TEST_F(PlanFiles, CatalogueList) {
  if (!Japanese()) GTEST_SKIP() << "needs code page 932";
  frmKAVaps& w = *window;
  Read(Copy(L"list01.txt"));
  // A missing catalogue refuses the whole list, and no row is added.
  EXPECT_EQ((std::vector<std::wstring>{L"カタログファイルエラー|カタログファイル " + folder.wstring() +
                                       L"\\ngc2000\\catalog2000.cat がありません。\rリストは読み込みません"}),
            boxes.shown);
  EXPECT_EQ(0, w.JobList.ListCount());

  boxes.shown.clear();
  fs::copy_file(Fixture(L"catalog2000.cat"), folder / L"ngc2000" / L"catalog2000.cat");
  Read(Copy(L"list01.txt"));
  // With the catalogue in place, an unknown name costs only its own row: it is reported and the
  // reading goes on.
  EXPECT_EQ((std::vector<std::wstring>{L"天体名エラー|ngc 9999は、カタログにない天体です。\r無視して続行します"}),
            boxes.shown);
  // Builds the expected entry; only name, position and exposure differ between the rows of this
  // list.
  const auto target = [](const wchar_t* name, const wchar_t* ra, const wchar_t* dec, const wchar_t* ex) {
    return std::wstring(name) + L"\r\n赤経 " + ra + L" 赤緯 " + dec + L" (J2000)\r\n//Camera//\r\nFL=0,BN=0,DF=0,FF=0,EX=" +
           ex + L",IT=01/000,IN=0000\r\n";
  };
  // Shared by the NGC1976 and M042 rows: two names of one object give the same position, and each
  // row keeps the name it was listed under.
  const std::wstring orion = L"-05\xFF9F" L"27'00.0\"";
  EXPECT_EQ((std::vector<std::wstring>{
                target(L"NGC1976", L"05h35m24.0s", orion.c_str(), L"00:05:00"),
                target(L"M042", L"05h35m24.0s", orion.c_str(), L"00:05:00"),
                target(L"NGC1976", L"05h35m24.0s", orion.c_str(), L"01:00:00"),
                target(L"M031", L"00h42m42.0s", L"+41\xFF9F" L"16'00.0\"", L"00:02:00"),
                target(L"IC0434", L"05h41m00.0s", L"-02\xFF9F" L"28'00.0\"", L"00:01:00"),
                target(L"UGC01234", L"01h47m24.0s", L"+27\xFF9F" L"21'00.0\"", L"00:01:00"),
            }),
            Items(w.AllList));
  ExpectAligned();
  // A plan made from a foreign list is saved under a new name only.
  EXPECT_EQ(L"", w.CurrentFilePath);
  // ShowTarget enables this entry only when CurrentFilePath is set, so the empty path keeps it
  // grey.
  EXPECT_FALSE(w.MenuEnabled(IDM_FILE_SAVE_AS));
}

TEST_F(PlanFiles, CoordinateListRefusesWhatItCannotRead) {
  if (!Japanese()) GTEST_SKIP() << "needs code page 932";
  Read(Copy(L"list02.txt"));
  // A bad coordinate is quoted in a message of its own, while rows that cannot be split into items
  // are only counted in one closing message.
  EXPECT_EQ((std::vector<std::wstring>{
                L"座標フォーマットエラー|5h35m17s +22d00m52sは、座標フォーマットが不適切です。\r無視して続行します",
                L"座標フォーマットエラー|05h35m17.3sは、座標フォーマットが不適切です。\r無視して続行します",
                L"フォーマットエラー|項目の足りない行または読めない行を 1 行読み飛ばしました。",
            }),
            boxes.shown);
  EXPECT_EQ((std::vector<std::wstring>{L"m42", L"ngc2024", L"m1"}), Items(window->JobList));
  EXPECT_EQ(L"m1\r\n赤経 05h34m32.0s 赤緯 +22\xFF9F" L"00'52\" (J2000)\r\n//Camera//\r\n"
            L"FL=0,BN=0,DF=0,FF=0,EX=00:01:00,IT=01/000,IN=0000\r\n",
            window->AllList.List(2));
  // Eleven characters are "EX=" and the eight of hh:mm:ss.
  EXPECT_EQ(std::wstring(L"EX=00:05:00"), window->AllList.List(1).substr(window->AllList.List(1).find(L"EX="), 11));
  EXPECT_EQ(L"05h35m17.0s,-05\xFF9F" L"23'28\",", window->RaDecList.List(0));
}

TEST_F(PlanFiles, MountListAndDailyLog) {
  if (!Japanese()) GTEST_SKIP() << "needs code page 932";
  frmKAVaps& w = *window;
  w.lblTime[5].SetCaption(L"19");
  Read(Copy(L"mount.txt", L"mount.txt"));
  // With 19 put there beforehand, 00 can only come from reading the mount list.
  EXPECT_EQ(L"00", w.lblTime[5].Caption());
  EXPECT_EQ((std::vector<std::wstring>{
                L"S-001\r\n赤経 05h35m18.0s 赤緯 -05\xFF9F" L"23'00.0\" (J2000)\r\n//Camera//\r\n"
                L"FL=-1,BN=-1,DF=-1,FF=-1,EX=00:05:00,IT=01/000,IN=0000\r\n",
                L"S-002\r\n赤経 00h42m42.0s 赤緯 +41\xFF9F" L"16'00.0\" (J2000)\r\n//Camera//\r\n"
                L"FL=-1,BN=-1,DF=-1,FF=-1,EX=01:00:00,IT=01/000,IN=0000\r\n",
            }),
            Items(w.AllList));
  // One box came up during the read, yet both targets are in the list.
  EXPECT_EQ(1u, boxes.shown.size());

  boxes.shown.clear();
  Read(Copy(L"KAVlog_2025_01_15.csv"));
  EXPECT_EQ((std::vector<std::wstring>{L"M42", L"M31", L"M1"}), Items(w.JobList));
  // M42 becomes one entry with two condition lines, not two targets. In these lines the IN part
  // stands in brackets after IT instead of following a comma.
  EXPECT_EQ(L"M42\r\n赤経 05h35m17.0s 赤緯 -05\xFF9F" L"23'28.0\" (J2000)\r\n//Camera//\r\n"
            L"FL=00,BN=0,DF=0,FF=0,EX=00:05:00,IT=02/030(IN=0000)\r\n"
            L"FL=01,BN=1,DF=0,FF=0,EX=00:01:00,IT=01/000(IN=1000)\r\n",
            w.AllList.List(0));
  EXPECT_EQ(L"M31\r\n赤経 00h42m44.3s 赤緯 +41\xFF9F" L"16'09.0\" (J2000)\r\n//Camera//\r\n"
            L"FL=02,BN=0,DF=-1,FF=0,EX=00:02:00,IT=00/000(IN=0000)\r\n",
            w.AllList.List(1));
  EXPECT_EQ(L"05h34m32.0s,+22\xFF9F" L"00'52.0\",", w.RaDecList.List(2));
  // The mount targets were still listed, hence the question; the three names above show that the
  // log replaced them.
  EXPECT_EQ((std::vector<std::wstring>{L"予約天体リスト|既に入力済みのリストに追加しますか？",
                                       L"フォーマットエラー|項目の足りない行または読めない行を 1 行読み飛ばしました。"}),
            boxes.shown);
}

// The file is plain ASCII, so this byte comparison needs no skip and runs on every system.
TEST_F(PlanFiles, AnAsciiPlanRoundTripsInAnyCodePage) {
  const std::wstring path = Copy(L"pair.txt");
  Read(path);
  ASSERT_EQ(2, window->JobList.ListCount());
  const fs::path copy = folder / L"KAF" / L"again.txt";
  window->CurrentFilePath = copy.wstring();
  ASSERT_TRUE(window->SaveOverwrite());
  EXPECT_EQ(Bytes(Fixture(L"pair.txt")), Bytes(copy));
}

TEST_F(PlanFiles, ADroppedShortcutReadsItsTarget) {
  const std::wstring target = Copy(L"pair.txt");
  const fs::path link = folder / L"plan.lnk";
  {
    IShellLinkW* shell = nullptr;
    // Needs COM to be initialised on this thread.
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                     reinterpret_cast<void**>(&shell)));
    shell->SetPath(target.c_str());
    IPersistFile* file = nullptr;
    // The link object is written to disk through its second interface. Each pointer holds its own
    // reference, so both are released.
    ASSERT_EQ(S_OK, shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
    ASSERT_EQ(S_OK, file->Save(link.wstring().c_str(), TRUE));
    file->Release();
    shell->Release();
  }
  // Of several dropped paths only the first is read; the second adds no row and raises no failure
  // here.
  window->KapFileDrag({link.wstring(), L"C:\\ignored.txt"});
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"B"}), Items(window->JobList));
  // The path is that of the plan, not of the shortcut, so a later save writes the plan file and
  // leaves the link alone.
  EXPECT_EQ(target, window->CurrentFilePath);
}

}  // namespace
}  // namespace kav::plan::testing
