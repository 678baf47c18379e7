// The session's texts: exposure rows, the macro parameter line and command line, file-name
// texts, the controller's texts, new image files and their names. Run under a Japanese system.
#include <gtest/gtest.h>
#include <windows.h>

#include "kavassist/forms/clock.h"
#include "kavassist/session/controller_texts.h"
#include "kavassist/session/image_files.h"
#include "kavassist/session/night_test_support.h"
#include "kavassist/session/step_texts.h"

namespace kav::session {
namespace {

namespace fs = std::filesystem;

// Counts of 3, 1 and 0 give four rows. The series of three opens with interval 0, the single
// exposure keeps its 30, and the last field numbers the condition line, so it stays 0 for three
// rows before it becomes 1.
TEST(ExposureRows, OneRowPerRepetitionWithTheIntervalBeforeAllButTheFirstOfASeries) {
  long last = 0;
  EXPECT_EQ((std::vector<std::wstring>{L"0, 120, 1, 0,-1,-1,0000, 0", L" 30, 120, 1, 0,-1,-1,0000, 0",
                                       L" 30, 120, 1, 0,-1,-1,0000, 0", L" 30, 90, 2, 1, 0, 0,1010, 1"}),
            ExposureRows({L"FL=01,BN=0,DF=-1,FF=-1,EX=00:02:00,IT=03/030,IN=0000",
                          L"FL=02,BN=1,DF=0,FF=0,EX=00:01:30,IT=01/030,IN=1010",
                          L"FL=02,BN=1,DF=0,FF=0,EX=01:00:00,IT=00/030,IN=0000"},
                         0, &last));
  EXPECT_EQ(3600, last);  // the last line expanded, even with no rows
}

TEST(StepTexts, MacroParameterAndCommandLines) {
  // An empty parameter becomes four commas, which are five empty fields; the fifth comma belongs
  // to the set point.
  EXPECT_EQ(L",,,,,-10.0,C:\\img,fit,M31 ", MacroParameterLine(L"", L"-10.0", L"C:\\img", L"fit", L"M31 (アンドロメダ銀河)"));
  EXPECT_EQ(L" 120,L,1x1,-1,-1,-10.0,C:\\img,fit,M42",
            MacroParameterLine(L" 120,L,1x1,-1,-1", L"-10.0", L"C:\\img", L"fit", L"M42"));
  // The extension is matched without regard to case while the path is passed on as written, quotes
  // appear only around a path with a blank, and an empty command stands for a macro that is not
  // run.
  struct Case {
    const wchar_t *macro, *step, *command;
  } cases[] = {
      {L"C:\\m\\step.txt", L"Exposure ", L"C:\\kav\\Moltrun.exe C:\\m\\step.txt Exposure "},
      {L"C:\\m\\STEP.TXT", L"PreProc1", L"C:\\kav\\Moltrun.exe C:\\m\\STEP.TXT PreProc1"},
      {L"C:\\my macros\\step.txt", L"Int1", L"C:\\kav\\Moltrun.exe \"C:\\my macros\\step.txt\" Int1"},
      {L"C:\\m\\step.exe", L"Int1", L""},
      {L"C:\\m\\step.tqv", L"Int1", L""},
      {L"", L"Int1", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.command, MacroCommandLine(L"C:\\kav", c.macro, c.step)) << c.macro;
}

TEST(StepTexts, StrCompressionKeepsSingleByteCharacters) {
  EXPECT_EQ(L"M31 ", StrCompression(L"M31 (アンドロメダ銀河)"));  // needs code page 932
  EXPECT_EQ(L"NGC 2024", StrCompression(L"  NGC 2024 燃える木"));
  EXPECT_EQ(L"ｵﾘｵﾝ", StrCompression(L"ｵﾘｵﾝ"));  // half-width kana are one byte
}

TEST(StepTexts, NoticesAndStartTimes) {
  // The double blank must become single before the split, or the arguments would begin with a
  // blank.
  const Notice n = ReadNotice(L"  ExpStart  20250115211500@ ");
  EXPECT_EQ(L"ExpStart", n.word);
  EXPECT_EQ(L"20250115211500", n.args);
  EXPECT_EQ(L"Sync", ReadNotice(L"@Sync 1,2,a.fit").word);
  EXPECT_EQ(L"", ReadNotice(L"@@").word);
  ASSERT_TRUE(StartTimeOf(L"20250115211500"));
  EXPECT_DOUBLE_EQ(forms::ToOleDate(2025, 1, 15, 21, 15, 0), *StartTimeOf(L"20250115211500"));
  // In turn: empty, 13 digits, 15 digits, month 13, a letter, and hour 24 with minute 60.
  for (const wchar_t* bad : {L"", L"2025011521150", L"202501152115000", L"20251315211500", L"2025011521x500",
                             L"20250115246000"}) {
    EXPECT_FALSE(StartTimeOf(bad)) << bad;
  }
}

// Answers hold seconds of time and seconds of arc: 19800 = 5 * 3600 + 30 * 60 reads 05h30m, and
// -1800 is half a degree south.
TEST(ControllerTexts, PositionAnswers) {
  struct Case {
    const wchar_t *answer, *text;
  } cases[] = {
      {L"0,0", L"00h00m00s,+00d00m00s"},
      {L"19800,-1800", L"05h30m00s,-00d30m00s"},
      {L"86399,324000", L"23h59m59s,+90d00m00s"},
      {L"86400,0.5", L"00h00m00s,+00d00m00s"},  // a full day wraps; halves to the even neighbour
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, TelescopeCoordText(c.answer).value_or(L"none")) << c.answer;
  EXPECT_FALSE(TelescopeCoordText(L"19800"));
  const Position p = PositionOf(L"05h30m00s,-00d30m00s");
  EXPECT_EQ(19800, p.ra);
  EXPECT_EQ(-1800, p.dec);
}

TEST(ControllerTexts, SlewCommandKeepsTheControllersFields) {
  EXPECT_EQ(L"150,0,0,05:35:17-05:23:28,M42 オリオン大星雲", SlewCommand(L"05:35:17-05:23:28", L"M42 オリオン大星雲"));
  // Commas separate the command's fields, so one inside the target name must not get through, nor
  // may a line break.
  EXPECT_EQ(L"150,0,0,05:35:17-05:23:28,M42 Orion neb.", SlewCommand(L"05:35:17-05:23:28", L"M42, Orion\r\n neb."));
}

// The first number runs from 0 to 86399 and the second from -324000 to 324000, which is 90 degrees
// in seconds of arc; both are whole, and exactly one file name must follow.
TEST(ControllerTexts, SyncTextsWithinRange) {
  struct Case {
    const wchar_t *sync, *sent;  // null: refused
  } cases[] = {
      {L"19800,-1800,a.fit", L"19800,-1800,a.fit"},
      {L"0,324000, a.fit", L"0,324000,a.fit"},
      {L"86399,-324000,a.fit", L"86399,-324000,a.fit"},
      {L"86400,0,a.fit", nullptr},
      {L"-1,0,a.fit", nullptr},
      {L"0,324001,a.fit", nullptr},
      {L"1.5,0,a.fit", nullptr},
      {L"0,0,", nullptr},
      {L"0,0,a.fit,b.fit", nullptr},
  };
  for (const Case& c : cases) {
    const auto read = ReadSyncText(c.sync);
    // Both sides read "refused" when the case has null and nothing was returned.
    EXPECT_EQ(c.sent ? std::wstring(c.sent) : L"refused", read ? read->text : L"refused") << c.sync;
  }
}

// Gives each test an empty folder in the temporary directory. The process id in its name keeps
// concurrent runs apart.
class ImageFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / (L"kav_images_" + std::to_wstring(GetCurrentProcessId()));
    // An earlier process with the same id may have left files, which would disturb the lists and
    // the free names.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  void Make(const std::wstring& name, double date) { testing::MakeFile(folder / name, date); }
  fs::path folder;
};

TEST_F(ImageFolder, NewFilesLeaveOutTemporaryLogAndSystemFilesAndTheStartSecond) {
  const double start = forms::ToOleDate(2025, 1, 15, 21, 15, 0);
  // These dates count days, so 5 / 86400 is five seconds.
  const double later = start + 5 / 86400.0;
  for (const wchar_t* name : {L"m31_x.fit.tmp", L"KAVlog_2025_01_15.csv", L"~$m31.fit", L"m31_x.fit"}) Make(name, later);
  Make(L"at_start.fit", start);
  Make(L"before.fit", start - 60 / 86400.0);
  EXPECT_EQ(std::vector<std::wstring>{L"m31_x.fit"}, NewFileNames2(folder.wstring(), start));
  EXPECT_TRUE(NewFileNames2((folder / L"missing").wstring(), start).empty());
}

// Mode 1 adds the position without its comma, mode 2 leaves it out, and mode 0 gives no name. The
// extension starts at the last dot, so cam.001.fts gives .fts.
TEST_F(ImageFolder, NamesByModeAreSafeAndNeverTaken) {
  const double start = forms::ToOleDate(2025, 1, 15, 21, 15, 5);
  EXPECT_EQ(L"M42_20250115_211505_05h35m17s-05d23m28s.fit",
            UniqueImageName(1, L"cam001.fit", L"M42", start, L"05h35m17s,-05d23m28s"));
  EXPECT_EQ(L"M42_20250115_211505.fts", UniqueImageName(2, L"cam.001.fts", L"M42", start, L"x"));
  EXPECT_EQ(L"a_b_c_d_20250115_211505.fit", UniqueImageName(2, L"c.fit", L"a/b:c?d", start, L""));
  EXPECT_EQ(L"", UniqueImageName(0, L"c.fit", L"M42", start, L""));
  EXPECT_EQ(L"M42.fit", FreeFileName(folder.wstring(), L"M42.fit"));
  // With the plain name and _2 both taken, the next free number is 3.
  Make(L"M42.fit", start);
  Make(L"M42_2.fit", start);
  EXPECT_EQ(L"M42_3.fit", FreeFileName(folder.wstring(), L"M42.fit"));
}

}  // namespace
}  // namespace kav::session
