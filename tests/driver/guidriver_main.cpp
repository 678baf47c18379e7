// guidriver: command-line front of the GUI driver, for test scripts.
#include <windows.h>

#include <cwctype>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "tests/driver/file_dropper.h"
#include "tests/driver/gui_driver.h"
#include "tests/driver/menu_reader.h"

using namespace guidriver;

namespace {

// Turns one command line into one action on another program's windows and hands the outcome back
// as the exit code. wmain has Parse collect the options into a map, and Run reads them from there
// for one command. Run works in stages whose order matters: first the commands that do their own
// search or need no window, then a wait for the top-level window, then the commands on that
// window, and last FindChild picks the target for the rest. Results go to standard output, mostly
// as tab-separated lines, and complaints to standard error, so a script can parse the first
// without filtering.
constexpr wchar_t kUsage[] =
    L"usage: guidriver COMMAND [WINDOW] [CHILD] [OPTIONS]\n"
    L"WINDOW (top-level, all given must match): --class C --title T --exe NAME --pid N\n"
    L"        --hwnd 0xH, --all (hidden windows too)\n"
    L"CHILD  (a descendant): --id N --child-class C --child-text T --nth K (0-based)\n"
    L"commands:\n"
    L"  find      list matching windows: hwnd, pid, class, title\n"
    L"  wait      wait for a window (--timeout MS, default 10000); prints hwnd and pid\n"
    L"  gone      wait until no window matches (--timeout MS)\n"
    L"  text      print the text of the window or child\n"
    L"  settext   set it (--text T)\n"
    L"  children  list descendants: hwnd parent class id visible x,y,w,h text\n"
    L"  items     list the items of a list box or combo box\n"
    L"  click     click the window or child (buttons get BM_CLICK)\n"
    L"  type      send characters (--text T)\n"
    L"  mouse     post a mouse move and a press: --at X,Y (client pixels; default the centre)\n"
    L"            or --item N (a list box row), --button left|right|none, --keys ctrl,shift;\n"
    L"            --wheel D posts one wheel message of delta D to the focused window instead\n"
    L"  command   post WM_COMMAND (--id N), e.g. a menu item\n"
    L"  close     post WM_CLOSE\n"
    L"  layered   print the layered window's attributes: \"alpha A\", \"key K\" (a COLORREF), or none\n"
    L"  focus     print the class and id of the focused window of the window's thread\n"
    L"  post      post a message to the window: --msg N [--wparam N] [--lparam N]\n"
    L"  rect      print the window's or child's screen rectangle: x,y,w,h\n"
    L"  cursor    move the mouse cursor to --x N --y N (no window needed)\n"
    L"  tabs      list tab captions: index, selected (1/0), caption\n"
    L"  tab       click tab --select N (0-based)\n"
    L"  listview  print a list view: \"header\" and the column texts, \"widths\" and their widths\n"
    L"            (pixels), then per row: index, selected (1/0), its centre x,y (client),\n"
    L"            the cell texts; --column N clicks column N's header, --row N row N,\n"
    L"            --select N selects row N as the arrow keys do (0-based)\n"
    L"  status    list status-bar parts: index, text\n"
    L"  toolbar   list buttons: index, command, kind, text; --click N clicks button N (0-based)\n"
    L"  msgbox    wait for a dialog box of the WINDOW's process (--timeout MS), print its\n"
    L"            title and texts, press --button T (default OK)\n"
    L"  sweep     close every dialog box of the WINDOW's process; exit 3 when there was one\n"
    L"  menu      list the window's menu bar: depth, id, flags, caption (through\n"
    L"            guidriver_hook.dll beside guidriver.exe)\n"
    L"  drop      drag the files --file P (several separated by |) onto the window or child\n"
    L"            through OLE drag and drop; exit 1 when the drop was refused\n"
    L"  state     print enabled (1/0) and the check state of a button, the selected index\n"
    L"            of a combo box, the password character of an edit field (0 for none), or\n"
    L"            iconic/normal for the window itself\n"
    L"  select    select item --index N of a combo box (its owner is told)\n"
    L"  move      move the window to --x X --y Y\n"
    L"  rclick    right press and release at client point --x X --y Y of the window or child\n"
    L"  popup     wait for a popup menu of the WINDOW's process (--timeout MS), print its\n"
    L"            rectangle; --keys K,K,... posts keys to it (down, up, enter, escape, ...)\n"
    L"  keys      press a chord through the input queue (--chord CTRL+ALT+W); several chords\n"
    L"            separated by blanks go in one batch; --hold MS releases the last chord\n"
    L"            MS later; no WINDOW\n"
    L"  clipboard print the clipboard's text; no WINDOW\n"
    L"  hotkey    exit 0 when no program holds the chord --chord C as a hotkey, else 1\n"
    L"  shortcut  write shortcut file --link L to --target T with --args A; no WINDOW\n"
    L"exit: 0 done, 1 not found or timed out, 2 usage, 3 sweep closed a box\n"
    L"Texts are printed as UTF-8; in lists CR, LF, TAB and \\ are escaped.\n"
    L"In values, \\uXXXX stands for one UTF-16 unit (non-ASCII text under a missing locale).\n";

// Writes the UTF-8 bytes straight to the handle, past the C runtime, so a line ends in a bare LF
// and the encoding doesn't depend on the console or the locale.
void Print(const std::wstring& text) {
  const std::string bytes = ToUtf8(text);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
            &written, nullptr);
}

