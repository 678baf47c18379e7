/*
 * Feeds tables of event lines through RecordLowLevelEvent against a map-backed desktop and
 * compares the written lines exactly. A TConverter pairs one recorder state with one such desktop,
 * and both live on between Feed calls. A test can therefore move a window, switch the foreground
 * or advance the clock, then check what the next event makes of it. The last two tests do without
 * the converter: one asks about real windows, the other checks key names.
 */
#include "trova/shell/recorder_lowlevel.h"

#include <gtest/gtest.h>

#include <map>

#include "trova/interp/base/test_support.h"

namespace trova {
namespace {

using Lines = std::vector<std::wstring>;

// Invented handle values that serve as map keys; the table desktop answers for them, so no real
// window has to exist.
const HWND kTestWindow = reinterpret_cast<HWND>(0x1100);
const HWND kOtherWindow = reinterpret_cast<HWND>(0x1200);
const HWND kStopWindow = reinterpret_cast<HWND>(0x1300);

// A desktop of fixed windows: the stop window at the top right, the main window at the
// bottom right, the test window at 100,50 (300 x 200).
class TTableWindows : public TRecorderWindows {
 public:
  // The untitled window has an empty but recordable title, while the stop window carries the
  // marker. The tests need both, because the converter treats them differently.
  TTableWindows() {
    Place(kTestWindow, L"Test window", L"TestClass", RECT{100, 50, 400, 250});
    Place(kOtherWindow, L"", L"Untitled", RECT{0, 300, 200, 400});
    Place(kStopWindow, kNotRecordableTitle, L"TFTeisi", kStop);
  }
  // Placing the same handle again replaces its title, class and rectangle together. To move a
  // window only, change rects directly.
  void Place(HWND window, std::wstring title, std::wstring cls, RECT rect) {
    titles[window] = std::move(title);
    classes[window] = std::move(cls);
    rects[window] = rect;
  }
  HWND Foreground() override { return foreground; }
  // An unknown handle returns false and leaves rect untouched. Erasing a handle from rects is how
  // a test closes a window, even though its title and class stay in the other maps.
  bool WindowRect(HWND window, RECT& rect) override {
    const auto found = rects.find(window);
    if (found == rects.end()) return false;
    rect = found->second;
    return true;
  }
  // A handle that was never placed counts as not recordable, which differs from the empty title of
  // an untitled window.
  std::wstring RecordableTitle(HWND window) override {
    const auto found = titles.find(window);
    return found == titles.end() ? kNotRecordableTitle : found->second;
  }
  std::wstring ClassName(HWND window) override { return classes[window]; }
  POINT CursorPos() override { return POINT{500, 500}; }
  RECT StopWindowRect() override { return kStop; }
  RECT MainWindowRect() override { return RECT{900, 700, 1000, 760}; }
  uint64_t Now() override { return now; }

