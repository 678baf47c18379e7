// The message box's logic: the button row's layout, the links made of a text, the cut of
// long texts and the answer of a user pressing Enter.
#include "trova/builtins/msgbox_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trova {
namespace {

TEST(MsgBoxLayoutTest, ButtonRowAndClientSize) {
  struct Row {
    SIZE label;
    int32_t buttons, focus;
    int width, height;
    std::vector<TMsgBoxButtonPlace> places;
    bool defaultsKept;
  };
  const Row rows[] = {
      // One OK, centred in the design width.
      {{40, 14}, 0, 0, 161, 75, {{kBtnOk, 39}}, true},
      // The row is wider than the design: width = row + 10, first left 20; fixed order.
      {{40, 14}, kBtnIgnore + kBtnOk + kBtnYes, 0, 296, 75, {{kBtnYes, 20}, {kBtnOk, 110}, {kBtnIgnore, 200}}, true},
      // A wide, tall label widens and heightens the box; focus turns the defaults off.
      {{400, 60}, kBtnYes + kBtnNo, kBtnNo, 432, 116, {{kBtnYes, 130}, {kBtnNo, 220}}, false},
  };
  for (const Row& r : rows) {
    const TMsgBoxLayout layout = LayoutMsgBox(r.label, r.buttons, r.focus);
    EXPECT_EQ(r.width, layout.clientWidth) << r.buttons;
    EXPECT_EQ(r.height, layout.clientHeight) << r.buttons;
    ASSERT_EQ(r.places.size(), layout.buttons.size()) << r.buttons;
    for (size_t i = 0; i < r.places.size(); ++i) {
      EXPECT_EQ(r.places[i].code, layout.buttons[i].code);
      EXPECT_EQ(r.places[i].left, layout.buttons[i].left);
    }
    EXPECT_EQ(r.defaultsKept, layout.defaultsKept);
  }
}

TEST(MsgBoxLinksTest, LinksEndBeforeStopCharactersAndSitOnTheirLine) {
  // A fake measure: 7 pixels per character.
  auto width = [](std::wstring_view line) { return int(line.size()) * 7; };
  std::wstring text = L"see http://a.example/x, or\nmail mailto:me@b.example\r\n\tx https://c.example)";
  const std::vector<TLinkPlace> links = MakeMsgBoxLinks(text, width);
  ASSERT_EQ(3u, links.size());
  EXPECT_EQ(L"http://a.example/x", links[0].caption);
  EXPECT_EQ(0, links[0].line);
  EXPECT_EQ(4 * 7, links[0].left);
  EXPECT_EQ(L"https://c.example", links[1].caption);
  EXPECT_EQ(2, links[1].line);
  EXPECT_EQ(10 * 7, links[1].left);  // TAB expanded to 8 columns, then "x "
  EXPECT_EQ(L"mailto:me@b.example", links[2].caption);
  EXPECT_EQ(1, links[2].line);
  EXPECT_EQ(5 * 7, links[2].left);
  // Line breaks normalised, TABs of a link's line expanded, first letters marked.
  EXPECT_EQ(L"see Http://a.example/x, or\r\nmail Mailto:me@b.example\r\n        x Https://c.example)", text);
}

TEST(MsgBoxLinksTest, TextWithoutAddressesOnlyGetsItsLineBreaksNormalised) {
  std::wstring text = L"a\rb\nc";
  EXPECT_TRUE(MakeMsgBoxLinks(text, [](std::wstring_view) { return 0; }).empty());
  EXPECT_EQ(L"a\r\nb\r\nc", text);
}

TEST(MsgBoxTextTest, LongTextsAreCut) {
  EXPECT_EQ(L"short", CutMsgBoxText(L"short"));
  const std::wstring exact(kMsgBoxTextLimit, L'x');
  EXPECT_EQ(exact, CutMsgBoxText(exact));
  const std::wstring cut = CutMsgBoxText(std::wstring(70000, L'y'));
  EXPECT_EQ(kMsgBoxTextLimit + 3, cut.size());
  EXPECT_EQ(L"y...", cut.substr(kMsgBoxTextLimit - 1));
}

TEST(MsgBoxAnswerTest, EnterGivesFocusOrFirstDefaultButton) {
  struct Row {
    int32_t buttons, focus, answer;
  };
  const Row rows[] = {
      {0, 0, kBtnOk},
      {kBtnYes + kBtnNo, 0, kBtnYes},
      {kBtnYes + kBtnNo, kBtnNo, kBtnNo},
      {kBtnOk + kBtnCancel, kBtnRetry, kBtnOk},  // a focus code outside the mask counts not
      {kBtnAbort + kBtnRetry + kBtnIgnore, 0, kBtnAbort},
      {kBtnCancel + kBtnIgnore, kBtnIgnore, kBtnIgnore},
  };
  for (const Row& r : rows) EXPECT_EQ(r.answer, MsgBoxEnterAnswer(r.buttons, r.focus)) << r.buttons << "," << r.focus;
}

}  // namespace
}  // namespace trova
