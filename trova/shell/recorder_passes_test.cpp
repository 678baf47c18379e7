/*
 * Runs the clean-up passes on tables of lines and compares the results exactly. RunCases gives
 * each case its own copy of the input, and lambdas wrap the passes that need more than the lines.
 * The first tests isolate single passes, and later ones run the whole low-level and high-level
 * chains, where the order of the passes affects the result.
 */
#include "trova/shell/recorder_passes.h"

#include <gtest/gtest.h>

#include <functional>

namespace trova {
namespace {

// Starts at 0,0, so any negative coordinate is off the desktop.
const TDesktopArea kDesktop{0, 0, 1024, 768};

struct TPassCase {
  const char* what;
  // Holds plain pass functions as well as lambdas that bind a desktop or a caption.
  std::function<void(TLines&)> pass;
  TLines in;
  TLines out;
};

void RunCases(const std::vector<TPassCase>& cases) {
  for (const TPassCase& c : cases) {
    // Passes edit in place, so they work on a copy; what then names the failing case in the
    // output.
    TLines lines = c.in;
    c.pass(lines);
    EXPECT_EQ(lines, c.out) << c.what;
  }
}

TEST(RecorderPasses, EachLowLevelPassAlone) {
  // Several inputs end in a filler line such as X, because some passes never match up to the last
  // line and would otherwise do nothing. In the second L1 case, the LEFT release does not count
  // for the RIGHT press, and the final LEFT press has nothing after it, so both go.
  RunCases({
      {"L1 drops an unreleased key, keeps the input-mode keys", DropUnreleasedPresses,
       {L"KBD(VK_CTRL,DOWN,5)", L"KBD(VK_KANJI,DOWN,6)", L"KBD(VK_A,DOWN,7)", L"MMV(1,1,1)", L"KBD(VK_A,UP,8)"},
       {L"KBD(VK_KANJI,DOWN,6)", L"KBD(VK_A,DOWN,7)", L"MMV(1,1,1)", L"KBD(VK_A,UP,8)"}},
      {"L1 drops a press that is the last line and a press released by another button", DropUnreleasedPresses,
       {L"BTN(RIGHT,DOWN,1,1,1)", L"BTN(LEFT,UP,1,1,1)", L"BTN(LEFT,DOWN,2,2,2)"},
       {L"BTN(LEFT,UP,1,1,1)"}},
      {"L2 copies the first activation before the first click", ActivateBeforeFirstClick,
       {L"MMV(1,1,1)", L"BTN(LEFT,DOWN,5,5,5)", L"BTN(LEFT,UP,5,5,5)", L"ACW(0,1,2,0,0,0)", L"KBD(VK_A,CLICK,1)"},
       {L"MMV(1,1,1)", L"ACW(0,1,2,0,0,0)", L"BTN(LEFT,DOWN,5,5,5)", L"BTN(LEFT,UP,5,5,5)", L"ACW(0,1,2,0,0,0)",
        L"KBD(VK_A,CLICK,1)"}},
      {"L2 looks at four lines only, never at the last", ActivateBeforeFirstClick,
       {L"BTN(LEFT,DOWN,5,5,5)", L"MMV(1,1,1)", L"MMV(1,1,2)", L"MMV(1,1,3)", L"MMV(1,1,4)", L"ACW(0,1,2,0,0,0)",
        L"X"},
       {L"BTN(LEFT,DOWN,5,5,5)", L"MMV(1,1,1)", L"MMV(1,1,2)", L"MMV(1,1,3)", L"MMV(1,1,4)", L"ACW(0,1,2,0,0,0)",
        L"X"}},
      {"L2 stops at an earlier activation", ActivateBeforeFirstClick,
       {L"ACW(0,1,2,0,0,0)", L"BTN(LEFT,DOWN,5,5,5)", L"ACW(0,3,4,0,0,0)", L"X"},
       {L"ACW(0,1,2,0,0,0)", L"BTN(LEFT,DOWN,5,5,5)", L"ACW(0,3,4,0,0,0)", L"X"}},
      {"L4 drops a move between a click and an activation", DropMoveBeforeActivation,
       {L"BTN(LEFT,UP,5,5,5)", L"MMV(1,1,1)", L"ACW(0,1,2,0,0,0)", L"X"},
       {L"BTN(LEFT,UP,5,5,5)", L"ACW(0,1,2,0,0,0)", L"X"}},
      {"L6 folds a key press and its release", FoldKeyPresses,
       {L"KBD(VK_A,DOWN,120)", L"KBD(VK_A,UP,80)", L"KBD(VK_B,DOWN,1)", L"KBD(VK_C,UP,2)"},
       {L"KBD(VK_A,CLICK,120)", L"KBD(VK_B,DOWN,1)", L"KBD(VK_C,UP,2)"}},
      {"L7 a press followed by another press becomes a click", PressBeforePressToClick,
       {L"BTN(LEFT,DOWN,1,1,1)", L"MMV(2,2,2)", L"BTN(RIGHT,DOWN,3,3,3)", L"BTN(RIGHT,UP,3,3,3)",
        L"BTN(LEFT,UP,4,4,4)"},
       {L"BTN(LEFT,CLICK,1,1,1)", L"MMV(2,2,2)", L"BTN(RIGHT,DOWN,3,3,3)", L"BTN(RIGHT,UP,3,3,3)",
        L"BTN(LEFT,UP,4,4,4)"}},
      {"L8 folds a quick click in place (499 ms)", FoldQuickClicks,
       {L"BTN(LEFT,DOWN,10,20,300)", L"BTN(LEFT,UP,10,20,499)"}, {L"BTN(LEFT,CLICK,10,20,300)"}},
      {"L8 keeps a slow click (500 ms)", FoldQuickClicks,
       {L"BTN(LEFT,DOWN,10,20,300)", L"BTN(LEFT,UP,10,20,500)"},
       {L"BTN(LEFT,DOWN,10,20,300)", L"BTN(LEFT,UP,10,20,500)"}},
      {"L8 keeps a click that moved", FoldQuickClicks,
       {L"BTN(LEFT,DOWN,10,20,300)", L"BTN(LEFT,UP,11,20,5)"},
       {L"BTN(LEFT,DOWN,10,20,300)", L"BTN(LEFT,UP,11,20,5)"}},
      {"L9 repeats a window move after a drag", RepeatMoveAfterDrag,
       {L"ACW(0,5,6,0,0,0)", L"BTN(LEFT,UP,1,1,1)", L"MMV(1,1,1)", L"X", L"ACW(0,5,6,0,0,0)",
        L"BTN(LEFT,UP,1,1,1)", L"ACW(0,7,8,0,0,0)", L"X"},
       {L"ACW(0,5,6,0,0,0)", L"BTN(LEFT,UP,1,1,1)", L"ACW(0,5,6,0,0,0)", L"MMV(1,1,1)", L"X", L"ACW(0,5,6,0,0,0)",
        L"BTN(LEFT,UP,1,1,1)", L"ACW(0,7,8,0,0,0)", L"X"}},
      {"L10 maps the input-mode keys", MapInputModeKeys,
       {L"KBD(VK_OEM_AUTO,CLICK,5)", L"KBD(VK_OEM_ENLW,CLICK,10)", L"KBD(VK_A,CLICK,1)"},
       {L"KBD(VK_KANJI,CLICK,20)", L"KBD(VK_A,CLICK,1)"}},
  });
}

TEST(RecorderPasses, IdleMovesBecomeSleepsOrGo) {
  auto pass = [](TLines& lines) { IdleMovesToSleeps(lines, kDesktop); };
  // END keeps the moves off the last line, which the pass skips. In the first case, 250 becomes
  // 0.2, while 20 falls below the smallest step and the move disappears; 10,900 is off the desktop
  // because 900 exceeds 768. In the third case, the wait of 19 is under the limit of 20 and goes,
  // but 20 itself stays even though the next move has the same point.
  RunCases({
      {"off the desktop by delay", pass,
       {L"MMV(-5,10,250)", L"MMV(2000,10,20)", L"MMV(10,900,21)", L"MMV(-1,0,401)", L"MMV(-1,0,101)",
        L"MMV(-1,0,51)", L"MMV(10,10,0)", L"END"},
       {L"SLEEP(0.2)", L"SLEEP(0.02)", L"SLEEP(0.4)", L"SLEEP(0.1)", L"SLEEP(0.05)", L"END"}},
      {"the desktop's edges are on it", pass, {L"MMV(1024,768,250)", L"END"}, {L"MMV(1024,768,250)", L"END"}},
      {"a quick move to the same point goes", pass,
       {L"MMV(5,5,19)", L"MMV(5,5,30)", L"MMV(6,6,20)", L"MMV(6,6,3)", L"END"},
       {L"MMV(5,5,30)", L"MMV(6,6,20)", L"MMV(6,6,3)", L"END"}},
      {"the last line is left alone", pass, {L"MMV(-5,10,0)"}, {L"MMV(-5,10,0)"}},
  });
}

TEST(RecorderPasses, DropExtraMovesCapsWaitsAndTrailingActivations) {
  // The ACW wait drops from 950 to 100 although its title contains a comma, and the key wait of
  // exactly 40 stays. MOUSEORG and SLEEP have no cap. Both trailing activations go in the first
  // case, but in the second one remains because the list is never emptied.
  RunCases({
      {"caps and moves", DropExtraMoves,
       {L"ACW(GETID(\"a,b\",\"C\"),1,2,3,4,950)", L"MMV(1,1,1)", L"BTN(LEFT,CLICK,10,20,950)",
        L"KBD(VK_A,CLICK,80)", L"KBD(VK_B,CLICK,40)", L"MOUSEORG(0)", L"SLEEP(0.4)", L"ACW(0,1,2,0,0,0)",
        L"ACW(0,3,4,0,0,0)"},
       {L"ACW(GETID(\"a,b\",\"C\"),1,2,3,4,100)", L"BTN(LEFT,CLICK,10,20,300)", L"KBD(VK_A,CLICK,40)",
        L"KBD(VK_B,CLICK,40)", L"MOUSEORG(0)", L"SLEEP(0.4)"}},
      {"never the last line", DropExtraMoves, {L"ACW(0,1,2,0,0,0)", L"ACW(0,3,4,0,0,0)"}, {L"ACW(0,1,2,0,0,0)"}},
  });
}

TEST(RecorderPasses, AllLowLevelPassesOnARecording) {
  const TLines recorded = {
      L"MMV(600,400,300)",
      L"ACW(GETID(\"Test\",\"TestClass\"),100,50,300,200,0)",
      L"BTN(LEFT,DOWN,150,80,40)",
      L"BTN(LEFT,UP,150,80,90)",
      L"MMV(150,80,5)",
      L"MMV(150,80,30)",
      L"KBD(VK_A,DOWN,200)",
      L"KBD(VK_A,UP,60)",
      L"KBD(VK_ALT,DOWN,300)",
      L"KBD(VK_F2,DOWN,20)",
  };
  TLines lines = recorded;
  // The ALT and F2 presses have no release and go. The button pair folds, as its release wait of
  // 90 is below 500, and the click keeps the 40 of the press. MMV(150,80,5) goes because a move to
  // the same point follows within the limit, while the one with 30 stays.
  RunLowLevelPasses(lines, false, kDesktop);
  EXPECT_EQ(lines, (TLines{L"MMV(600,400,300)", L"ACW(GETID(\"Test\",\"TestClass\"),100,50,300,200,0)",
                           L"BTN(LEFT,CLICK,150,80,40)", L"MMV(150,80,30)", L"KBD(VK_A,CLICK,200)"}));
  // The first run changed lines, so the second starts from the recording again.
  lines = recorded;
  // Waits are capped before the keys fold, so the press of 200 is already 40 when it becomes a
  // click. The button waits of 40 and 90 are below their cap and stay.
  RunLowLevelPasses(lines, true, kDesktop);
  EXPECT_EQ(lines, (TLines{L"ACW(GETID(\"Test\",\"TestClass\"),100,50,300,200,0)", L"BTN(LEFT,CLICK,150,80,40)",
                           L"KBD(VK_A,CLICK,40)"}));
}

TEST(RecorderPasses, HighLevelPasses) {
  // In the first case three lines are taken off the end, and trimming stops at the OK click;
  // spaces and letter case in the recorded lines do not matter. In the second, a commented-out
  // PostMessageA line is enough to bring in both declarations. The third shows that a lone sleep
  // is trimmed too, leaving an empty list.
  RunCases({
      {"the stop click's traces go", [](TLines& l) { RunHighLevelPasses(l, L"Recding..."); },
       {L"id = GETID(\"Note\", \"Edit\", -1)", L"CLKITEM(id, \"OK\", CLK_BTN)",
        L"id = GETID(\"\", \"Shell_TrayWnd\", -1)", L"SLEEP(1)", L"CLKITEM(id, \"Recding...\", CLK_TOOLBAR)"},
       {L"id = GETID(\"Note\", \"Edit\", -1)", L"CLKITEM(id, \"OK\", CLK_BTN)"}},
      {"the command poster is declared", [](TLines& l) { RunHighLevelPasses(l, L"Recding..."); },
       {L"id = GETID(\"Note\", \"Edit\", -1)", L"// PostMessageA(id, WM_COMMAND, 40001, 0)"},
       {L"DEF_DLL PostMessageA(Hwnd,Long,Long,Dword):Bool:user32", L"WM_COMMAND = $111",
        L"id = GETID(\"Note\", \"Edit\", -1)", L"// PostMessageA(id, WM_COMMAND, 40001, 0)"}},
      {"the stop click alone leaves nothing", [](TLines& l) { RunHighLevelPasses(l, L"Recding..."); },
       {L"SLEEP(1)"}, {}},
  });
}

}  // namespace
}  // namespace trova
