/*
 * Checks the helpers that the settings dialog and other windows lean on: password storage, window
 * sizes, port lists, dropped paths and sounds. The text rules are compared with fixed
 * expectations, while the geometry, port and shortcut tests go through a real window, COM, the
 * registry or files in the temp folder. SetProgramFolder changes the paths in the shared
 * Settings(), and the change outlasts the test that made it. A test that depends on those paths
 * therefore sets the folder itself before it reads them.
 */
#include <gtest/gtest.h>
#include <ole2.h>
#include <shlobj.h>

#include <filesystem>

#include "kavassist/settings_log/com_ports.h"
#include "kavassist/settings_log/geometry.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/password.h"
#include "kavassist/settings_log/path_drop.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/sound.h"

namespace kav::settings {
namespace {

namespace fs = std::filesystem;

TEST(Password, ProtectedFormNeverHoldsThePlainTextAndRoundTrips) {
  const std::wstring stored = ProtectPassword(L"secret99");
  ASSERT_EQ(0u, stored.find(kProtectedPrefix));
  EXPECT_EQ(std::wstring::npos, stored.find(L"secret99"));
  std::wstring plain;
  EXPECT_EQ(StoredPassword::kProtected, RevealPassword(stored, &plain));
  EXPECT_EQ(L"secret99", plain);
  // An empty password stays empty and gets no prefix, so it is not mistaken for a protected one.
  EXPECT_EQ(L"", ProtectPassword(L""));

  // Text without the prefix counts as a plain password and comes back unchanged, which keeps such
  // settings readable.
  EXPECT_EQ(StoredPassword::kPlain, RevealPassword(L"old plain", &plain));
  EXPECT_EQ(L"old plain", plain);
  // A blob this user cannot open, or a damaged one, gives no password at all.
  for (const std::wstring& bad : {std::wstring(kProtectedPrefix) + L"AQIDBAUGBwg=",
                                 std::wstring(kProtectedPrefix) + L"***", std::wstring(kProtectedPrefix)}) {
    // On the first pass plain still holds "old plain", so the empty result shows that a failed
    // reveal clears its output.
    EXPECT_EQ(StoredPassword::kUnreadable, RevealPassword(bad, &plain)) << bad;
    EXPECT_EQ(L"", plain);
  }
}

TEST(FormSize, BothStoredValuesOrTheDefault) {
  struct Case {
    const wchar_t *height, *width;
    int h, w;
  } cases[] = {{L"0", L"9000", 8677, 13005}, {L"6000", L"9000", 6000, 9000},
               {L"", L"", 8677, 13005},     {L"7000", L"", 8677, 13005}};
  for (const Case& c : cases) {
    int h = 0, w = 0;
    StoredFormSize(c.height, c.width, &h, &w);
    EXPECT_EQ(c.h, h) << c.height;
    EXPECT_EQ(c.w, w) << c.width;
  }
}

class Window : public forms::Form {
 public:
  // The window has to exist, because the save functions return at once for a form that is not
  // loaded. The name "frmImage" is also the section that the test fills and reads.
  Window() { CreateForm(L"frmImage", L"image", WS_OVERLAPPEDWINDOW, 0, 3000, 3000, nullptr, nullptr); }
};

TEST(FormSize, LoadAndSaveThroughThePositionFile) {
  const fs::path folder = fs::temp_directory_path() / L"kav_geometry_test";
  fs::create_directories(folder);
  SetProgramFolder(folder.wstring());
  // A zero height beside a usable width makes LoadFormSize take the default for both sides.
  PutIniValue(Settings().PositionIniPath, L"frmImage", L"Height", L"0");
  PutIniValue(Settings().PositionIniPath, L"frmImage", L"Width", L"9000");
  Window window;
  LoadFormSize(window);
  // Twips pass through whole pixels, and a pixel is 15 twips at 96 DPI. The size read back can
  // therefore differ a little from the one that was set.
  EXPECT_NEAR(8677, window.HeightTwips(), 15);
  EXPECT_NEAR(13005, window.WidthTwips(), 15);
  SaveFormSize(window);
  SaveFormPosition(window);
  // The file held 9000 before, so a value near 13005 shows that SaveFormSize replaced it with the
  // window's real width.
  EXPECT_NEAR(13005, std::stol(GetIniValue(Settings().PositionIniPath, L"frmImage", L"Width")), 15);
  EXPECT_FALSE(GetIniValue(Settings().PositionIniPath, L"frmImage", L"Left").empty());
  fs::remove_all(folder);
}

TEST(ComPorts, RowsFromDeviceNamesAndTheRegistryFallback) {
  EXPECT_EQ(L"COM3", PortRowText(L"USB Serial Port (COM3)"));
  EXPECT_EQ(L"COM12", PortRowText(L"Communications Port (COM12)"));
  EXPECT_EQ(L"COM1", PortRowText(L"COM1"));
  EXPECT_EQ(L"", PortRowText(L"Printer"));
  EXPECT_EQ(31, PortNumberOfRow(L"COM31"));
  // A row that names no port gives 0, which is how the "not used" row is told from a real port.
  EXPECT_EQ(0, PortNumberOfRow(L"使用しない"));
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"b"}), SplitPortList(L"a\rb"));
  // Here the management service lists no port; the registry's map holds COM1.
  OleInitialize(nullptr);
  EXPECT_EQ(L"COM1", ListComPorts());
}

