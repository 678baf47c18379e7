// The daily imaging log: the line built at an exposure start (byte-exact under a Japanese
// system), the coordinate texts with their carries, notes, the fitted exposure field, and the
// viewer's writes, notes and reads of the daily file.
#include <gtest/gtest.h>
#include <ole2.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "kavassist/forms/ansi_file.h"
#include "kavassist/forms/clock.h"
#include "kavassist/settings_log/frm_log_file_viewer.h"
#include "kavassist/settings_log/imaging_log.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::settings {
namespace {

namespace fs = std::filesystem;

// Byte widths and the bytes of the exposure unit hold only under code page 932, so the checks that
// depend on them ask this first.
bool Japanese() { return GetACP() == 932; }

// A complete sample exposure with the stored coordinate form and all seven condition parts. The
// tests change just the member they are about.
LogFormatInput M42(double start) {
  LogFormatInput in;
  in.target = L"M42";
  in.coordinates = L"05h35m17.3s,-05ﾟ23'28.0\"";
  in.exposureSeconds = 300;
  in.conditionLine = L"FL=00,BN=0,DF=0,FF=0,EX=00:05:00,IT=10/030,IN=0000";
  in.exposureStart = start;
  return in;
}

TEST(ImagingLog, TheLineOfAnExposure) {
  LogFormatInput in = M42(forms::ToOleDate(2017, 1, 15, 22, 10, 5));
  in.coordinates = L"05h35m17s,-05d23m28s";  // a position the telescope reported
  const auto built = LogFormat(in);
  ASSERT_TRUE(built);
  std::wstring line = built->line;
  // The 8 is the length of the placeholder, which gives way to the file name as a finished line
  // would have it.
  line.replace(line.find(kNoImageName), 8, L"M42_20170115_221005.fit");
  const std::wstring expected =
      L"2017/01/15,22:10:05,M42_20170115_221005.fit,M42,05h35m17s-05d23m28s, 300秒  ,FL=00,BN=0,DF=0,FF=0,"
      L"EX=00:05:00,IT=10/030(IN=0000),UTC:2017-01-15 13:10:05 (0.54867)";
  std::wstring written;
  // The first field is the date and not empty, so an empty result reliably marks the place where
  // no comma is due.
  for (const std::wstring& f : FieldsToWrite(line, L"05h35m17s,-05d23m28s")) written += (written.empty() ? L"" : L",") + f;
  EXPECT_EQ(expected, written);
  if (Japanese()) {
    // Compared as bytes, since the unit is one character in the string but two bytes in the file.
    EXPECT_EQ(std::string(" 300\x95\x62  "), forms::ToAnsi(FieldsToWrite(line, L"")[5]));
  }

  // Without seconds there is no result at all, rather than a line with a zero exposure.
  in.exposureSeconds = 0;
  EXPECT_FALSE(LogFormat(in));
}

TEST(ImagingLog, LogTimesAndTheUniversalTimeField) {
  struct Case {
    int h, m, s;
    long seconds;
    bool middle;
    const wchar_t *local, *utc;
  } cases[] = {
      {8, 59, 59, 1, false, L"2025/01/15,08:59:59", L"UTC:2025-01-14 23:59:59 (0.99999)"},
      {21, 0, 0, 25, true, L"2025/01/15,21:00:12", L"UTC:2025-01-15 12:00:12 (0.50014)"},
      {9, 0, 0, 25, false, L"2025/01/15,09:00:00", L"UTC:2025-01-15 00:00:00 (0.00000)"},
  };
  // The rows cover a UTC date one day before the local one, half of an odd exposure (25 s gives 12
  // s), and midnight UTC, where the day fraction starts again at 0.
  for (const Case& c : cases) {
    LogFormatInput in = M42(forms::ToOleDate(2025, 1, 15, c.h, c.m, c.s));
    in.exposureSeconds = c.seconds;
    in.midExposure = c.middle;
    const std::wstring line = LogFormat(in)->line;
    EXPECT_EQ(0u, line.find(c.local)) << line;
    // Together with the check above, this ties the local time to the start of the line and the UTC
    // field to its very end.
    EXPECT_EQ(line.size() - wcslen(c.utc), line.rfind(c.utc)) << line;
  }
}

TEST(ImagingLog, TargetNamesAndConditionLinesKeepTheFields) {
  LogFormatInput in = M42(forms::ToOleDate(2025, 1, 15, 21, 0, 0));
  in.target = L"M42, Orion";
  // The comma in "M42, Orion" would have made 14 fields, and WithNote would then overwrite the
  // last one instead of adding a note.
  EXPECT_EQ(13u, SplitText(LogFormat(in)->line, L',').size());
  EXPECT_NE(std::wstring::npos, LogFormat(in)->line.find(L",M42， Orion,"));
  in.conditionLine = L"FL=00,BN=0";  // no interrupt part: taken as it is
  EXPECT_NE(std::wstring::npos, LogFormat(in)->line.find(L"秒,FL=00,BN=0,UTC:"));
}

TEST(ImagingLog, CoordinateTextsCarryTheirSeconds) {
  struct Case {
    const wchar_t *raDec, *text, *colon;
  } cases[] = {
      {L"05h35m17.3s,-05ﾟ23'28.0\"", L"05h35m17.3s-05d23m28s", L"05:35:17-05:23:28"},
      {L"05h35m59.7s,+05ﾟ59'59.6\"", L"05h35m59.7s+06d00m00s", L"05:36:00+06:00:00"},
      {L"23h59m59.97s,-89ﾟ59'59.5\"", L"00h00m00.0s-90d00m00s", L"00:00:00-90:00:00"},
      {L"12h00m00s,+00d00m00s", L"12h00m00.0s+00d00m00s", L"12:00:00+00:00:00"},
  };
  // The second row carries 59.6 seconds through 59 minutes into the next degree, and the third
  // does so to 90 degrees, while its hours wrap from 24 to 0. The two forms differ for 59.7 s
  // because one keeps tenths.
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, CoordTextOf(c.raDec)) << c.raDec;
    EXPECT_EQ(c.colon, CoordColonOf(c.raDec)) << c.raDec;
  }
}