// Only reports: the exit code is still the caller's to choose. The line end is added here, so
// callers pass the text without one.
void Error(const std::wstring& text) {
  const std::string bytes = ToUtf8(L"guidriver: " + text + L"\n");
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
            &written, nullptr);
}

// Widened to 64 bits so that one format fits both pointer sizes. The "0x" prefix lets a script
// pass the printed handle back as --hwnd, since Number reads it as hexadecimal.
std::wstring Hex(const void* value) {
  wchar_t text[32];
  swprintf(text, 32, L"0x%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(value)));
  return text;
}

// Turns edges into a size: left 100, top 50, right 400, bottom 250 give "100,50,300,200". If the
// window is already gone, the zeroed rectangle gives "0,0,0,0".
std::wstring RectText(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right - r.left) +
         L"," + std::to_wstring(r.bottom - r.top);
}

// The keys are the option names without their dashes. --all is kept apart because it is the one
// option that takes no value.
struct Options {
  std::map<std::wstring, std::wstring> values;
  bool all = false;

  bool Has(const wchar_t* name) const { return values.count(name) != 0; }
  std::wstring Get(const wchar_t* name, const wchar_t* fallback = L"") const {
    auto it = values.find(name);
    return it == values.end() ? fallback : it->second;
  }
  // Base 0 lets the prefix decide: "0x10" is 16, "10" is ten and "010" is octal 8. The fallback
  // stands in for a missing option only; a value that isn't a number reads as 0.
  long long Number(const wchar_t* name, long long fallback) const {
    return Has(name) ? std::wcstoll(Get(name).c_str(), nullptr, 0) : fallback;
  }
};

// "\\uXXXX" in a value stands for that UTF-16 unit: Wine converts arguments with the
// locale's character set, which mangles non-ASCII text where that locale is missing.
std::wstring Unescape(const std::wstring& value) {
  std::wstring out;
  for (size_t i = 0; i < value.size(); ++i) {
    // Six units are needed, so with i at the backslash, i + 5 must still be inside the text.
    // Whatever doesn't fit the pattern is copied as it is, so the backslash in C:\temp stays.
    if (value[i] == L'\\' && i + 5 < value.size() && value[i + 1] == L'u' &&
        std::iswxdigit(value[i + 2]) && std::iswxdigit(value[i + 3]) &&
        std::iswxdigit(value[i + 4]) && std::iswxdigit(value[i + 5])) {
      out += static_cast<wchar_t>(std::wcstoul(value.substr(i + 2, 4).c_str(), nullptr, 16));
      // Together with the loop's own step this passes all six units, so the digits aren't copied
      // as well.
      i += 5;
    } else {
      out += value[i];
    }
  }
  return out;
}

