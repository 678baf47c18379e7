/*
 * Drives the control layer through real windows and checks how often handlers run and what state
 * they leave. The fixture supplies one form as the parent and a counting handler; each fixture
 * test creates its controls on that form, attaches handlers, then changes values from code or by
 * sending window messages. SendMessageW returns only after the message is handled, so those
 * results can be checked at once. The timer test is different: ticks arrive through the message
 * queue, so it pumps messages itself.
 */
#include "kavassist/forms/controls.h"

#include <gtest/gtest.h>

#include "kavassist/forms/form.h"
#include "kavassist/forms/timer.h"

namespace kav::forms {
namespace {

// CreateForm is protected, so a derived class has to call it. The check is EXPECT_TRUE because the
// ASSERT macros return from the function, which a constructor does not allow.
class TestForm : public Form {
 public:
  TestForm() {
    EXPECT_TRUE(CreateForm(L"kavFormsTest", L"test", WS_OVERLAPPEDWINDOW, 0, 6000, 6000, nullptr,
                           nullptr));
  }
};

// Each control with a handler that counts its runs.
struct Fixture : ::testing::Test {
  // The form outlives the test body, so controls declared there are destroyed while their parent
  // window still exists.
  TestForm form;
  int runs = 0;
  // Captures the fixture, so every copy given to a control raises the same counter.
  Handler count = [this] { ++runs; };
};

TEST_F(Fixture, CodeChangesRunTheHandlerOnceAndTheSameValueRunsNothing) {
  HWND parent = form.Handle();
  TextBox text;
  CheckBox check;
  ListBox list;
  ComboBox combo;
  Label label;
  ASSERT_TRUE(text.Create(parent, {0, 0, 1000, 300}, 1));
  ASSERT_TRUE(check.Create(parent, L"c", {0, 300, 1000, 300}, 2));
  ASSERT_TRUE(list.Create(parent, {0, 600, 1000, 900}, 3));
  ASSERT_TRUE(combo.Create(parent, {0, 1500, 1000, 300}, 4));
  ASSERT_TRUE(label.Create(parent, L"", {0, 1800, 1000, 300}, 5));
  // Rows must exist first: SetListIndex ignores an index at or past the row count.
  for (const wchar_t* item : {L"a", L"b"}) {
    list.AddItem(item);
    combo.AddItem(item);
  }
  text.onChange = check.onClick = list.onClick = combo.onClick = label.onChange = count;

  // The steps share the controls and depend on their order: "same row" needs row 1 current, and
  // "no row" counts as a change only because it moves from 1 to -1.
  struct Step {
    const char* what;
    std::function<void()> change;
    int runs;
  } steps[] = {
      {"text", [&] { text.SetText(L"x"); }, 1},        {"same text", [&] { text.SetText(L"x"); }, 0},
      {"check", [&] { check.SetValue(1); }, 1},        {"same check", [&] { check.SetValue(1); }, 0},
      {"list", [&] { list.SetListIndex(1); }, 1},      {"same row", [&] { list.SetListIndex(1); }, 0},
      {"no row", [&] { list.SetListIndex(-1); }, 1},   {"combo", [&] { combo.SetListIndex(0); }, 1},
      {"same combo", [&] { combo.SetListIndex(0); }, 0}, {"label", [&] { label.SetCaption(L"y"); }, 1},
      {"same label", [&] { label.SetCaption(L"y"); }, 0},
  };
  for (const Step& s : steps) {
    // Reset for each step, so the expected number is that step's own runs and not a total.
    runs = 0;
    s.change();
    EXPECT_EQ(s.runs, runs) << s.what;
  }
  EXPECT_EQ(L"x", text.Text());
  EXPECT_EQ(1, check.Value());
  EXPECT_EQ(-1, list.ListIndex());
  EXPECT_EQ(0, combo.ListIndex());
}

TEST_F(Fixture, UserEventsRunTheSameHandlers) {
  HWND parent = form.Handle();
  TextBox text;
  CheckBox check;
  OptionGroup options;
  ToggleArray toggles;
  ASSERT_TRUE(text.Create(parent, {0, 0, 1000, 300}, 1));
  ASSERT_TRUE(check.Create(parent, L"c", {0, 300, 1000, 300}, 2));
  ASSERT_TRUE(options.Add(parent, L"o0", {0, 600, 1000, 300}, 3));
  ASSERT_TRUE(options.Add(parent, L"o1", {0, 900, 1000, 300}, 4));
  ASSERT_TRUE(toggles.Add(parent, L"t0", {0, 1200, 1000, 300}, 5));
  text.onChange = check.onClick = count;
  std::vector<int> optionClicks, toggleClicks, mouseUps;
  options.onClick = [&](int i) { optionClicks.push_back(i); };
  toggles.onClick = [&](int i) { toggleClicks.push_back(i); };
  toggles.onMouseUp = [&](int i) { mouseUps.push_back(i); };

  // Goes past SetText, so the handler runs only if the change is noticed from the window's side.
  SendMessageW(text.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"typed"));  // as a user
  // BM_CLICK makes the button act as if pressed and released, which also flips the check box.
  SendMessageW(check.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(2, runs);
  EXPECT_EQ(1, check.Value());
  EXPECT_EQ(BST_CHECKED, SendMessageW(check.Handle(), BM_GETCHECK, 0, 0));

  SendMessageW(options.Button(1).Handle(), BM_CLICK, 0, 0);
  options.Select(0);
  options.Select(0);
  // The click reports 1, the first Select reports 0, and the repeated Select reports nothing.
  EXPECT_EQ((std::vector<int>{1, 0}), optionClicks);
  EXPECT_EQ(BST_UNCHECKED, SendMessageW(options.Button(1).Handle(), BM_GETCHECK, 0, 0));

  // The click handler follows every change; the mouse-up handler only the user's press.
  toggles.SetValue(0, true);
  // SetValue turned the toggle on and reported one click; this press turns it off again, giving a
  // second click and the single mouse-up.
  SendMessageW(toggles.Button(0).Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ((std::vector<int>{0, 0}), toggleClicks);
  EXPECT_EQ((std::vector<int>{0}), mouseUps);
  EXPECT_FALSE(toggles.Value(0));
}

TEST_F(Fixture, MultiSelectListKeepsCurrentRowAndSelectionApart) {
  ListBox list;
  ASSERT_TRUE(list.Create(form.Handle(), {0, 0, 2000, 2000}, 1, true));
  for (const wchar_t* item : {L"a", L"b", L"c"}) list.AddItem(item);
  list.onClick = count;
  list.SetSelected(0, true);
  list.SetSelected(2, true);
  // Two selected rows and two handler runs so far, yet no current row: SetSelected leaves the
  // index alone in a multi-select list.
  EXPECT_EQ(-1, list.ListIndex());
  // Also selects row 1 without clearing rows 0 and 2, and adds the third run.
  list.SetListIndex(1);
  EXPECT_EQ(1, list.ListIndex());
  EXPECT_TRUE(list.Selected(0));
  EXPECT_TRUE(list.Selected(2));
  EXPECT_EQ(3, runs);
  list.SetList(1, L"B");  // rewriting a row keeps both and runs nothing
  EXPECT_EQ(L"B", list.List(1));
  EXPECT_EQ(1, list.ListIndex());
  EXPECT_TRUE(list.Selected(2));
  EXPECT_EQ(3, runs);
  // Row 1 was current; with row 0 gone, the same row is now at index 0.
  list.RemoveItem(0);
  EXPECT_EQ(0, list.ListIndex());
}

TEST_F(Fixture, HandlersMayChangeOtherControlsNested) {
  TextBox a, b;
  ASSERT_TRUE(a.Create(form.Handle(), {0, 0, 1000, 300}, 1));
  ASSERT_TRUE(b.Create(form.Handle(), {0, 300, 1000, 300}, 2));
  // Reads the new text of the first box while its own SetText is still running.
  a.onChange = [&] { b.SetText(a.Text() + L"!"); };
  b.onChange = count;
  a.SetText(L"go");
  EXPECT_EQ(L"go!", b.Text());
  EXPECT_EQ(1, runs);
}

TEST(Timer, ZeroIntervalStopsAndATickRunsTheHandler) {
  Timer timer;
  int ticks = 0;
  timer.onTimer = [&] {
    ++ticks;
    // Stopping inside the handler keeps the count at one.
    timer.SetEnabled(false);
  };
  timer.SetInterval(0);
  timer.SetEnabled(true);
  EXPECT_EQ(0u, timer.Interval());
  // The timer was enabled with interval 0, so setting a real interval has to be enough to start
  // it.
  timer.SetInterval(10);
  MSG message;
  // Limits the wait to about two seconds, so a timer that never ticks fails the test instead of
  // hanging it.
  const DWORD end = GetTickCount() + 2000;
  while (ticks == 0 && GetTickCount() < end) {
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
    } else {
      Sleep(1);
    }
  }
  EXPECT_EQ(1, ticks);
  EXPECT_FALSE(timer.Enabled());
}

}  // namespace
}  // namespace kav::forms
