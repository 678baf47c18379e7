// The input box's logic: files dropped on the edit field (a drop handle made here), its
// result value and its layout.
#include "trova/builtins/input_box.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace trova {
namespace {

// A drop handle as the shell makes it: DROPFILES, then the names, each ending in a
// null character, then one more.
HDROP MakeDrop(const std::vector<std::wstring>& names) {
  size_t chars = 1;
  for (const auto& n : names) chars += n.size() + 1;
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  auto* out = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(header) + sizeof(DROPFILES));
  for (const auto& n : names) {
    std::memcpy(out, n.c_str(), (n.size() + 1) * sizeof(wchar_t));
    out += n.size() + 1;
  }
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

std::wstring TextOf(HWND edit) {
  wchar_t buf[512];
  return std::wstring(buf, size_t(GetWindowTextW(edit, buf, 512)));
}

TEST(InputBoxDropTest, FirstDropAppendsLaterDropsReplace) {
  HWND edit = CreateWindowExW(0, L"EDIT", L"copy ", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, edit);
  bool dropped = false;
  DropFilesOnInputEdit(edit, MakeDrop({L"C:\\a.txt", L"C:\\b c.txt"}), dropped);
  EXPECT_TRUE(dropped);
  EXPECT_EQ(L"copy C:\\a.txt\tC:\\b c.txt", TextOf(edit));
  DropFilesOnInputEdit(edit, MakeDrop({L"C:\\d.txt"}), dropped);
  EXPECT_EQ(L"C:\\d.txt", TextOf(edit));
  DestroyWindow(edit);
}

TEST(InputBoxResultTest, NumbersComeBackAsNarrowText) {
  EXPECT_TRUE(InputResultValue(false, L"42").isEmpty());
  const struct {
    std::wstring text;
    VType type;
  } rows[] = {
      {L"42", VType::AStr}, {L"-1.5", VType::AStr}, {L"abc", VType::UStr},
      {L" 42", VType::UStr},  // blanks are not trimmed
      {L"", VType::UStr},
  };
  for (const auto& r : rows) EXPECT_EQ(r.type, InputResultValue(true, r.text).type()) << r.text;
}

TEST(InputBoxLayoutTest, WideOrTallPromptsGrowTheBox) {
  const TInputBoxLayout small = LayoutInputBox(SIZE{60, 14});
  EXPECT_EQ(285, small.clientWidth);
  EXPECT_EQ(98, small.clientHeight);
  EXPECT_EQ(32, small.edit.top);
  EXPECT_EQ(270, small.edit.right - small.edit.left);
  EXPECT_EQ(82, small.buttonPanel.x);
  const TInputBoxLayout wide = LayoutInputBox(SIZE{400, 42});
  EXPECT_EQ(418, wide.clientWidth);
  EXPECT_EQ(42 + 66 + 16, wide.clientHeight);
  EXPECT_EQ(400, wide.edit.right - wide.edit.left);
  EXPECT_EQ(418 - 203 - 16, wide.buttonPanel.x);
}

}  // namespace
}  // namespace trova
