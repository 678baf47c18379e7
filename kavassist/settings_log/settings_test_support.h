// Shared by the settings unit tests: a program folder made from a fixture settings file, a
// stand-in main window, and the file's bytes.
#pragma once

#include <gtest/gtest.h>
#include <ole2.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kavassist/forms/controls.h"
#include "kavassist/forms/form.h"
#include "kavassist/settings_log/frm_utility.h"
#include "kavassist/settings_log/ports.h"
#include "kavassist/settings_log/settings_values.h"

namespace kav::settings::testing {

namespace fs = std::filesystem;

inline fs::path ExeFolder() { return fs::path(ExecutableFolder()); }

// The main window's controls that loading and saving update.
class FakeMainWindow : public forms::Form, public MainWindowSettingsView {
 public:
  // The combo box needs an existing parent window, so the form is created before it.
  FakeMainWindow() {
    CreateForm(L"kavFakeMain", L"main", WS_OVERLAPPEDWINDOW, 0, 4000, 4000, nullptr, nullptr);
    camera.Create(Form::Handle(), {0, 0, 2000, 300}, 1);
  }
  // The qualified call matters: a plain Handle() would resolve to this override and call itself
  // without end.
  HWND Handle() override { return Form::Handle(); }
  forms::ComboBox& CameraList() override { return camera; }
  // The index has to be 0 to 3, the range of outlets.
  void SetOutletCaption(int index, const std::wstring& caption) override { outlets[index] = caption; }
  void SetAladinMarks(bool start, bool end) override {
    aladinStart = start;
    aladinEnd = end;
  }
  forms::ComboBox camera;
  std::wstring outlets[4];
  // Both start true so that a test can see loading clear them.
  bool aladinStart = true, aladinEnd = true;
};

class RecordingRelay : public RelayDriverPort {
 public:
  // Verbs are appended in call order, each closed by a semicolon, so one string comparison checks
  // both the order and the number of calls.
  void FncRelease(const std::wstring& verb) override { verbs += verb + L";"; }
  std::wstring verbs;
};

// A fresh program folder holding a copy of a fixture as KAVassist.ini.
class SettingsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    OleInitialize(nullptr);
    // The process id separates test programs running at the same time, and the counter separates
    // the tests within one process.
    folder_ = fs::temp_directory_path() /
              (L"kav_settings_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
               std::to_wstring(++counter_));
    // Process ids are reused, so a folder left by an earlier run may have the same name.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    SetProgramFolder(folder_.wstring());
    // These pointers refer to members of this fixture, so TearDown clears them before the members
    // are destroyed.
    SetSettingsPorts({&relay, nullptr, &main});
  }
  void TearDown() override {
    // The dialog is unloaded first, while its ports and its folder still exist.
    if (UtilityLoaded()) Utility().Unload();
    SetSettingsPorts({});
    // With an error code, remove_all does not throw when a file is still in use, so cleanup cannot
    // fail a test that passed.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  void UseFixture(const wchar_t* name) {
    // Overwriting lets a test that loops over cases restore the file for each one.
    fs::copy_file(ExeFolder() / L"fixtures" / name, IniPath(), fs::copy_options::overwrite_existing);
  }
  fs::path IniPath() const { return folder_ / L"KAVassist.ini"; }
  std::string IniBytes() const { return Bytes(IniPath()); }
  static std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The settings file's value of a key.
  std::wstring Value(const wchar_t* section, const wchar_t* key) const {
    wchar_t buffer[1024] = {};
    // The default "\x01" tells a missing key from one that is stored empty.
    GetPrivateProfileStringW(section, key, L"\x01", buffer, 1024, IniPath().c_str());
    return buffer;
  }
  bool HasSection(const wchar_t* section) const {
    wchar_t buffer[64] = {};
    // The call returns the number of characters copied, so a section without keys counts as
    // absent.
    return GetPrivateProfileSectionW(section, buffer, 64, IniPath().c_str()) > 0;
  }

  fs::path folder_;
  FakeMainWindow main;
  RecordingRelay relay;
  static inline int counter_ = 0;
};

}  // namespace kav::settings::testing