TEST(ImagingLog, NotesAndWidths) {
  const std::wstring thirteen = L"a,b,c,d,e,f,g,h,i,j,k,l,m";
  EXPECT_EQ(thirteen + L",同期処理に成功", WithNote(thirteen, L"同期処理に成功"));
  // The earlier note and the two fields after it go away together, so repeated notes don't pile
  // up.
  EXPECT_EQ(thirteen + L",同期処理に失敗", WithNote(thirteen + L",同期処理に成功,x,y", L"同期処理に失敗"));
  EXPECT_EQ(L"a,b,c", WithNote(L"a,b,c", L"同期処理に成功"));
  EXPECT_EQ(L"ab    ", PadToWidth(L"ab", 6));
  if (Japanese()) {
    EXPECT_EQ(L" 5秒  ", PadToWidth(L" 5秒  ", 6));
    EXPECT_EQ(L" 1200 ", PadToWidth(L" 1200秒  ", 6));
    EXPECT_EQ(L" 300秒", PadToWidth(L" 300秒  ", 6));
    EXPECT_EQ(L"abcde ", PadToWidth(L"abcde秒", 6));  // the cut half character becomes a blank
  }
  // One second before midnight must still give the same day's file.
  EXPECT_EQ(L"D:\\log\\KAVlog_2017_01_15.csv", DailyLogPath(L"D:\\log", forms::ToOleDate(2017, 1, 15, 23, 59, 59)));
}

// The viewer's file work in a program folder of its own.
class DailyLog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip leaves SetUp at once and the test body does not run, but TearDown still does.
    if (!Japanese()) GTEST_SKIP() << "the log's texts are code page 932";
    OleInitialize(nullptr);
    // The process id keeps test runs that overlap out of each other's folder, and the removal
    // below clears what an earlier run with the same id left behind.
    folder = fs::temp_directory_path() / (L"kav_log_" + std::to_wstring(GetCurrentProcessId()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // This must come before the settings file is written, because IniFilePath follows the program
    // folder.
    SetProgramFolder(folder.wstring());
    forms::WriteAnsiLines(Settings().IniFilePath, {L"[CCD-0]", L"LogPath=" + (folder / L"logs").wstring()});
    // Index 0 selects the [CCD-0] section written above, whose LogPath names a folder that is
    // deliberately not created here.
    Settings().CameraIndex = 0;
    // This date, and not the time inside a row, decides which daily file the viewer uses.
    viewer().LogFileDate = forms::ToOleDate(2025, 1, 15, 23, 50, 0);
    // The handler holds a pointer to this fixture, so TearDown has to detach it before the fixture
    // is destroyed.
    viewer().onStatus = [this](const std::wstring& line) { status.push_back(line); };
  }
  void TearDown() override {
    // After a skipped SetUp neither the folder nor the handler was set, so there is nothing to
    // undo.
    if (!Japanese()) return;
    viewer().onStatus = nullptr;
    fs::remove_all(folder);
  }
  static frmLogFileViewer& viewer() { return LogViewer(); }
  std::vector<std::wstring> Lines() {
    std::vector<std::wstring> lines;
    // Read from the disk, so the tests compare the file itself and not the rows that the viewer
    // holds.
    forms::ReadAnsiLines(viewer().DailyPath(), &lines);
    return lines;
  }
  fs::path folder;
  std::vector<std::wstring> status;
};