// Wine moves the display's pointer only when the position it keeps changes, and a
// motion event handled late by another program can leave that position right while
// the pointer stays where it was; a position read 100 ms after the last change comes
// from the pointer. So each try passes through a neighbouring point first, and the
// move counts once the pointer itself reads back. The neighbour lies below, not beside:
// scripts wait for G_MOUSE_X to reach the next number, which must never show early.
bool MoveCursorFirmly(int x, int y) {
  POINT at{};
  // Twenty tries of 150 ms each give the pointer about three seconds before the move counts as
  // failed.
  for (int attempt = 0; attempt < 20; ++attempt) {
    SetCursorPos(x, y + 1);
    SetCursorPos(x, y);
    // Must stay above the 100 ms named above; a shorter pause could read back the kept position
    // instead of the pointer's.
    Sleep(150);
    if (GetCursorPos(&at) && at.x == x && at.y == y) return true;
  }
  Error(L"the pointer stays at " + std::to_wstring(at.x) + L"," + std::to_wstring(at.y));
  return false;
}

// Starts at index 2 because argv[1] is the command. A false result makes wmain exit with 2 before
// any window is touched.
bool Parse(int argc, wchar_t** argv, Options* options) {
  for (int i = 2; i < argc; ++i) {
    const std::wstring name = argv[i];
    if (name == L"--all") {
      // Tested before the general case, which would otherwise swallow the next argument as the
      // value of --all.
      options->all = true;
    } else if (name.rfind(L"--", 0) == 0 && i + 1 < argc) {
      // The next argument is taken whatever it looks like, so negative numbers and texts starting
      // with dashes work as values. A repeated option keeps its last value. A name at the very
      // end, with nothing after it, falls through to the error.
      options->values[name.substr(2)] = Unescape(argv[++i]);
    } else {
      Error(L"unexpected argument " + name);
      return false;
    }
  }
  return true;
}

// Options not given leave their field empty or zero, which is how a WindowSpec says that the field
// doesn't matter.
WindowSpec WindowOf(const Options& o) {
  WindowSpec want;
  want.windowClass = o.Get(L"class");
  want.title = o.Get(L"title");
  want.exe = o.Get(L"exe");
  want.pid = static_cast<DWORD>(o.Number(L"pid", 0));
  // Goes through UINT_PTR so that the number has the width of a pointer before it becomes a
  // handle.
  want.hwnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(o.Number(L"hwnd", 0)));
  want.visibleOnly = !o.all;
  return want;
}

// The -1 marks a missing id, because 0 is a possible one. With no id, class or text the spec is
// Empty and means the window itself; --nth alone doesn't change that.
ChildSpec ChildOf(const Options& o) {
  ChildSpec want;
  want.id = static_cast<int>(o.Number(L"id", -1));
  want.windowClass = o.Get(L"child-class");
  want.text = o.Get(L"child-text");
  want.nth = static_cast<int>(o.Number(L"nth", 0));
  return want;
}

// The result is used as an exit code: 0 when a box was found, 1 when the time ran out. With `all`
// it handles every box of the one snapshot it took, and doesn't look again for boxes that open
// afterwards.
int ListDialogs(const WindowSpec& processes, DWORD timeoutMs, const std::wstring& button,
                bool all) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    auto dialogs = FindDialogs(processes);
    if (!dialogs.empty()) {
      for (HWND dialog : all ? dialogs : std::vector<HWND>{dialogs.front()}) {
        // Has to come before the dismissal, since the title and texts can no longer be read once
        // the box is closed.
        Print(TextOf(dialog) + L"\n" + DialogText(dialog) + L"\n");
        if (!DismissDialog(dialog, button)) Error(L"no button " + button);
      }
      return 0;
    }
    // Checked after the search, so a timeout of 0 still gives one full look; sweep relies on that.
    if (GetTickCount64() >= end) return 1;
    Sleep(50);
  }
}