TEST(PathDrop, WhatEachBoxTakes) {
  struct Case {
    int box;
    const wchar_t* path;
    bool onText;
    const wchar_t* taken;
  } cases[] = {
      {1, L"C:\\data\\img.fit", true, L"C:\\data"},       {1, L"C:\\data\\img.fit", false, L"C:\\data\\img.fit"},
      {1, L"D:\\images", true, L"D:\\images"},            {5, L"D:\\images", false, L"D:\\images"},
      {5, L"D:\\run.2\\images", true, L"D:\\run.2"},      {0, L"C:\\a.b\\cam.exe", true, L"C:\\a.b\\cam.exe"},
      {7, L"C:\\KAV\\macro.txt", true, L"C:\\KAV\\macro.txt"},
  };
  // On its text side box 1 turns a file into its folder and leaves a folder alone, while boxes 0
  // and 7 keep the file itself. A drop on the picture side keeps the whole path.
  for (const Case& c : cases) EXPECT_EQ(c.taken, DroppedPathFor(c.box, c.path, c.onText)) << c.path;
}

TEST(PathDrop, AShortcutGivesItsTarget) {
  // The shell link is a COM object, so COM must be started on this thread before CoCreateInstance.
  OleInitialize(nullptr);
  const fs::path link = fs::temp_directory_path() / L"kav_drop_test.lnk";
  IShellLinkW* shell = nullptr;
  ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                            IID_IShellLinkW, reinterpret_cast<void**>(&shell)));
  shell->SetPath(L"C:\\windows\\notepad.exe");
  IPersistFile* file = nullptr;
  shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  ASSERT_HRESULT_SUCCEEDED(file->Save(link.c_str(), TRUE));
  file->Release();
  shell->Release();
  EXPECT_EQ(L"C:\\windows\\notepad.exe", FileDrag(link.wstring()));
  // A shortcut that does not exist is no error: its own path comes back, just as for a file that
  // is not a shortcut.
  EXPECT_EQ(L"C:\\no\\such.lnk", FileDrag(L"C:\\no\\such.lnk"));
  EXPECT_EQ(L"C:\\plain.exe", FileDrag(L"C:\\plain.exe"));
  fs::remove(link);
}

TEST(Sound, AnEmptyNameOnlyStopsAndMissingFilesAreIgnored) {
  SetProgramFolder(L"C:\\nowhere");
  EXPECT_EQ(0, PlaySoundFile(L""));
  EXPECT_EQ(L"", Settings().CurrentSoundFile);
  EXPECT_EQ(0, PlaySoundFile(L"missing.wav"));
  // The missing file is still recorded as the current sound, with its full path under the program
  // folder, although nothing plays.
  EXPECT_EQ(L"C:\\nowhere\\sound\\missing.wav", Settings().CurrentSoundFile);
  EXPECT_EQ(0, PlaySoundFile(L""));
}

}  // namespace
}  // namespace kav::settings
