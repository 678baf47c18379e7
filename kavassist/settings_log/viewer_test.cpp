// The log viewer's buttons, sorting and marks, and the built-in picture window, on the real
// windows with the programs they would start recorded.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "kavassist/forms/ansi_file.h"
#include "kavassist/forms/clock.h"
#include "kavassist/settings_log/frm_image.h"
#include "kavassist/settings_log/frm_log_file_viewer.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/settings_test_support.h"
#include "kavassist/settings_log/value_forms.h"
#include "kavassist/settings_log/viewer_texts.h"

namespace kav::settings {
namespace {

namespace fs = std::filesystem;
using testing::ExeFolder;

TEST(ViewerTexts, OnlyTheCoordinateFormReachesTheAtlas) {
  const struct {
    const wchar_t* cell;
    std::optional<std::wstring> position;
  } cases[] = {
      {L"05h35m17s-05d23m28s", L"05:35:17-05:23:28"},
      {L"05h35m17.3s-05d23m28s", L"05:35:17.3-05:23:28"},
      {L"  00h42m44s+41d16m09s ", L"00:42:44+41:16:09"},
      {L"05h35m17s-05d23m28s & del x", std::nullopt},
      {L"05h35m17s-05d23m28s\" /c x", std::nullopt},
      {L"5h35m17s-05d23m28s", std::nullopt},
      {L"05h35m17.s-05d23m28s", std::nullopt},
      {L"05h35m17s 05d23m28s", std::nullopt},
      {L"05h35m17s-05d23m28.5s", std::nullopt},
      {L"05h35m17s", std::nullopt},
      {L"(05:35:17-05:23:28)", std::nullopt},
      {L"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(c.position, AtlasPosition(c.cell)) << c.cell;
}

TEST(ViewerTexts, TheViewerGetsBothPathsQuotedAndTheFileBesideAJpeg) {
  EXPECT_EQ(L"\"C:\\view er\\v.exe\" \"D:\\my images\\M42_1.fit\"",
            ViewerCommandLine(L"C:\\view er\\v.exe", L"D:\\my images\\M42_1.fit"));
  const struct {
    std::vector<std::wstring> names;
    size_t chosen;
  } cases[] = {
      {{L"M42_1.fit", L"M42_1.fit.jpg"}, 0},
      {{L"M42_1.fit.jpg", L"M42_1.fit"}, 1},
      {{L"M42_1.jpg"}, 0},
      {{L"M42_1.JPG", L"M42_1.fit"}, 0},  // the test is case-exact
  };
  for (const auto& c : cases) EXPECT_EQ(c.chosen, ImageFileToOpen(c.names)) << c.names[0];
}

TEST(ViewerTexts, CellsCompareAsTextInEitherOrder) {
  const struct {
    const wchar_t *a, *b;
    bool descending;
    int sign;
  } cases[] = {
      {L"0002", L"0010", false, -1}, {L"0002", L"0010", true, 1}, {L"m42", L"M42", false, 0},
      {L"M31", L"M42", false, -1},   {L"10", L"9", false, -1},  // text order, not numbers
  };
  for (const auto& c : cases) {
    const int order = CompareCells(c.a, c.b, c.descending);
    EXPECT_EQ(c.sign, (order > 0) - (order < 0)) << c.a << L" " << c.b;
  }
}

constexpr COLORREF kRed = RGB(255, 0, 0);

// A program folder with a log of three rows, an image folder with a blank in its name and an
// outside viewer file; what the viewer starts is recorded.
class Viewer : public testing::SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    images = folder_ / L"my images";
    fs::create_directories(images);
    fs::create_directories(folder_ / L"logs");
    viewerExe = folder_ / L"view er.exe";
    std::ofstream(viewerExe) << "stand-in";
    WriteSettings(L"0");
    Settings().CameraIndex = 0;
    log = folder_ / L"logs" / L"KAVlog_2025_01_15.csv";
    forms::WriteAnsiLines(log.wstring(), {Line(L"21:00:00", L"M42_1.fit", L"M42", L"05h35m17s-05d23m28s"),
                                          Line(L"22:00:00", L"--------", L"NGC7000", L"20h59m17s+44d31m44s"),
                                          Line(L"23:00:00", L"M31_1.fit", L"M31", L"00h42m44.3s+41d16m09s")});
    v().startProgram = [this](const std::wstring& line, int show) {
      started.push_back(line);
      EXPECT_EQ(SW_SHOWMINIMIZED, show);
      return true;
    };
    v().openFolder = [this](HWND, const std::wstring& path) {
      opened.push_back(path);
      return true;
    };
  }
  void TearDown() override {
    LogViewer().Unload();  // the next test gets a fresh viewer: no sort, no marks
    ImageWindow().Unload();
    SettingsFixture::TearDown();
  }
  void WriteSettings(const wchar_t* jpegViewer) {
    forms::WriteAnsiLines(IniPath().wstring(),
                          {L"[CCD-0]", L"Name=test", L"ImagePath=" + images.wstring(),
                           L"LogPath=" + (folder_ / L"logs").wstring(), L"[ImageData]",
                           L"ViewerPath=" + viewerExe.wstring(), L"JpegViewer=" + std::wstring(jpegViewer)});
  }
  static std::wstring Line(const wchar_t* time, const wchar_t* image, const wchar_t* target, const wchar_t* position) {
    return std::wstring(L"2025/01/15,") + time + L"," + image + L"," + target + L"," + position +
           L", 300,FL=00,BN=1,DF=-1,FF=-1,EX=00:05:00,IT=01/000(IN=0000),UTC:2025/01/15 12:00:00 0.5";
  }
  static frmLogFileViewer& v() { return LogViewer(); }
  static void Press(forms::ColorButton& button) {
    SendMessageW(button.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(button.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  }
  std::vector<std::wstring> Column(int column) {
    std::vector<std::wstring> texts;
    for (int i = 0; i < v().RowCount(); ++i) texts.push_back(v().Row(i)[column]);
    return texts;
  }
  // Selects the row showing the target and presses the button.
  void PressOn(const wchar_t* target, forms::ColorButton& button) {
    const std::vector<std::wstring> targets = Column(4);
    const auto at = std::find(targets.begin(), targets.end(), target);
    ASSERT_NE(targets.end(), at) << target;
    v().SelectRow(static_cast<int>(at - targets.begin()));
    Press(button);
  }

  fs::path images, viewerExe, log;
  std::vector<std::wstring> started, opened;
};

using Texts = std::vector<std::wstring>;

// The order flips at every click, also on another column, and rows written later take their
// place in it.
TEST_F(Viewer, EveryColumnClickFlipsTheOrder) {
  v().LogFileRead(log.wstring());
  v().SortByColumn(0);
  EXPECT_EQ((Texts{L"0003", L"0002", L"0001"}), Column(0));
  v().SortByColumn(0);
  EXPECT_EQ((Texts{L"0001", L"0002", L"0003"}), Column(0));
  v().SortByColumn(0);
  v().SortByColumn(4);
  EXPECT_EQ((Texts{L"M31", L"M42", L"NGC7000"}), Column(4));
  v().SortByColumn(0);
  v().LogFileDate = forms::ToOleDate(2025, 1, 15, 23, 30, 0);
  v().LogFileWrite(Line(L"23:30:00", L"M1_1.fit", L"M1", L"05h34m32s+22d00m52s"), L"");
  EXPECT_EQ((Texts{L"0004", L"0003", L"0002", L"0001"}), Column(0));
  EXPECT_EQ(kRed, v().RowColor(0));
}

// A click marks one row red at a time; the newest written line stays red.
TEST_F(Viewer, AClickMarksOneRowAndKeepsTheNewestRed) {
  v().LogFileRead(log.wstring());
  EXPECT_EQ(-1, v().MarkedRowIndex);
  EXPECT_EQ(kRed, v().RowColor(2)) << "the newest line of the file read";
  v().MarkRow(0);
  v().MarkRow(2);
  EXPECT_EQ((std::vector<COLORREF>{CLR_DEFAULT, CLR_DEFAULT, kRed}),
            (std::vector<COLORREF>{v().RowColor(0), v().RowColor(1), v().RowColor(2)}));
  EXPECT_EQ(2, v().MarkedRowIndex);
  v().SortByColumn(0);  // the marks go with their rows
  EXPECT_EQ(kRed, v().RowColor(0));
  EXPECT_EQ(CLR_DEFAULT, v().RowColor(2));
  v().LogFileDate = forms::ToOleDate(2025, 1, 15, 23, 30, 0);
  v().LogFileWrite(Line(L"23:30:00", L"M1_1.fit", L"M1", L"05h34m32s+22d00m52s"), L"");
  v().MarkRow(3);  // the oldest row
  EXPECT_EQ(kRed, v().RowColor(0)) << "the newest line";
  EXPECT_EQ(CLR_DEFAULT, v().RowColor(1)) << "the row marked before";
  EXPECT_EQ(kRed, v().RowColor(3));
}

// Rows in the table without a loaded log (the plain-text copy has no current row): nothing.
TEST_F(Viewer, ImageButtonsDoNothingWithoutALoadedLog) {
  std::ofstream(images / L"M42_1.fit") << "x";
  v().ListViewAddLine(SplitText(Line(L"21:00:00", L"M42_1.fit", L"M42", L"05h35m17s-05d23m28s"), L','));
  v().SelectRow(0);
  Press(v().btnViewer);
  v().VenderViewer();
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(L"", v().lblMessage.Caption());
}

// Of M42_1.fit and M42_1.fit.jpg the FITS file is opened whatever order they are listed in;
// both paths are quoted, the folder has a blank.
TEST_F(Viewer, TheOutsideViewerGetsTheImageQuoted) {
  std::ofstream(images / L"M42_1.fit") << "x";
  std::ofstream(images / L"M42_1.fit.jpg") << "x";
  v().LogFileRead(log.wstring());
  PressOn(L"M42", v().btnViewer);
  EXPECT_EQ(L"M42_1.fit", v().SelectedImageName);
  EXPECT_EQ((Texts{L"\"" + viewerExe.wstring() + L"\" \"" + (images / L"M42_1.fit").wstring() + L"\""}), started);
  EXPECT_EQ(2, v().ImageFileList.ListCount());
  EXPECT_EQ(L"", v().lblMessage.Caption());
}

// The messages of the image button, each stopping before anything starts.
TEST_F(Viewer, MissingFilesAreReportedOnTheMessageLine) {
  v().LogFileRead(log.wstring());
  PressOn(L"NGC7000", v().btnViewer);
  EXPECT_EQ(L"画像ファイル(--------)がありません", v().lblMessage.Caption());
  PressOn(L"M31", v().btnViewer);
  EXPECT_EQ(L"画像ファイル(M31_1.fit)がありません", v().lblMessage.Caption());
  std::ofstream(images / L"M31_1.fit") << "x";
  fs::remove(viewerExe);
  PressOn(L"M31", v().btnViewer);
  EXPECT_EQ(L"ビューワソフト(" + viewerExe.wstring() + L")がありません", v().lblMessage.Caption());
  EXPECT_TRUE(started.empty());
}

// The sky-atlas button: the converted cell when it has the coordinate form, else a message.
TEST_F(Viewer, TheAtlasGetsOnlyAWellFormedPosition) {
  forms::WriteAnsiLines(log.wstring(), {Line(L"21:00:00", L"M42_1.fit", L"M42", L"05h35m17.3s-05d23m28s"),
                                        Line(L"22:00:00", L"M1_1.fit", L"M1", L"05h34m32s+22d00m52s & calc")});
  v().LogFileRead(log.wstring());
  PressOn(L"M42", v().btnAladin);
  PressOn(L"M1", v().btnAladin);
  EXPECT_EQ((Texts{L"\"" + folder_.wstring() + L"\\Skelpeek.exe\" 05:35:17.3-05:23:28"}), started);
  EXPECT_NE(std::wstring::npos, v().lblMessage.Caption().find(L"05h34m32s+22d00m52s & calc"));
}

// The list takes the window's size; the buttons keep to its right edge, the message line below
// the list, the working controls out of sight.
TEST_F(Viewer, ResizingKeepsTheButtonsAndTheMessageLineInView) {
  for (const SIZE size : {SIZE{700, 300}, SIZE{1000, 500}}) {
    SetWindowPos(v().Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    RECT client = {}, list = {}, frame = {};
    GetClientRect(v().Handle(), &client);
    auto inClient = [&](HWND child) {
      RECT r = {};
      GetWindowRect(child, &r);
      MapWindowPoints(nullptr, v().Handle(), reinterpret_cast<POINT*>(&r), 2);
      return r;
    };
    list = inClient(v().ListView1);
    frame = inClient(v().Frame1.Handle());
    for (forms::ColorButton* button : {&v().btnImageForder, &v().btnLogForder, &v().btnViewer, &v().btnAladin}) {
      const RECT r = inClient(button->Handle());
      EXPECT_GT(r.left, list.right) << size.cx;
      EXPECT_LE(r.right, client.right) << size.cx;
    }
    const RECT message = inClient(v().lblMessage.Handle());
    EXPECT_GE(message.top, list.bottom) << size.cy;
    EXPECT_LE(message.bottom, client.bottom) << size.cy;
    EXPECT_GE(frame.top, client.bottom) << size.cy;
  }
}

TEST_F(Viewer, FolderButtonsOpenTheProfilesFolders) {
  Press(v().btnImageForder);
  Press(v().btnLogForder);
  EXPECT_EQ((Texts{images.wstring(), (folder_ / L"logs").wstring()}), opened);
  EXPECT_TRUE(started.empty());
}

// The built-in window: the stored width decides the size, the picture keeps its proportions
// (64 x 48 pixels); a FITS file shows nothing; closing stores the size.
TEST_F(Viewer, TheBuiltInWindowSizesThePictureFromTheStoredWidth) {
  WriteSettings(L"1");
  fs::copy_file(ExeFolder() / L"fixtures" / L"picture_64x48.jpg", images / L"M42_1.fit");
  std::ofstream(images / L"M31_1.fit") << "SIMPLE  =                    T";
  forms::WriteAnsiLines((folder_ / L"frmPosition.Ini").wstring(), {L"[frmImage]", L"Height=3000", L"Width=6000"});
  v().LogFileRead(log.wstring());
  PressOn(L"M31", v().btnViewer);
  EXPECT_FALSE(ImageWindow().Loaded());
  EXPECT_EQ(L"", v().lblMessage.Caption());

  PressOn(L"M42", v().btnViewer);
  frmImage& image = ImageWindow();
  ASSERT_TRUE(image.Loaded());
  EXPECT_TRUE(IsWindowVisible(image.Handle()));
  wchar_t caption[128] = {};
  GetWindowTextW(image.Handle(), caption, 128);
  EXPECT_STREQ(L"画像ビューワ (M42_1.fit)", caption);
  EXPECT_EQ(720, image.ImagePictureSize.height);
  EXPECT_EQ(960, image.ImagePictureSize.width);
  RECT r = {};
  GetWindowRect(image.Handle(), &r);
  EXPECT_EQ(400, r.right - r.left);
  EXPECT_EQ(300, r.bottom - r.top);
  // A wider window keeps the proportions.
  SetWindowPos(image.Handle(), nullptr, 0, 0, 600, 100, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(image.Handle(), &r);
  EXPECT_EQ(600, r.right - r.left);
  EXPECT_NEAR(450, r.bottom - r.top, 1);
  SendMessageW(image.Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(image.Loaded());
  EXPECT_EQ(L"9000", GetIniValue((folder_ / L"frmPosition.Ini").wstring(), L"frmImage", L"Width"));
}

TEST_F(Viewer, ResizingThePictureWindowBeforeAnyPictureKeepsTheSize) {
  frmImage& image = ImageWindow();
  ASSERT_TRUE(image.Load());
  SetWindowPos(image.Handle(), nullptr, 0, 0, 500, 200, SWP_NOMOVE | SWP_NOZORDER);
  RECT r = {};
  GetWindowRect(image.Handle(), &r);
  EXPECT_EQ(500, r.right - r.left);
  EXPECT_EQ(200, r.bottom - r.top);
}

}  // namespace
}  // namespace kav::settings
