// The select box's logic: the choice of each mode as bits, texts or indexes, the value
// SLCTBOX returns, and the layout of each mode.
#include "trova/builtins/select_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trova/interp/base/script_raise.h"

namespace trova {
namespace {

const std::vector<std::wstring> kItems = {L"red", L"green", L"blue"};

TEST(SlctChoiceTest, ChosenItemsAsBitsTextsOrIndexes) {
  struct Row {
    int32_t options;
    std::vector<int> chosen;
    int32_t code;
    std::wstring text;
  };
  const Row rows[] = {
      {kSlctChk, {0, 2}, 5, L""},
      {kSlctChk + kSlctStr, {0, 2}, 0, L"red\tblue"},
      {kSlctLst + kSlctNum, {0, 2}, 0, L"0\t2"},
      {kSlctBtn, {1}, 2, L""},
      {kSlctBtn + kSlctStr, {1}, 0, L"green"},
      {kSlctBtn + kSlctNum + kSlctStr, {1}, 0, L"green"},
      {kSlctChk, {}, 0, L""},
  };
  for (const Row& r : rows) {
    const TSlctChoice c = CollectSlctChoice(r.options, r.chosen, kItems);
    EXPECT_EQ(r.code, c.code) << r.options;
    EXPECT_EQ(r.text, c.text) << r.options;
  }
}

TEST(SlctChoiceTest, ResultValues) {
  EXPECT_EQ(-1, SlctResultValue(kSlctStr, TSlctChoice{}).rawInt());
  EXPECT_EQ(VType::Integer, SlctResultValue(kSlctStr, TSlctChoice{}).type());
  EXPECT_EQ(5, SlctResultValue(kSlctChk, TSlctChoice{5, L""}).rawInt());
  // One index with SLCT_NUM is an integer; several stay a text; a timeout gives "".
  const Value one = SlctResultValue(kSlctLst + kSlctNum, TSlctChoice{0, L"1"});
  EXPECT_EQ(VType::Integer, one.type());
  EXPECT_EQ(1, one.rawInt());
  EXPECT_EQ(L"0\t2", SlctResultValue(kSlctLst + kSlctNum, TSlctChoice{0, L"0\t2"}).wide());
  EXPECT_EQ(L"", SlctResultValue(kSlctBtn + kSlctStr, TSlctChoice{0, L""}).wide());
  // SLCT_STR + SLCT_NUM on a caption that is no number fails inside the builtin.
  EXPECT_THROW(SlctResultValue(kSlctStr + kSlctNum, TSlctChoice{0, L"green"}), ScriptRaise);
  EXPECT_EQ(42, SlctResultValue(kSlctStr + kSlctNum, TSlctChoice{0, L"42"}).rawInt());
}

TEST(SlctLayoutTest, SizesFollowTheFontAndTheScreen) {
  TSlctMeasures m;
  m.fontHeight = 12;
  m.listFontHeight = 12;
  m.widestItem = 100;
  m.label = SIZE{50, 14};
  m.screenHeight = 768;
  // Check boxes: h = 24, p = 29; client height n x p + L + 58; OK below the items.
  TSlctLayout check = LayoutSlctBox(TSlctMode::Check, 3, m);
  EXPECT_EQ(180, check.clientWidth);
  EXPECT_EQ(3 * 29 + 14 + 58, check.clientHeight);
  ASSERT_EQ(3u, check.items.size());
  EXPECT_EQ(2 * 29 + 14 + 15, check.items[2].top);
  EXPECT_EQ(3 * 29 + 14 + 20, check.ok.top);
  // Forty buttons are taller than 90 % of the screen: the box scrolls and grows 20 wider.
  TSlctLayout many = LayoutSlctBox(TSlctMode::Buttons, 40, m);
  EXPECT_EQ(768 * 9 / 10, many.clientHeight);
  EXPECT_EQ(40 * 29 + 14 + 32, many.contentHeight);
  EXPECT_EQ(200, many.clientWidth);
  // A list box: at least 100 high, at most half the screen; no message line.
  m.label = SIZE{0, 0};
  EXPECT_EQ(100, LayoutSlctBox(TSlctMode::List, 2, m).list.bottom - LayoutSlctBox(TSlctMode::List, 2, m).list.top);
  const TSlctLayout tall = LayoutSlctBox(TSlctMode::List, 100, m);
  EXPECT_EQ(384, tall.list.bottom - tall.list.top);
  EXPECT_EQ(190, tall.clientWidth);
  // A long message widens the box beyond its items.
  m.label = SIZE{300, 14};
  EXPECT_EQ(316, LayoutSlctBox(TSlctMode::Radio, 2, m).clientWidth);
  EXPECT_EQ(296, LayoutSlctBox(TSlctMode::Radio, 2, m).itemWidth);
}

TEST(SlctModeTest, ModeBitsInPriorityOrder) {
  EXPECT_EQ(TSlctMode::Buttons, SlctModeOf(0));
  EXPECT_EQ(TSlctMode::Buttons, SlctModeOf(kSlctStr));
  EXPECT_EQ(TSlctMode::Check, SlctModeOf(kSlctChk + kSlctRdo));
  EXPECT_EQ(TSlctMode::Radio, SlctModeOf(kSlctRdo + kSlctCmb));
  EXPECT_EQ(TSlctMode::Combo, SlctModeOf(kSlctCmb + kSlctLst));
  EXPECT_EQ(TSlctMode::List, SlctModeOf(kSlctLst + kSlctStr));
}

}  // namespace
}  // namespace trova