  static constexpr RECT kStop{900, 0, 1000, 30};
  // With the untitled window in front, events write no ACW line, so tests about keys and buttons
  // see just their own output.
  HWND foreground = kOtherWindow;
  // The clock moves only when a test sets it. It starts 1000 past the 0 that TConverter hands to
  // Reset.
  uint64_t now = 1000;
  std::map<HWND, std::wstring> titles;
  std::map<HWND, std::wstring> classes;
  std::map<HWND, RECT> rects;
};

struct TConverter {
  explicit TConverter(bool relativeMouse = false) { state.Reset(0, relativeMouse); }
  // Returns the lines of this call alone, but keys, buttons and window data carry over into the
  // next call.
  Lines Feed(const Lines& events) {
    Lines out;
    for (const std::wstring& event : events) RecordLowLevelEvent(event, state, windows, out);
    return out;
  }
  TRecorderState state;
  TTableWindows windows;
};

TEST(RecorderLowLevel, EventLinesOfAnUntitledForegroundWindow) {
  struct TCase {
    const char* what;
    Lines events;
    Lines expected;
  };
  // K lines hold key code, message and wait; M lines hold message, x, y and wait. A release gives
  // UP only if its press was seen before: K,65,257,80 is UP after K,65,256,120, but CLICK on its
  // own.
  const TCase cases[] = {
      {"press and release", {L"K,65,256,120", L"K,65,257,80"}, {L"KBD(VK_A,DOWN,120)", L"KBD(VK_A,UP,80)"}},
      {"a lone release", {L"K,65,257,80"}, {L"KBD(VK_A,CLICK,80)"}},
      {"system key", {L"K,112,260,30", L"K,164,261,4"}, {L"KBD(VK_F1,DOWN,30)", L"KBD(VK_ALT,CLICK,4)"}},
      {"unnamed code", {L"K,7,256,10"}, {L"KBD(7,DOWN,10)"}},
      {"codes past 255 keep their own state",
       {L"K,901,256,5", L"K,133,257,6", L"K,901,257,7", L"K,901,257,8"},
       {L"KBD(VK_RRETURN,DOWN,5)", L"KBD(133,CLICK,6)", L"KBD(VK_RRETURN,UP,7)", L"KBD(VK_RRETURN,CLICK,8)"}},
      {"malformed lines leave no trace",
       {L"K,65,256", L"K", L"K,x,256,1", L"", L"M,513,10", L"M,513,a,5,1", L"K,65,257,3", L"M,514,1,1,z"},
       {L"KBD(VK_A,CLICK,3)"}},
      {"non-client press", {L"M,161,10,10,5"}, {L"BTN(LEFT,DOWN,10,10,5)"}},
      {"moves and buttons",
       {L"M,512,300,400,7", L"M,517,5,6,7", L"M,519,1,2,3", L"M,520,1,2,4"},
       {L"MMV(300,400,7)", L"BTN(RIGHT,CLICK,5,6,7)", L"BTN(MIDDLE,DOWN,1,2,3)", L"BTN(MIDDLE,UP,1,2,4)"}},
      {"no line for 170, double clicks, wheel, commands",
       {L"M,170,10,10,1", L"M,515,10,10,1", L"M,163,10,10,1", L"M,522,10,10,1", L"C,40001"},
       {}},
  };
  for (const TCase& c : cases) {
    // A fresh converter per case, otherwise a key left down by one case would turn the next case's
    // lone release into UP.
    TConverter converter;
    EXPECT_EQ(converter.Feed(c.events), c.expected) << c.what;
  }
}

TEST(RecorderLowLevel, PressOnTheStopWindowArmsOnlyAfterAPause) {
  TConverter converter;
  converter.windows.foreground = kStopWindow;
  // Equal to the table clock, so no time has passed when the press arrives.
  converter.state.LastEventTick = 1000;
  EXPECT_EQ(converter.Feed({L"M,513,950,10,5", L"M,514,950,10,6"}), Lines{});
  EXPECT_FALSE(converter.state.DownSinceWindowLine);
  EXPECT_FALSE(converter.state.RecordingArmed);
  // 50 ticks after the press the move still writes nothing. By 1200 the pause is long enough, and
  // the move that ends it is itself written.
  converter.windows.now = 1050;
  EXPECT_EQ(converter.Feed({L"M,512,500,500,3"}), Lines{});
  converter.windows.now = 1200;
  EXPECT_EQ(converter.Feed({L"M,512,510,500,4"}), Lines{L"MMV(510,500,4)"});
}

TEST(RecorderLowLevel, MovesNearTheMainWindowAreNotRecordedUntilAPress) {
  TConverter converter;
  converter.state.LastEventTick = 1000;
  // 300 ticks is longer than the pause that sufficed on the stop window, so only the position,
  // 950,720 inside 900..1000 by 700..760, holds this move back.
  converter.windows.now = 1300;
  // Inside the main window: no pause counts.
  EXPECT_EQ(converter.Feed({L"M,512,950,720,3"}), Lines{});
  // Ten ticks later the move outside the main window is still dropped, but the press is written at
  // once without waiting for a pause.
  converter.windows.now = 1310;
  EXPECT_EQ(converter.Feed({L"M,512,800,720,3", L"M,513,800,720,4"}), Lines{L"BTN(LEFT,DOWN,800,720,4)"});
}

TEST(RecorderLowLevel, RelativeMouseWritesTheOriginAndOffsets) {
  TConverter converter(true);
  converter.windows.foreground = kTestWindow;
  // The window line comes first, then the origin, then the event measured from it: 150-100 = 50
  // and 80-50 = 30. The size in the window line is 400-100 by 250-50.
  EXPECT_EQ(converter.Feed({L"M,513,150,80,5"}),
            (Lines{L"ACW(GETID(\"Test window\",\"TestClass\"),100,50,300,200,0)",
                   L"MOUSEORG(GETID(\"Test window\",\"TestClass\"))", L"BTN(LEFT,DOWN,50,30,5)"}));
}

TEST(RecorderLowLevel, ClosedOriginWindowGivesAbsolutePointsAfterOneMouseOrgZero) {
  TConverter converter(true);
  converter.windows.foreground = kTestWindow;
  EXPECT_EQ(converter.Feed({L"K,65,256,5"}),
            (Lines{L"ACW(GETID(\"Test window\",\"TestClass\"),100,50,300,200,0)",
                   L"MOUSEORG(GETID(\"Test window\",\"TestClass\"))", L"KBD(VK_A,DOWN,5)"}));
  // Only the rectangle goes, so WindowRect fails for the origin window as it would for a closed
  // one.
  converter.windows.rects.erase(kTestWindow);
  converter.windows.foreground = kOtherWindow;
  // The first event after the loss writes MOUSEORG(0) and the second does not repeat it. Both
  // moves keep their screen coordinates.
  EXPECT_EQ(converter.Feed({L"M,512,300,300,5", L"M,512,310,300,6"}),
            (Lines{L"MOUSEORG(0)", L"MMV(300,300,5)", L"MMV(310,300,6)"}));
}

TEST(RecorderLowLevel, MovedWindowGivesAShortActivationAndAResizeAfterAClickAFullOne) {
  TConverter converter;
  converter.windows.foreground = kTestWindow;
  const Lines first = converter.Feed({L"M,513,150,80,5", L"M,514,150,80,6"});
  EXPECT_EQ(first, (Lines{L"ACW(GETID(\"Test window\",\"TestClass\"),100,50,300,200,0)",
                          L"BTN(LEFT,DOWN,150,80,5)", L"BTN(LEFT,UP,150,80,6)"}));
  // Shifted by 20,10 with the size still 300 x 200, which gives the short ACW(0,...) form. That
  // line follows the move that revealed it.
  converter.windows.rects[kTestWindow] = RECT{120, 60, 420, 260};
  EXPECT_EQ(converter.Feed({L"M,512,200,100,7"}), (Lines{L"MMV(200,100,7)", L"ACW(0,120,60,0,0,0)"}));
  EXPECT_EQ(converter.Feed({L"M,513,200,100,8"}), Lines{L"BTN(LEFT,DOWN,200,100,8)"});
  // Now the size changes too, to 510-110 = 400 by 355-55 = 300, and a press came before, so the
  // full form with GETID is due.
  converter.windows.rects[kTestWindow] = RECT{110, 55, 510, 355};
  EXPECT_EQ(converter.Feed({L"M,514,200,100,9"}),
            (Lines{L"BTN(LEFT,UP,200,100,9)", L"ACW(GETID(\"Test window\",\"TestClass\"),110,55,400,300,0)"}));
}

TEST(RecorderLowLevel, WindowLineEscapesTheTitleAndShortensTheClass) {
  struct TCase {
    std::wstring title;
    std::wstring cls;
    std::wstring expected;
  };
  const TCase cases[] = {
      {L"Run: \"a\"\tb", L"Plain", L"ACW(GETID(\"Run: <#DBL>a<#DBL><#TAB>b\",\"Plain\"),100,50,300,200,0)"},
      {L"Editor", L"Afx:400000:8", L"ACW(GETID(\"Editor\"),100,50,300,200,0)"},
      {L"Form", L"WindowsForms10.Window.8.app.0", L"ACW(GETID(\"Form\",\"WindowsForms10.Window.\"),100,50,300,200,0)"},
  };
  for (const TCase& c : cases) {
    TConverter converter;
    converter.windows.Place(kTestWindow, c.title, c.cls, RECT{100, 50, 400, 250});
    converter.windows.foreground = kTestWindow;
    const Lines out = converter.Feed({L"K,13,256,1"});
    // Must stop the test on failure, since out[0] is read next. The two lines are the activation
    // and the key press.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], c.expected);
  }
}

TEST(RecorderLowLevel, RecordableTitleOfRealWindows) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  auto make = [&](const wchar_t* title, DWORD style) {
    return CreateWindowExW(0, L"STATIC", title, style, 10, 10, 100, 50, nullptr, nullptr, instance, nullptr);
  };
  HWND plain = make(L"  Some window  ", WS_POPUP | WS_VISIBLE);
  HWND untitled = make(L"", WS_POPUP | WS_VISIBLE);
  HWND hidden = make(L"Hidden", WS_POPUP);
  // Differs from the caption in own only by the case of its first letter, so this checks that the
  // comparison ignores case.
  HWND recording = make(L"recding...", WS_POPUP | WS_VISIBLE);
  // The untitled window is passed as the main window here. Asked again with no own windows, it
  // yields an empty title, so the marker came from ownership and not from the missing title.
  const TOwnWindows own{nullptr, untitled, nullptr, L"Recding..."};
  EXPECT_EQ(RecordableTitle(plain, own), L"Some window");
  EXPECT_EQ(RecordableTitle(untitled, own), kNotRecordableTitle);  // one of our own
  EXPECT_EQ(RecordableTitle(untitled, TOwnWindows{nullptr, nullptr, nullptr, L"Recding..."}), L"");
  EXPECT_EQ(RecordableTitle(hidden, own), kNotRecordableTitle);
  EXPECT_EQ(RecordableTitle(recording, own), kNotRecordableTitle);
  // The checks above are EXPECTs, so a failure still reaches this clean-up.
  for (HWND w : {plain, untitled, hidden, recording}) DestroyWindow(w);
}

TEST(RecorderLowLevel, VirtualKeyNames) {
  // Left Shift (160) and left Ctrl (162) lose their side, while right-hand keys keep an R. Codes
  // without a name, such as 7 and 255, come back as decimal text.
  const std::pair<long long, const wchar_t*> cases[] = {
      {48, L"VK_0"}, {90, L"VK_Z"}, {13, L"VK_RETURN"}, {160, L"VK_SHIFT"}, {161, L"VK_RSHIFT"},
      {162, L"VK_CTRL"}, {165, L"VK_RALT"}, {244, L"VK_OEM_ENLW"}, {901, L"VK_RRETURN"}, {7, L"7"}, {255, L"255"},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(VirtualKeyName(code), name) << code;
}

}  // namespace
}  // namespace trova