// Returns the exit code for wmain. A new command belongs in the stage that matches what it needs:
// before WaitForWindow if it needs no window, before FindChild if it acts on the top-level window,
// otherwise in the last chain.
int Run(const std::wstring& command, const Options& o) {
  const WindowSpec window = WindowOf(o);
  if (command == L"find") {
    // Looks once and doesn't wait, unlike most commands; no match gives 1.
    auto found = FindWindows(window);
    for (HWND hwnd : found) {
      DWORD pid = 0;
      GetWindowThreadProcessId(hwnd, &pid);
      Print(Hex(hwnd) + L"\t" + std::to_wstring(pid) + L"\t" + ClassOf(hwnd) + L"\t" +
            Escape(TextOf(hwnd)) + L"\n");
    }
    return found.empty() ? 1 : 0;
  }
  if (command == L"gone") return WaitUntilGone(window, static_cast<DWORD>(o.Number(L"timeout", 10000))) ? 0 : 1;
  if (command == L"msgbox") {
    return ListDialogs(window, static_cast<DWORD>(o.Number(L"timeout", 10000)), o.Get(L"button"),
                       false);
  }
  if (command == L"cursor") {
    return MoveCursorFirmly(static_cast<int>(o.Number(L"x", 0)), static_cast<int>(o.Number(L"y", 0))) ? 0 : 1;
  }
  if (command == L"sweep") {
    // The result is turned round: ListDialogs returns 0 when it found a box, which sweep reports
    // as 3, while finding none is the normal 0. The empty button name leaves DismissDialog to
    // choose OK, Cancel or closing.
    const int found = ListDialogs(window, 0, L"", true);
    return found == 0 ? 3 : 0;
  }
  // A chord with an unknown key name, or with no key at all, is a mistake in the call and gives 2,
  // not 1.
  if (command == L"keys") return SendChord(o.Get(L"chord"), static_cast<DWORD>(o.Number(L"hold", 0))) ? 0 : 2;
  if (command == L"clipboard") {
    std::wstring text;
    if (!ClipboardText(text)) return 1;
    Print(text);
    return 0;
  }
  if (command == L"hotkey") return ChordIsFree(o.Get(L"chord")) ? 0 : 1;
  if (command == L"shortcut") return MakeShortcut(o.Get(L"link"), o.Get(L"target"), o.Get(L"args")) ? 0 : 1;
  if (command == L"popup") {
    // Handled ahead of the general window search because the menu is a top-level window of its
    // own, which WaitForPopupMenu looks for by the system's class.
    HWND menu = WaitForPopupMenu(window, static_cast<DWORD>(o.Number(L"timeout", 5000)));
    if (!menu) {
      Error(L"no popup menu");
      return 1;
    }
    // Printed before the keys are posted, since a key such as enter or escape can close the menu
    // and leave no rectangle to read.
    Print(RectText(menu) + L"\n");
    if (o.Has(L"keys") && !PostKeys(menu, o.Get(L"keys"))) return 2;
    return 0;
  }

  // From here on the commands wait for their window to appear, so a script can start a program and
  // use it without a separate wait. --timeout replaces either default.
  const DWORD defaultWait = command == L"wait" ? 10000 : 5000;
  HWND top = WaitForWindow(window, static_cast<DWORD>(o.Number(L"timeout", defaultWait)));
  if (!top) {
    Error(L"no such window");
    return 1;
  }
  if (command == L"wait") {
    DWORD pid = 0;
    GetWindowThreadProcessId(top, &pid);
    Print(Hex(top) + L"\t" + std::to_wstring(pid) + L"\n");
    return 0;
  }
  if (command == L"children") {
    for (const ChildInfo& c : ListChildren(top)) {
      Print(Hex(c.hwnd) + L"\t" + Hex(c.parent) + L"\t" + c.windowClass + L"\t" +
            std::to_wstring(c.id) + L"\t" + (c.visible ? L"1" : L"0") + L"\t" +
            std::to_wstring(c.rect.left) + L"," + std::to_wstring(c.rect.top) + L"," +
            std::to_wstring(c.rect.right - c.rect.left) + L"," +
            std::to_wstring(c.rect.bottom - c.rect.top) + L"\t" + Escape(c.text) + L"\n");
    }
    return 0;
  }
  if (command == L"menu") {
    std::wstring exe(MAX_PATH, L'\0');
    // Cuts the buffer to the length really written, so that no trailing zeros end up in the path.
    exe.resize(GetModuleFileNameW(nullptr, exe.data(), MAX_PATH));
    std::wstring lines;
    // Keeps everything up to and including the last backslash: C:\t\guidriver.exe gives
    // C:\t\guidriver_hook.dll. The library is thus found beside the program, whatever the current
    // directory is.
    if (!ReadMenuBar(top, exe.substr(0, exe.find_last_of(L'\\') + 1) + L"guidriver_hook.dll", &lines)) {
      Error(L"the menu could not be read");
      return 1;
    }
    Print(lines);
    return 0;
  }
  if (command == L"focus") {
    GUITHREADINFO info = {};
    // GetGUIThreadInfo fails unless the size is filled in first.
    info.cbSize = sizeof(info);
    // GetFocus would only see this process's own thread, so the other thread is asked through its
    // id. A thread without a focused window gives 1.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) || !info.hwndFocus) return 1;
    Print(ClassOf(info.hwndFocus) + L"\t" + std::to_wstring(GetDlgCtrlID(info.hwndFocus)) + L"\n");
    return 0;
  }
  if (command == L"layered") {
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    // The call also fails for a layered window whose attributes were never set through
    // SetLayeredWindowAttributes, for example one drawn with UpdateLayeredWindow. That counts as
    // "none" too, and is still a success.
    if (!(GetWindowLongPtrW(top, GWL_EXSTYLE) & WS_EX_LAYERED) || !GetLayeredWindowAttributes(top, &key, &alpha, &flags)) {
      Print(L"none\n");
      return 0;
    }
    Print(std::wstring(flags & LWA_ALPHA ? L"alpha " : L"") + std::to_wstring(alpha) +
          (flags & LWA_COLORKEY ? L" key " + std::to_wstring(key) : L"") + L"\n");
    return 0;
  }
  if (command == L"close") {
    // Posted, not sent, so the driver returns at once even when the program answers with a
    // question box; a following msgbox command can then deal with it.
    PostMessageW(top, WM_CLOSE, 0, 0);
    return 0;
  }
  if (command == L"post") {
    // The message number has no sensible default, so leaving it out is a usage error; the two
    // parameters default to 0.
    if (!o.Has(L"msg")) return 2;
    return PostMessageW(top, static_cast<UINT>(o.Number(L"msg", 0)),
                        static_cast<WPARAM>(o.Number(L"wparam", 0)),
                        static_cast<LPARAM>(o.Number(L"lparam", 0)))
               ? 0
               : 1;
  }
  if (command == L"command") {
    // Here --id is the command's id and not a child's, which is why this is settled before ChildOf
    // reads the same option.
    if (!o.Has(L"id")) return 2;
    PostCommand(top, static_cast<int>(o.Number(L"id", 0)));
    return 0;
  }
  if (command == L"move") {
    // The flags keep size, stacking order and activation as they are, so the two zeros for the
    // size are ignored. A coordinate that isn't given counts as 0, not as the present place.
    return SetWindowPos(top, nullptr, static_cast<int>(o.Number(L"x", 0)), static_cast<int>(o.Number(L"y", 0)),
                        0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)
               ? 0
               : 1;
  }

  // Without child options this yields the top-level window itself, so the commands below work on
  // both; `state` tells them apart by comparing with `top`.
  HWND target = FindChild(top, ChildOf(o));
  if (!target) {
    Error(L"no such child");
    return 1;
  }
  if (command == L"text") {
    Print(TextOf(target) + L"\n");
  } else if (command == L"rect") {
    Print(RectText(target) + L"\n");
  } else if (command == L"state") {
    // The enabled flag is printed for every target. The second column depends on the class,
    // compared exactly, and is left out for classes not listed here.
    std::wstring state = IsWindowEnabled(target) ? L"1" : L"0";
    if (target == top) {
      state += IsIconic(target) ? L"\ticonic" : L"\tnormal";
    } else if (ClassOf(target) == L"ComboBox") {
      // A combo box without a selection prints -1.
      state += L"\t" + std::to_wstring(SendMessageW(target, CB_GETCURSEL, 0, 0));
    } else if (ClassOf(target) == L"Button") {
      state += L"\t" + std::to_wstring(SendMessageW(target, BM_GETCHECK, 0, 0));
    } else if (ClassOf(target) == L"Edit") {
      state += L"\t" + std::to_wstring(SendMessageW(target, EM_GETPASSWORDCHAR, 0, 0));
    }
    Print(state + L"\n");
  } else if (command == L"select") {
    const WPARAM index = static_cast<WPARAM>(o.Number(L"index", -1));
    // An index past the last item gives CB_ERR and so exit 1. So does -1, the value used without
    // --index, which also clears the selection.
    if (SendMessageW(target, CB_SETCURSEL, index, 0) == CB_ERR) return 1;
    // CB_SETCURSEL doesn't notify the parent, so the message a user's choice would cause is posted
    // by hand: control id in the low word, notification in the high word, the control's handle in
    // lParam.
    PostMessageW(GetParent(target), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(target), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(target));
  } else if (command == L"rclick") {
    // Packs x into the low and y into the high 16 bits: 10,20 becomes 20 * 65536 + 10 = 1310730.
    const LPARAM where = MAKELPARAM(o.Number(L"x", 0), o.Number(L"y", 0));
    PostMessageW(target, WM_RBUTTONDOWN, MK_RBUTTON, where);
    // The button flag is missing here because the right button is no longer down when its release
    // is reported.
    PostMessageW(target, WM_RBUTTONUP, 0, where);
  } else if (command == L"settext") {
    return SetText(target, o.Get(L"text")) ? 0 : 1;
  } else if (command == L"items") {
    for (const std::wstring& item : ItemsOf(target)) Print(Escape(item) + L"\n");
  } else if (command == L"drop") {
    std::vector<std::wstring> paths;
    std::wstring list = o.Get(L"file");
    // Runs while start <= size so that the last piece is handled without a separator behind it.
    // For "a|b" the pieces start at 0 and 2, then start becomes 4 and the loop ends. Empty pieces
    // are skipped, and "|" can't occur in a Windows file name, so it never splits one.
    for (size_t start = 0; start <= list.size();) {
      size_t end = list.find(L'|', start);
      if (end == std::wstring::npos) end = list.size();
      if (end > start) paths.push_back(list.substr(start, end - start));
      start = end + 1;
    }
    return DropFiles(target, paths) ? 0 : 1;
  } else if (command == L"click") {
    Click(target);
  } else if (command == L"type") {
    TypeText(target, o.Get(L"text"));
  } else if (command == L"mouse") {
    const std::wstring keyNames = o.Get(L"keys");
    // A plain search for the words, so any separator between them works, but they must be in lower
    // case.
    const WPARAM keys = (keyNames.find(L"ctrl") != std::wstring::npos ? MK_CONTROL : 0) |
                        (keyNames.find(L"shift") != std::wstring::npos ? MK_SHIFT : 0);
    // Leaves before any position is worked out: the wheel message goes to the focused window, so
    // --at and --item have no effect on it.
    if (o.Has(L"wheel")) {
      PostWheel(target, static_cast<int>(o.Number(L"wheel", 0)), keys);
      return 0;
    }
    RECT client;
    GetClientRect(target, &client);
    // A client rectangle starts at 0,0, so half of right and bottom is the centre.
    POINT at{client.right / 2, client.bottom / 2};
    if (o.Has(L"item")) {
      // --item wins when --at is given too.
      at = ListItemCentre(target, static_cast<int>(o.Number(L"item", 0)));
    } else if (o.Has(L"at")) {
      const std::wstring place = o.Get(L"at");
      // wcstol stops at the comma, so "12,34" gives 12 here and 34 from the part behind it.
      // Without a comma, y keeps the centre.
      at.x = static_cast<LONG>(std::wcstol(place.c_str(), nullptr, 10));
      const size_t comma = place.find(L',');
      at.y = comma == std::wstring::npos ? at.y : static_cast<LONG>(std::wcstol(place.c_str() + comma + 1, nullptr, 10));
    }
    const std::wstring button = o.Get(L"button", L"left");
    // Any name other than "right" and "none" counts as left.
    PostMouse(target, at, button == L"right" ? 2 : button == L"none" ? 0 : 1, keys);
  } else if (command == L"tabs") {
    int selected = -1;
    auto captions = TabCaptions(target, &selected);
    for (size_t i = 0; i < captions.size(); ++i) {
      Print(std::to_wstring(i) + L"\t" + (static_cast<int>(i) == selected ? L"1" : L"0") + L"\t" +
            Escape(captions[i]) + L"\n");
    }
    return captions.empty() ? 1 : 0;
  } else if (command == L"tab") {
    return ClickTab(target, static_cast<int>(o.Number(L"select", -1))) ? 0 : 1;
  } else if (command == L"listview") {
    // Column and select act on the list directly and return before the content is read; only --row
    // and the listing need it.
    if (o.Has(L"column")) return ClickListViewColumn(target, static_cast<int>(o.Number(L"column", -1))) ? 0 : 1;
    if (o.Has(L"select")) return SelectListViewRow(target, static_cast<int>(o.Number(L"select", -1))) ? 0 : 1;
    const ListViewContent list = ReadListView(target);
    if (o.Has(L"row")) {
      // The cast turns a negative number into a huge one, so the single comparison below refuses
      // both ends of the range.
      const size_t row = static_cast<size_t>(o.Number(L"row", -1));
      if (row >= list.rows.size()) return 1;
      // A real click on the first cell, so the list's owner sees it, unlike --select.
      PostMouse(target, list.rows[row].centre, 1, 0);
      return 0;
    }
    std::wstring line = L"header";
    for (const std::wstring& text : list.headers) line += L"\t" + Escape(text);
    line += L"\nwidths";
    for (const int width : list.widths) line += L"\t" + std::to_wstring(width);
    Print(line + L"\n");
    for (size_t i = 0; i < list.rows.size(); ++i) {
      line = std::to_wstring(i) + (list.rows[i].selected ? L"\t1\t" : L"\t0\t") +
             std::to_wstring(list.rows[i].centre.x) + L"," + std::to_wstring(list.rows[i].centre.y);
      for (const std::wstring& text : list.rows[i].texts) line += L"\t" + Escape(text);
      Print(line + L"\n");
    }
    // Success depends on the headers: a report list with no rows still gives 0, while a list
    // without columns gives 1.
    return list.headers.empty() ? 1 : 0;
  } else if (command == L"status") {
    auto texts = StatusTexts(target);
    for (size_t i = 0; i < texts.size(); ++i) {
      Print(std::to_wstring(i) + L"\t" + Escape(texts[i]) + L"\n");
    }
    return texts.empty() ? 1 : 0;
  } else if (command == L"toolbar") {
    if (o.Has(L"click")) return ClickToolButton(target, static_cast<int>(o.Number(L"click", -1))) ? 0 : 1;
    auto buttons = ToolbarButtons(target);
    for (size_t i = 0; i < buttons.size(); ++i) {
      Print(std::to_wstring(i) + L"\t" + std::to_wstring(buttons[i].command) + L"\t" +
            (buttons[i].separator ? L"separator" : L"button") + L"\t" +
            Escape(buttons[i].text) + L"\n");
    }
  } else {
    // Unknown commands are noticed only here, after the window and child searches, so with no
    // matching window the result is 1 and not 2.
    Error(L"unknown command " + command);
    return 2;
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // The count is tested first because argv[1] is null without arguments and can't be made into a
  // string. Help that was asked for exits with 0, a bare call with 2.
  if (argc < 2 || std::wstring(argv[1]) == L"--help") {
    Print(kUsage);
    return argc < 2 ? 2 : 0;
  }
  Options options;
  if (!Parse(argc, argv, &options)) return 2;
  return Run(argv[1], options);
}
