// Shared by the main window's plan tests: a loaded window, a program folder of its own and a
// message-box port that records the boxes and answers them.
#pragma once

#include <gtest/gtest.h>
#include <ole2.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "kavassist/forms/message_box.h"
#include "kavassist/plan/frm_kavaps.h"
#include "kavassist/settings_log/settings_values.h"

namespace kav::plan::testing {

namespace fs = std::filesystem;

struct Answers : forms::MessageBoxPort {
  int Show(const forms::MessageRequest& r) override {
    shown.push_back(r.title + L"|" + r.text);
    if (answers.empty()) return (r.flags & 0xF) == MB_OK ? IDOK : IDNO;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::vector<std::wstring> shown;
  std::deque<int> answers;
};

class PlanWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OleInitialize(nullptr);
    forms::SetMessageBoxPort(&boxes);
    window = std::make_unique<frmKAVaps>(ShellPorts{});
    ASSERT_TRUE(window->Load());
    folder = fs::temp_directory_path() /
             (L"kav_plan_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter));
    fs::remove_all(folder);
    fs::create_directories(folder / L"KAF");
    fs::create_directories(folder / L"ngc2000");
    settings::SetProgramFolder(folder.wstring());
  }
  void TearDown() override {
    window.reset();
    forms::SetMessageBoxPort(nullptr);
    fs::remove_all(folder);
  }
  static fs::path Fixture(const wchar_t* name) {
    return fs::path(settings::ExecutableFolder()) / L"fixtures" / L"plan" / name;
  }
  // A fixture copied into the program folder's KAF folder; its path.
  std::wstring Copy(const wchar_t* name, const wchar_t* as = nullptr) {
    const fs::path to = folder / L"KAF" / (as ? as : name);
    fs::copy_file(Fixture(name), to, fs::copy_options::overwrite_existing);
    return to.wstring();
  }
  static std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::vector<std::wstring> Items(const forms::ListBox& list) {
    std::vector<std::wstring> items;
    for (int i = 0; i < list.ListCount(); ++i) items.push_back(list.List(i));
    return items;
  }
  // Reads a file through the drop path (as a user dropping it); add answers the question.
  void Read(const std::wstring& path, bool add = false) {
    if (window->JobList.ListCount() > 0) boxes.answers.push_back(add ? IDYES : IDNO);
    window->KAVapsFileRead(path);
  }
  // Program-made target texts through the one intake, as the loader hands them.
  void Take(const std::vector<std::wstring>& targets) {
    for (const std::wstring& t : targets) {
      window->Check1.SetValue(1);
      window->lblClipBoard.SetCaption(t);
    }
    window->Check1.SetValue(0);
  }
  // The three lists hold the same number of rows.
  void ExpectAligned() {
    EXPECT_EQ(window->JobList.ListCount(), window->RaDecList.ListCount());
    EXPECT_EQ(window->JobList.ListCount(), window->AllList.ListCount());
  }

  Answers boxes;
  std::unique_ptr<frmKAVaps> window;
  fs::path folder;
  static inline int counter = 0;
};

}  // namespace kav::plan::testing