// The folder is made; a row taken before midnight goes into that day's file whatever its time.
TEST_F(DailyLog, WritesMakeTheFolderAndGoToTheDayOfTheRow) {
  // The row's own time is already on the 16th, while LogFileDate is still on the 15th.
  std::wstring line = LogFormat(M42(forms::ToOleDate(2025, 1, 16, 0, 5, 0)))->line;
  viewer().LogFileWrite(line, L"");
  // The same line with a telescope position: field 4 now shows that position instead of the
  // target's coordinates.
  viewer().LogFileWrite(line, L"05h35m18s,-05d23m30s");
  EXPECT_EQ((folder / L"logs" / L"KAVlog_2025_01_15.csv").wstring(), viewer().DailyPath());
  const std::vector<std::wstring> lines = Lines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(0u, lines[0].find(L"2025/01/16,00:05:00,--------,M42,05h35m17.3s-05d23m28s, 300秒  ,"));
  EXPECT_NE(std::wstring::npos, lines[1].find(L",M42,05h35m18s-05d23m30s,"));
  EXPECT_EQ(2, viewer().RowCount());
  // Red marks the second row, the latest one written, and the first row no longer has it.
  EXPECT_EQ(RGB(255, 0, 0), viewer().RowColor(1));
  EXPECT_NE(RGB(255, 0, 0), viewer().RowColor(0));
  EXPECT_TRUE(status.empty());
}

// A note changes only the last line, whatever order the lines are in; no file, no note.
TEST_F(DailyLog, NotesKeepTheFilesOrder) {
  // No file exists yet, and a note must not create one.
  viewer().LogFileUpdate(L"同期処理に成功");
  EXPECT_FALSE(fs::exists(viewer().DailyPath()));
  // The later time is written first. If the viewer sorted the lines before adding the note, it
  // would land on the wrong one.
  const std::wstring a = LogFormat(M42(forms::ToOleDate(2025, 1, 15, 23, 0, 0)))->line;
  const std::wstring b = LogFormat(M42(forms::ToOleDate(2025, 1, 15, 21, 0, 0)))->line;
  viewer().LogFileWrite(a, L"");
  viewer().LogFileWrite(b, L"");
  viewer().LogFileUpdate(L"同期処理に成功");
  // The second note has to replace the first, as both belong to the same exposure line.
  viewer().LogFileUpdate(L"同期処理に失敗");
  const std::vector<std::wstring> lines = Lines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(0u, lines[0].find(L"2025/01/15,23:00:00"));
  EXPECT_EQ(std::wstring::npos, lines[0].find(L"同期"));
  EXPECT_EQ(0u, lines[1].find(L"2025/01/15,21:00:00"));
  // The 8 is the comma and the seven characters of the note, so the line must end right there.
  EXPECT_EQ(lines[1].size() - 8, lines[1].rfind(L",同期処理に失敗"));
  EXPECT_FALSE(fs::exists(viewer().DailyPath() + L".tmp"));
  ASSERT_EQ(2, viewer().RowCount());
  EXPECT_EQ(L"同期処理に失敗", viewer().Row(1).back());
}

TEST_F(DailyLog, AFailedWriteIsReported) {
  // An ordinary file named "logs" keeps the folder from being made, which forces the write to
  // fail. The unnamed stream closes at the end of this statement, before the viewer tries.
  std::ofstream(folder / L"logs") << "a file where the folder belongs";
  viewer().LogFileWrite(LogFormat(M42(forms::ToOleDate(2025, 1, 15, 21, 0, 0)))->line, L"");
  // One failed write gives exactly one status line, and that line names the daily file.
  ASSERT_EQ(1u, status.size());
  EXPECT_NE(std::wstring::npos, status[0].find(L"KAVlog_2025_01_15.csv"));
}

}  // namespace
}  // namespace kav::settings
