// Applying a camera profile: the panel's lists and colours, the cooling flag, the direct camera
// window, and the choice of camera software.
#include "kavassist/session/camera_profile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kavassist/forms/form.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/settings_values.h"

namespace kav::session {
namespace {

namespace fs = std::filesystem;
using settings::GetIniValue;
using settings::PutIniValue;
using settings::Settings;

// Stands in for both the panel and the direct camera window. The lists are real controls on a real
// form, so colours, rows and click events behave as in the program, while camera calls are only
// recorded as text.
class Panel : public forms::Form, public PanelListsView, public DirectCameraPort {
 public:
  Panel() {
    CreateForm(L"kavPanelTest", L"panel", WS_OVERLAPPEDWINDOW, 0, 4000, 4000, nullptr, nullptr);
    filters.Create(Handle(), {0, 0, 1000, 1000}, 1);
    binning.Create(Handle(), {0, 1000, 1000, 300}, 2);
    dark.Create(Handle(), {0, 1400, 1000, 300}, 3);
    flat.Create(Handle(), {0, 1800, 1000, 300}, 4);
    // Adds 1 for a click that arrives while no fill is running, which makes a selection outside
    // FillByCode visible to the tests.
    for (forms::ComboBox* c : {&binning, &dark, &flat}) c->onClick = [this] { clicksOutsideFill += !filling; };
  }
  forms::ListBox& PanelFilterList() override { return filters; }
  forms::ComboBox& PanelBinningList() override { return binning; }
  forms::ComboBox& PanelDarkList() override { return dark; }
  forms::ComboBox& PanelFlatList() override { return flat; }
  COLORREF TargetListColor() override { return RGB(173, 226, 174); }
  void FillByCode(const std::function<void()>& fill) override {
    filling = true;
    fill();
    filling = false;
  }
  // Appending keeps the order of the calls, so one comparison checks both which were made and in
  // what sequence.
  void ShowWindow() override { camera += L"show;"; }
  void LoadHidden() override { camera += L"load;"; }
  void Unload() override { camera += L"unload;"; }

  forms::ListBox filters;
  forms::ComboBox binning, dark, flat;
  bool filling = false;
  int clicksOutsideFill = 0;
  std::wstring camera;
};

struct CameraProfileTest : ::testing::Test {
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folders.
    folder = fs::temp_directory_path() / (L"kav_camera_" + std::to_wstring(GetCurrentProcessId()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    settings::SetProgramFolder(folder.wstring());
    // The same object serves as both arguments, each through its own interface.
    profiles.Connect(&panel, &panel);
  }
  void TearDown() override { fs::remove_all(folder); }
  // Writes only the [CCD-n] section. Which profile applies depends on [Camera] Type, which each
  // test stores separately or leaves to ChooseCameraSoftware.
  void Profile(int n, const wchar_t* filter, const wchar_t* binning, const wchar_t* dark,
               const wchar_t* flat, const wchar_t* startLimit) {
    const std::wstring section = L"CCD-" + std::to_wstring(n);
    const std::wstring& file = Settings().IniFilePath;
    PutIniValue(file, section, L"Filter", filter);
    PutIniValue(file, section, L"Binning", binning);
    PutIniValue(file, section, L"Darkframe", dark);
    PutIniValue(file, section, L"Flatfield", flat);
    PutIniValue(file, section, L"StartLimit", startLimit);
  }
  fs::path folder;
  Panel panel;
  CameraProfiles profiles;
};

TEST_F(CameraProfileTest, FillsThePanelListsWithoutWritingBack) {
  // The leading spaces in the numbers check that the reading accepts them.
  Profile(0, L"", L"1,2", L"none,after", L"", L" 1");
  Profile(1, L"L,R,,B", L"1x1", L"", L"x,y", L" 0");
  PutIniValue(Settings().IniFilePath, L"Camera", L"Type", L" 0");
  profiles.SetCameraType();
  const COLORREF empty = RGB(0x8D, 0x95, 0x8A), editing = RGB(173, 226, 174);
  EXPECT_EQ(0, panel.filters.ListCount());
  EXPECT_EQ(empty, panel.filters.BackColor());
  EXPECT_EQ(2, panel.binning.ListCount());
  EXPECT_EQ(0, panel.binning.ListIndex());
  EXPECT_EQ(editing, panel.binning.BackColor());
  // Rows count from 0, so index 1 is the second part of "none,after".
  EXPECT_EQ(L"after", panel.dark.List(1));
  EXPECT_EQ(empty, panel.flat.BackColor());
  // Profile 0 has StartLimit 1, so the first slew has to wait.
  EXPECT_FALSE(Session().CoolingComplete);

  PutIniValue(Settings().IniFilePath, L"Camera", L"Type", L"1");
  profiles.SetCameraType();
  EXPECT_EQ(4, panel.filters.ListCount());  // empty parts are rows too
  // "L,R,,B" splits into L, R, an empty text and B, which puts the empty one at index 2.
  EXPECT_EQ(L"", panel.filters.List(2));
  // The filter list gets no selection, unlike the combos, whose first row is chosen.
  EXPECT_EQ(-1, panel.filters.ListIndex());
  EXPECT_EQ(editing, panel.filters.BackColor());
  EXPECT_EQ(0, panel.dark.ListCount());
  // The rows and the selection do change with "x,y", even though the colour stays.
  EXPECT_EQ(0, panel.flat.ListIndex());
  EXPECT_EQ(empty, panel.flat.BackColor());  // the flat list keeps its colour
  EXPECT_TRUE(Session().CoolingComplete);
  EXPECT_EQ(0, panel.clicksOutsideFill);
  EXPECT_EQ(L"show;unload;", panel.camera);
}

TEST_F(CameraProfileTest, ChoosingTheCurrentSoftwareDoesNothing) {
  Profile(0, L"L", L"1", L"a", L"b", L"0");
  Profile(2, L"R,G", L"1", L"a", L"b", L"0");
  // Only the value in memory is set; the file has no Type yet, so a Type found there later must
  // come from the choice itself.
  Settings().CameraIndex = 0;
  ChooseCameraSoftware(0, &profiles);
  // Still empty, which shows that the early return came before the write.
  EXPECT_EQ(L"", GetIniValue(Settings().IniFilePath, L"Camera", L"Type"));
  EXPECT_EQ(L"", panel.camera);
  ChooseCameraSoftware(2, &profiles);
  EXPECT_EQ(L"2", GetIniValue(Settings().IniFilePath, L"Camera", L"Type"));
  EXPECT_EQ(2, Settings().CameraIndex);
  // The two rows of "R,G" prove that the new number was stored before the profile was applied,
  // since applying takes it from the file.
  EXPECT_EQ(2, panel.filters.ListCount());
  EXPECT_EQ(L"unload;", panel.camera);
}

}  // namespace
}  // namespace kav::session
