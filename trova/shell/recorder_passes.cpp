/*
 * Cleans up a recording in place, one text pass after another, reading lines as calls with a head
 * and arguments. Passes delete, insert or replace lines, and later ones build on what earlier ones
 * left: the folds, for instance, join only neighbouring lines, so whatever stands between a press
 * and its release must go first. Modes are matched by the value of their predefined constant, not
 * by spelling. RunLowLevelPasses fixes the order for low-level recordings, while
 * RunHighLevelPasses trims the end of a high-level one and may put declarations at its top.
 */
#include "trova/shell/recorder_passes.h"

#include <string_view>
#include <unordered_map>

#include "trova/common/numbers.h"
#include "trova/common/strconv.h"
#include "trova/common/tokens.h"
#include "trova/interp/eval/predefined_constants.h"

namespace trova {

namespace {

// Negative and different from the mode values, so an unknown name fails both the code >= 0 test
// and the mode comparisons.
constexpr long long kNoConstant = -888888;

// Without a parenthesis, find gives npos and the whole line is the head. DropExtraMoves relies on
// this to spot lines that are not calls.
std::wstring_view Head(std::wstring_view line) { return line.substr(0, line.find(L'(')); }
// Keeps the head and the parenthesis: ACW(0,5,6,0,0,0) gives ACW(0, which tells a short activation
// from a full one that starts with ACW(GETID(.
std::wstring_view FirstCommaField(std::wstring_view line) { return line.substr(0, line.find(L',')); }

// A call line cut into its head and its arguments (empty ones skipped).
struct TCall {
  std::wstring head;
  std::vector<std::wstring> args;

  explicit TCall(std::wstring_view line) {
    const size_t open = line.find(L'(');
    head = line.substr(0, open);
    if (open == std::wstring_view::npos) return;
    std::wstring_view inner = line.substr(open + 1);
    // Removes just the parenthesis that closes this call; a nested GETID(...) keeps its own.
    if (!inner.empty() && inner.back() == L')') inner.remove_suffix(1);
    while (!inner.empty()) args.emplace_back(CutToken(inner, L",", true, true, false, true));
  }
  // An index past the end gives a shared empty string, so passes can ask for arguments without
  // first checking how many a line has.
  const std::wstring& Arg(size_t i) const {
    static const std::wstring kMissing;
    return i < args.size() ? args[i] : kMissing;
  }
  std::wstring Text() const {
    std::wstring text = head + L"(";
    for (size_t i = 0; i < args.size(); ++i) text += (i ? L"," : L"") + args[i];
    return text + L")";
  }
};

// The table is built on the first call and kept. Names are looked up in upper case, so an entry is
// found only if its own name is upper case; for a duplicate name the first entry wins.
long long ConstantValue(const std::wstring& name) {
  static const std::unordered_map<std::wstring, long long> constants = [] {
    std::unordered_map<std::wstring, long long> map;
    size_t count = 0;
    const TConstantEntry* entries = PredefinedConstantEntries(count);
    for (size_t i = 0; i < count; ++i) map.emplace(entries[i].name, entries[i].value);
    return map;
  }();
  const auto found = constants.find(UnicodeUpperCase(name));
  return found == constants.end() ? kNoConstant : found->second;
}

constexpr long long kClick = 0;
// Must agree with the values that the constants table gives DOWN and UP, because recorded lines
// are compared by value.
constexpr long long kDown = 1;
constexpr long long kUp = 2;

// Works for keys and buttons alike, since both KBD and BTN carry the mode as their second
// argument.
bool IsCall(const TCall& call, std::wstring_view head, long long mode) {
  return call.head == head && ConstantValue(call.Arg(1)) == mode;
}

// The wait of a line: the number of its last argument.
double LastNumber(const TCall& call) { return call.args.empty() ? 0 : TrimToNumber(call.args.back()); }

// Input-mode keys such as VK_KANJI, which DropUnreleasedPresses keeps even when no release
// follows.
bool IsHeld(long long keyCode) { return keyCode == 25 || keyCode == 21 || keyCode == 31 || keyCode == 29; }

}  // namespace

// Removes a press when no later line releases the same key or button. Several presses may share
// one release, so DOWN, DOWN, UP of one key all stay. After an erase i stays put, because the next
// line has moved into its place.
void DropUnreleasedPresses(TLines& lines) {
  for (size_t i = 0; i < lines.size();) {
    const TCall call(lines[i]);
    long long code = -1;
    if (call.head == L"KBD") {
      code = ConstantValue(call.Arg(0));
      if (IsHeld(code)) {
        ++i;
        continue;
      }
    } else if (call.head == L"BTN") {
      code = ConstantValue(call.Arg(0));
    }
    bool released = true;
    // Lines that are neither KBD nor BTN keep code -1, and unknown names are negative as well, so
    // neither is ever dropped.
    if (code >= 0 && ConstantValue(call.Arg(1)) == kDown) {
      released = false;
      for (size_t j = i + 1; j < lines.size() && !released; ++j) {
        const TCall later(lines[j]);
        released = later.head == call.head && ConstantValue(later.Arg(0)) == code &&
                   ConstantValue(later.Arg(1)) == kUp;
      }
    }
    if (released) {
      ++i;
    } else {
      lines.erase(lines.begin() + static_cast<ptrdiff_t>(i));
    }
  }
}

// Acts on the first click only, and only if no activation precedes it. The activation found after
// the click is copied in front of it and also stays where it was.
void ActivateBeforeFirstClick(TLines& lines) {
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::wstring_view head = Head(lines[i]);
    if (head == L"ACW") return;
    if (head != L"BTN") continue;
    // Looks at no more than four lines after the click and never at the last line of the
    // recording. With the click at 0, an activation at 5 is out of reach.
    for (size_t j = i + 1; j <= i + 4 && j + 1 < lines.size(); ++j) {
      if (Head(lines[j]) == L"ACW") {
        const std::wstring copy = lines[j];
        // The insert may move the strings that head points into, so head must not be read from
        // here on.
        lines.insert(lines.begin() + static_cast<ptrdiff_t>(i), copy);
        break;
      }
    }
    return;
  }
}

