// The popup menu's item list: nesting by braces and the malformed lists.
#include "trova/builtins/popup_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trova {
namespace {

std::wstring Plain(std::wstring_view piece) { return std::wstring(piece); }

TEST(PopupItemsTest, BracesMakeSubmenus) {
  std::vector<TPopupItem> items;
  ASSERT_TRUE(ParsePopupItems(L"File\r{Open\rClose}\rExit", &Plain, items));
  ASSERT_EQ(4u, items.size());
  EXPECT_TRUE(items[0].opensSubmenu);
  EXPECT_EQ(-1, items[0].parent);
  EXPECT_EQ(L"Open", items[1].caption);
  EXPECT_EQ(0, items[1].parent);
  EXPECT_EQ(L"Close", items[2].caption);
  EXPECT_EQ(0, items[2].parent);
  EXPECT_EQ(-1, items[3].parent);
  // Two levels closed at once, blanks trimmed, an empty piece ends the list.
  ASSERT_TRUE(ParsePopupItems(L"a\r {b \r{c}}\rd\r\rnever", &Plain, items));
  ASSERT_EQ(4u, items.size());
  EXPECT_EQ(L"b", items[1].caption);
  EXPECT_EQ(1, items[2].parent);
  EXPECT_EQ(-1, items[3].parent);
}

TEST(PopupItemsTest, MalformedLists) {
  std::wstring deep = L"x";
  for (int i = 0; i < 16; ++i) deep += L"\r{x";
  const struct {
    std::wstring text;
    bool ok;
  } rows[] = {
      {L"{a\rb", false},        // "{" on the first item
      {L"a\rb}\rc", false},     // more closed than open before a following item
      {L"a\rb}", true},         // ... but nothing follows
      {deep, false},            // a 16th open level
      {deep.substr(0, deep.size() - 3), true},  // 15 levels
  };
  std::vector<TPopupItem> items;
  for (const auto& r : rows) EXPECT_EQ(r.ok, ParsePopupItems(r.text, &Plain, items)) << r.text.size();
}

TEST(PopupItemsTest, PiecesAreDecoded) {
  std::vector<TPopupItem> items;
  auto upper = [](std::wstring_view piece) {
    std::wstring t(piece);
    for (wchar_t& c : t) c = wchar_t(towupper(c));
    return t;
  };
  ASSERT_TRUE(ParsePopupItems(L"ab\rcd", upper, items));
  EXPECT_EQ(L"CD", items[1].caption);
}

}  // namespace
}  // namespace trova
