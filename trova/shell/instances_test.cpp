/*
 * Checks the named mutexes of the instance policy and the search for another main window with real
 * system objects. The policy tests play several starts within one process by keeping a handle per
 * start, since a mutex name counts as taken while a handle to it is open. The search test makes
 * hidden windows of its own class and looks them up.
 */
#include "trova/shell/instances.h"

#include <gtest/gtest.h>

#include <string>

#include "trova/shell/command_line.h"

namespace trova {
namespace {

// Names of this test process only, so that a running Trova is neither disturbed nor
// counted.
std::wstring TestName(const wchar_t* which) {
  return std::wstring(L"_TROVA_INSTANCES_TEST_") + which + std::to_wstring(GetCurrentProcessId());
}

TEST(InstanceMutex, CreatedOnceAndFreeAgainWhenClosed) {
  const std::wstring name = TestName(L"ONCE");
  UniqueHandle first, second;
  EXPECT_TRUE(CreateInstanceMutex(name, first));
  EXPECT_FALSE(CreateInstanceMutex(name, second));
  // The refused call leaves `second` empty, as CreateInstanceMutex moves into `held` on success
  // alone.
  EXPECT_FALSE(second);
  // Closing the last handle destroys the named mutex, so the name can be created anew.
  first.reset();
  EXPECT_TRUE(CreateInstanceMutex(name, second));
}

// Three starts one after the other, each keeping what it got: which are refused.
TEST(InstancePolicy, TableOfStarts) {
  struct Row {
    int32_t runMode;
    int32_t notMultiplex;
    const char* allowed;  // of three starts
  } rows[] = {
      {kRunInteractive, 0, "100"},  {kRunInteractive, 2, "100"},  {kRunInteractive, -1, "100"},
      {kRunCommandLine, 0, "111"},  {kRunCommandLine, 1, "100"},  {kRunCommandLine, -1, "100"},
      {kRunCommandLine, 2, "110"},  {kRunCommandLine, -2, "110"}, {kRunCommandLine, 3, "111"},
      {kRunCommandLine, -7, "111"},
  };
  int n = 0;
  for (const Row& row : rows) {
    const std::wstring first = TestName(L"A") + L"_" + std::to_wstring(n);
    const std::wstring second = TestName(L"B") + L"_" + std::to_wstring(n++);
    // Held until the row ends, so a later start meets the mutexes of the earlier ones: for "110"
    // the first takes A, the second B, and the third finds both taken.
    UniqueHandle held[3];
    std::string allowed;
    for (auto& h : held) {
      allowed += AcquireInstanceSlot(row.runMode, row.notMultiplex, h, first.c_str(), second.c_str()) ? '1' : '0';
    }
    EXPECT_EQ(allowed, row.allowed) << "run mode " << row.runMode << ", NotMultiplex " << row.notMultiplex;
  }
}

// An interactive instance counts against command-line runs limited to one.
TEST(InstancePolicy, AnInteractiveInstanceHoldsTheFirstPlace) {
  const std::wstring first = TestName(L"I1"), second = TestName(L"I2");
  UniqueHandle interactive, run, other;
  ASSERT_TRUE(AcquireInstanceSlot(kRunInteractive, 0, interactive, first.c_str(), second.c_str()));
  EXPECT_FALSE(AcquireInstanceSlot(kRunCommandLine, 1, run, first.c_str(), second.c_str()));
  // The first name is taken by the interactive instance, so this run gets the second; that leaves
  // none for the next.
  EXPECT_TRUE(AcquireInstanceSlot(kRunCommandLine, 2, run, first.c_str(), second.c_str()));
  EXPECT_FALSE(AcquireInstanceSlot(kRunCommandLine, 2, other, first.c_str(), second.c_str()));
}

// A class of the test's own: the program's main window class belongs to the main window.
TEST(InstanceSearch, HiddenWindowsCountUntitledOnesDoNot) {
  constexpr wchar_t kClass[] = L"Trova_Search_Test";
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);
  auto make = [&](const wchar_t* title) {
    // Without WS_VISIBLE the windows stay hidden, which FindOtherMainWindow includes in its
    // search.
    return CreateWindowW(kClass, title, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
  };
  HWND self = make(L"Trova Pro");
  // Trimmed to an empty title, so it is skipped although its class matches.
  HWND untitled = make(L"  ");
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(FindOtherMainWindow(self, L"TROVA_SEARCH_TEST"), nullptr);
  HWND other = make(L"hidden one");
  EXPECT_EQ(FindOtherMainWindow(self, L"TROVA_SEARCH_TEST"), other);
  EXPECT_EQ(FindOtherMainWindow(other, L"TROVA_SEARCH_TEST"), self);

  TWindowSearch search;
  search.IncludeInvisible = true;
  EnumWindows(&CollectTopWindowsProc, reinterpret_cast<LPARAM>(&search));
  bool sawOther = false;
  for (size_t i = 0; i < search.Handles.size(); ++i) {
    EXPECT_NE(search.Handles[i], untitled);
    if (search.Handles[i] == other) {
      sawOther = true;
      EXPECT_EQ(search.Titles[i], L"HIDDEN ONE");
      EXPECT_EQ(search.Classes[i], L"TROVA_SEARCH_TEST");
    }
  }
  EXPECT_TRUE(sawOther);
  // The fresh search has IncludeInvisible false and empty lists.
  search = {};
  EnumWindows(&CollectTopWindowsProc, reinterpret_cast<LPARAM>(&search));
  for (HWND h : search.Handles) EXPECT_NE(h, other);  // invisible: skipped unless asked
  DestroyWindow(other);
  DestroyWindow(untitled);
  DestroyWindow(self);
}

}  // namespace
}  // namespace trova