// Only a single move between the button line and the activation matches; two moves in a row stay.
// A group that ends on the last line is also left alone.
void DropMoveBeforeActivation(TLines& lines) {
  for (size_t i = 0; i + 3 < lines.size(); ++i) {
    if (Head(lines[i]) == L"BTN" && Head(lines[i + 1]) == L"MMV" && Head(lines[i + 2]) == L"ACW") {
      lines.erase(lines.begin() + static_cast<ptrdiff_t>(i + 1));
    }
  }
}

// The last line is never touched, because the same-point test needs a following line. A zero wait
// drops the move wherever it points; otherwise a move off the desktop becomes a sleep or goes.
void IdleMovesToSleeps(TLines& lines, const TDesktopArea& desktop) {
  for (size_t i = 0; i + 1 < lines.size();) {
    const TCall call(lines[i]);
    if (call.head != L"MMV") {
      ++i;
      continue;
    }
    const double x = TrimToNumber(call.Arg(0));
    const double y = TrimToNumber(call.Arg(1));
    const double d = TrimToNumber(call.Arg(2));
    // Edges count as inside: on a 1024 x 768 desktop at 0,0 the point 1024,768 is still on it.
    const bool onDesktop = desktop.Left <= x && x <= desktop.Left + desktop.Width && desktop.Top <= y &&
                           y <= desktop.Top + desktop.Height;
    bool drop = d == 0;
    if (!drop && !onDesktop) {
      // Waits are rounded down to fixed steps and capped: 250 gives SLEEP(0.2), 401 and more give
      // SLEEP(0.4), and 20 or less gives no sleep, so the line goes.
      const wchar_t* sleep = d >= 401 ? L"SLEEP(0.4)"
                             : d >= 201 ? L"SLEEP(0.2)"
                             : d >= 101 ? L"SLEEP(0.1)"
                             : d >= 51  ? L"SLEEP(0.05)"
                             : d >= 21  ? L"SLEEP(0.02)"
                                        : nullptr;
      if (sleep != nullptr) {
        lines[i++] = sleep;
        continue;
      }
      drop = true;
    } else if (!drop && d < 20) {
      const TCall next(lines[i + 1]);
      // A wait under 20 before another move to the same point is lost, not added to the next one:
      // 19 then 30 leaves 30.
      drop = next.head == L"MMV" && next.Arg(0) == call.Arg(0) && next.Arg(1) == call.Arg(1);
    }
    if (drop) {
      lines.erase(lines.begin() + static_cast<ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void FoldKeyPresses(TLines& lines) {
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    TCall press(lines[i]);
    if (!IsCall(press, L"KBD", kDown)) continue;
    const TCall release(lines[i + 1]);
    if (IsCall(release, L"KBD", kUp) && release.Arg(0) == press.Arg(0)) {
      // IsCall has read DOWN from args[1], so it exists. The click keeps the wait of the press;
      // that of the release is dropped, so 120 and 80 give 120.
      press.args[1] = L"CLICK";
      lines[i] = press.Text();
      lines.erase(lines.begin() + static_cast<ptrdiff_t>(i + 1));
    }
  }
}

void PressBeforePressToClick(TLines& lines) {
  const size_t count = lines.size();
  for (size_t i = 0; i < count && i < lines.size(); ++i) {
    TCall press(lines[i]);
    if (!IsCall(press, L"BTN", kDown)) continue;
    for (size_t j = i + 1; j < lines.size(); ++j) {
      const TCall next(lines[j]);
      // The first button line after the press decides, whichever button it belongs to. A release
      // there leaves the press as it is.
      if (next.head != L"BTN") continue;
      if (ConstantValue(next.Arg(1)) == kDown) {
        press.args[1] = L"CLICK";
        lines[i] = press.Text();
      }
      break;
    }
  }
}

void FoldQuickClicks(TLines& lines) {
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    TCall press(lines[i]);
    if (!IsCall(press, L"BTN", kDown)) continue;
    const TCall release(lines[i + 1]);
    // Button, point and a release wait below 500 must all fit, so 499 folds and 500 does not.
    // Coordinates are compared as text.
    if (IsCall(release, L"BTN", kUp) && release.Arg(0) == press.Arg(0) && release.Arg(2) == press.Arg(2) &&
        release.Arg(3) == press.Arg(3) && LastNumber(release) < 500) {
      press.args[1] = L"CLICK";
      lines[i] = press.Text();
      lines.erase(lines.begin() + static_cast<ptrdiff_t>(i + 1));
    }
  }
}

void RepeatMoveAfterDrag(TLines& lines) {
  for (size_t i = 0; i + 3 < lines.size();) {
    if (FirstCommaField(lines[i]) == L"ACW(0" && FirstCommaField(lines[i + 1]) == L"BTN(LEFT" &&
        ConstantValue(TCall(lines[i + 1]).Arg(1)) == kUp && FirstCommaField(lines[i + 2]) != L"ACW(0") {
      const std::wstring copy = lines[i];
      lines.insert(lines.begin() + static_cast<ptrdiff_t>(i + 2), copy);
      // Steps over the inserted copy, which would otherwise be examined as the start of another
      // drag.
      i += 3;
    } else {
      ++i;
    }
  }
}

void MapInputModeKeys(TLines& lines) {
  for (size_t i = 0; i < lines.size();) {
    const std::wstring_view field = FirstCommaField(lines[i]);
    if (field == L"KBD(VK_OEM_AUTO") {
      lines.erase(lines.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    // Any mode is replaced by a whole click. This must run after FoldKeyPresses, or a neighbouring
    // press and release would become two clicks.
    if (field == L"KBD(VK_OEM_ENLW") lines[i] = L"KBD(VK_KANJI,CLICK,20)";
    ++i;
  }
}

void DropExtraMoves(TLines& lines) {
  std::erase_if(lines, [](const std::wstring& line) { return Head(line) == L"MMV"; });
  while (lines.size() > 1 && lines.back().rfind(L"ACW(", 0) == 0) lines.pop_back();
  struct TCap {
    std::wstring_view head;
    int before;
    int cap;
  };
  // before counts the arguments ahead of the wait: button, mode, x and y for BTN; key and mode for
  // KBD; window, left, top, width and height for ACW.
  constexpr TCap kCaps[] = {{L"BTN", 4, 300}, {L"KBD", 2, 40}, {L"ACW", 5, 100}};
  for (std::wstring& line : lines) {
    const std::wstring_view head = Head(line);
    for (const TCap& cap : kCaps) {
      // A line without a parenthesis must be skipped, since substr at head.size() + 1 would throw
      // past its end.
      if (head != cap.head || head.size() == line.size()) continue;
      std::wstring_view rest = std::wstring_view(line).substr(head.size() + 1);
      std::wstring rebuilt = std::wstring(head) + L"(";
      for (int k = 0; k < cap.before; ++k) {
        // Each cut moves rest past one argument. GETID("a,b","C") counts as one, so its inner
        // commas do not shift the wait.
        rebuilt += std::wstring(CutToken(rest, L",", false, true, false, true)) + L",";
      }
      const std::wstring_view wait = rest.substr(0, rest.find(L')'));
      if (!wait.empty() && TrimToNumber(wait) > cap.cap) line = rebuilt + std::to_wstring(cap.cap) + L")";
    }
  }
}

void RunLowLevelPasses(TLines& lines, bool dropExtraMoves, const TDesktopArea& desktop) {
  DropUnreleasedPresses(lines);
  ActivateBeforeFirstClick(lines);
  // Must precede the folds: it brings presses next to their releases, and its cap of 300 puts
  // button waits below the 500 limit of FoldQuickClicks.
  if (dropExtraMoves) DropExtraMoves(lines);
  DropMoveBeforeActivation(lines);
  IdleMovesToSleeps(lines, desktop);
  FoldKeyPresses(lines);
  // Has to come before FoldQuickClicks. In LEFT down, RIGHT down, RIGHT up, folding first would
  // leave a RIGHT click, and the LEFT press would no longer find a press after it.
  PressBeforePressToClick(lines);
  FoldQuickClicks(lines);
  RepeatMoveAfterDrag(lines);
  MapInputModeKeys(lines);
}

void RunHighLevelPasses(TLines& lines, const std::wstring& recordingCaption) {
  const std::wstring captionLine = UnicodeUpperCase(L"CLKITEM(ID,\"" + recordingCaption + L"\",CLK_TOOLBAR)");
  // Strips lines from the end until one is neither the taskbar lookup, a sleep nor the click on
  // the recorder's caption. A trailing sleep goes even if no such click is there, so a recording
  // can end up empty.
  while (!lines.empty()) {
    std::wstring last = lines.back();
    std::erase(last, L' ');
    last = UnicodeUpperCase(last);
    if (last != L"ID=GETID(\"\",\"SHELL_TRAYWND\",-1)" && last.rfind(L"SLEEP(", 0) != 0 && last != captionLine) {
      break;
    }
    lines.pop_back();
  }
  for (const std::wstring& line : lines) {
    if (line.rfind(L"PostMessageA(", 0) == 0 || line.rfind(L"// PostMessageA(", 0) == 0) {
      lines.insert(lines.begin(), {L"DEF_DLL PostMessageA(Hwnd,Long,Long,Dword):Bool:user32", L"WM_COMMAND = $111"});
      // The insert invalidates the loop's iterators, so the function has to leave at once. It also
      // keeps the declarations from being added twice.
      return;
    }
  }
}

}  // namespace trova
