/*
 * Finds windows of other programs, reads them and steers them through window messages. Searches
 * for top-level windows go through Matches, searches below a window through Descendants. Clicks,
 * keys and commands are posted, so a click that opens a modal dialog does not block the caller; it
 * also means these functions return before the target has reacted, and callers have to wait for
 * the result, for instance with WaitForWindow. Nothing is remembered between calls.
 */
#include "tests/driver/gui_driver.h"

#include <algorithm>

namespace guidriver {
namespace {

constexpr UINT kSendTimeoutMs = 2000;

bool SameText(const std::wstring& a, const std::wstring& b) {
  return lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

// A field left empty or zero matches anything; the others must all match, with texts compared
// regardless of case. The title comes last because reading it sends messages and may wait for a
// slow window.
bool Matches(HWND hwnd, const WindowSpec& want) {
  if (want.hwnd && hwnd != want.hwnd) return false;
  if (want.visibleOnly && !IsWindowVisible(hwnd)) return false;
  if (!want.windowClass.empty() && !SameText(ClassOf(hwnd), want.windowClass)) return false;
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (want.pid && pid != want.pid) return false;
  if (!want.exe.empty() && !SameText(ProcessExeName(pid), want.exe)) return false;
  if (!want.title.empty() && !SameText(TextOf(hwnd), want.title)) return false;
  return true;
}

struct TopSearch {
  const WindowSpec* want;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTop(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<TopSearch*>(param);
  if (Matches(hwnd, *search->want)) search->found.push_back(hwnd);
  // TRUE keeps the enumeration going, so all matches are collected.
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

// EnumChildWindows also visits children of children, so the result is the whole tree below top as
// a flat list.
std::vector<HWND> Descendants(HWND top) {
  std::vector<HWND> all;
  EnumChildWindows(top, CollectChild, reinterpret_cast<LPARAM>(&all));
  return all;
}

// Removes the mnemonic marks, so "&Yes" compares equal to "Yes".
std::wstring WithoutAmpersands(std::wstring text) {
  text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
  return text;
}

}  // namespace

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[256] = {};
  const int length = GetClassNameW(hwnd, name, 256);
  return std::wstring(name, length > 0 ? length : 0);
}

// Asks for the length, then for the text. The system carries WM_GETTEXT across processes, so a
// local buffer works here. A window that does not answer gives an empty string.
std::wstring TextOf(HWND hwnd) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                           &length)) {
    return {};
  }
  // One character more for the null: a length of 5 asks with a size of 6 and is cut back to 5
  // below.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, kSendTimeoutMs, &copied);
  // The text can change between the two messages, so the smaller number counts; if the second one
  // fails, copied stays 0.
  text.resize(std::min<size_t>(copied, length));
  return text;
}

std::wstring ProcessExeName(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return {};
  wchar_t path[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  std::wstring name;
  if (QueryFullProcessImageNameW(process, 0, path, &size)) {
    name.assign(path, size);
    const size_t slash = name.find_last_of(L"\\/");
    // Keeps only the file name, which is what Matches compares with want.exe. Without a slash the
    // name stays whole.
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
  }
  CloseHandle(process);
  return name;
}

std::vector<HWND> FindWindows(const WindowSpec& want) {
  TopSearch search{&want, {}};
  EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Looks before it checks the clock, so even a timeout of 0 searches once. With several matches the
// first one enumerated is returned.
HWND WaitForWindow(const WindowSpec& want, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    auto found = FindWindows(want);
    if (!found.empty()) return found.front();
    if (GetTickCount64() >= end) return nullptr;
    Sleep(50);
  }
}

// Succeeds once nothing matches; with visibleOnly set, a window that is merely hidden counts as
// gone.
bool WaitUntilGone(const WindowSpec& want, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (FindWindows(want).empty()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(50);
  }
}

std::vector<ChildInfo> ListChildren(HWND top) {
  std::vector<ChildInfo> children;
  for (HWND hwnd : Descendants(top)) {
    ChildInfo info{hwnd, GetParent(hwnd), ClassOf(hwnd), GetDlgCtrlID(hwnd),
                   IsWindowVisible(hwnd) != FALSE, {}, TextOf(hwnd)};
    // These are screen coordinates, unlike the client coordinates that ClickAt takes.
    GetWindowRect(hwnd, &info.rect);
    children.push_back(std::move(info));
  }
  return children;
}

// An empty spec means top itself, and a negative id means any id.
HWND FindChild(HWND top, const ChildSpec& want) {
  if (want.Empty()) return top;
  int seen = 0;
  for (HWND hwnd : Descendants(top)) {
    if (want.id >= 0 && GetDlgCtrlID(hwnd) != want.id) continue;
    if (!want.windowClass.empty() && !SameText(ClassOf(hwnd), want.windowClass)) continue;
    // Unlike the class comparison, this one is case-sensitive.
    if (!want.text.empty() && WithoutAmpersands(TextOf(hwnd)) != WithoutAmpersands(want.text)) {
      continue;
    }
    // Only windows that passed the filters are counted, from 0, so nth 1 is the second match.
    if (seen++ == want.nth) return hwnd;
  }
  return nullptr;
}

bool SetText(HWND hwnd, const std::wstring& text) {
  DWORD_PTR result = 0;
  // True means that the message was answered in time, not that the control accepted the text.
  return SendMessageTimeoutW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                             SMTO_ABORTIFHUNG, kSendTimeoutMs, &result) != 0;
}

std::vector<std::wstring> ItemsOf(HWND hwnd) {
  const std::wstring cls = ClassOf(hwnd);
  // Anything that is not a combo box is asked with the list box messages.
  const bool combo = SameText(cls, L"ComboBox");
  const UINT countMessage = combo ? CB_GETCOUNT : LB_GETCOUNT;
  const UINT lengthMessage = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
  const UINT textMessage = combo ? CB_GETLBTEXT : LB_GETTEXT;
  std::vector<std::wstring> items;
  // An error gives -1, so the loop does not run and the list stays empty.
  const LRESULT count = SendMessageW(hwnd, countMessage, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(hwnd, lengthMessage, i, 0);
    // The list may shrink while it is being read; the items read so far are kept.
    if (length < 0) break;
    std::wstring item(length + 1, L'\0');
    const LRESULT copied = SendMessageW(hwnd, textMessage, i, reinterpret_cast<LPARAM>(item.data()));
    item.resize(copied > 0 ? copied : 0);
    items.push_back(std::move(item));
  }
  return items;
}

void ClickAt(HWND hwnd, POINT client) {
  const LPARAM where = MAKELPARAM(client.x, client.y);
  PostMessageW(hwnd, WM_MOUSEMOVE, 0, where);
  PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
  PostMessageW(hwnd, WM_LBUTTONUP, 0, where);
}

void Click(HWND hwnd) {
  // BM_CLICK needs no position. Other classes get a mouse click in the middle of their client
  // area, whose left and top are always 0.
  if (SameText(ClassOf(hwnd), L"Button")) {
    PostMessageW(hwnd, BM_CLICK, 0, 0);
    return;
  }
  RECT client;
  GetClientRect(hwnd, &client);
  ClickAt(hwnd, POINT{client.right / 2, client.bottom / 2});
}

// A button other than 1 or 2 only moves the mouse. keys holds the modifier flags; the button's own
// flag is added for the press and absent on release, when it is already up.
void PostMouse(HWND hwnd, POINT client, int button, WPARAM keys) {
  const LPARAM where = MAKELPARAM(client.x, client.y);
  PostMessageW(hwnd, WM_MOUSEMOVE, keys, where);
  if (button == 1) {
    PostMessageW(hwnd, WM_LBUTTONDOWN, keys | MK_LBUTTON, where);
    PostMessageW(hwnd, WM_LBUTTONUP, keys, where);
  } else if (button == 2) {
    PostMessageW(hwnd, WM_RBUTTONDOWN, keys | MK_RBUTTON, where);
    PostMessageW(hwnd, WM_RBUTTONUP, keys, where);
  }
}

POINT ListItemCentre(HWND list, int item) {
  RECT client;
  GetClientRect(list, &client);
  const int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  const int top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
  // Counts from the first visible item: with height 16 and top 3, item 5 gives (5 - 3) * 16 + 8 =
  // 40. The height of item 0 stands for all. An item scrolled out of view gives a point outside
  // the client area.
  return POINT{client.right / 2, (item - top) * height + height / 2};
}

void PostWheel(HWND hwnd, int delta, WPARAM keys) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  HWND target = hwnd;
  // Wheel messages normally go to the window with the focus, so that of the target's thread is
  // preferred; hwnd is the fallback.
  if (GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info) && info.hwndFocus) target = info.hwndFocus;
  RECT r;
  GetWindowRect(hwnd, &r);
  // The wheel message carries screen coordinates, unlike the other mouse messages. The casts keep
  // the sign of delta in the high word: -120 becomes 0xFF88.
  PostMessageW(target, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta))),
               MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

void TypeText(HWND hwnd, const std::wstring& text) {
  // Posts characters without key-down messages, so code that watches for keys does not see them.
  for (wchar_t c : text) PostMessageW(hwnd, WM_CHAR, c, 1);
}

void PostCommand(HWND hwnd, int id) {
  // A zero high word and a zero lParam make this look like a menu choice.
  PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

std::vector<HWND> FindDialogs(const WindowSpec& processes) {
  WindowSpec want = processes;
  // The system's class for dialogs; it replaces any class the caller gave.
  want.windowClass = L"#32770";
  return FindWindows(want);
}

std::wstring DialogText(HWND dialog) {
  std::wstring text;
  for (HWND hwnd : Descendants(dialog)) {
    if (!SameText(ClassOf(hwnd), L"Static")) continue;
    std::wstring line = TextOf(hwnd);
    // Skips statics without text, which would otherwise add blank lines.
    if (line.empty()) continue;
    if (!text.empty()) text += L"\n";
    text += line;
  }
  return text;
}

bool DismissDialog(HWND dialog, const std::wstring& button) {
  std::vector<HWND> buttons;
  for (HWND hwnd : Descendants(dialog)) {
    if (SameText(ClassOf(hwnd), L"Button") && IsWindowVisible(hwnd)) buttons.push_back(hwnd);
  }
  HWND target = nullptr;
  for (HWND hwnd : buttons) {
    const int id = GetDlgCtrlID(hwnd);
    // Without a name the OK button is looked for by id; with one, the label must match exactly
    // once its ampersands are removed.
    if (button.empty() ? id == IDOK : WithoutAmpersands(TextOf(hwnd)) == button) {
      target = hwnd;
      break;
    }
  }
  if (target) {
    // Tells the dialog directly what a clicked button would report, so the button needs neither
    // focus nor mouse.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(target), BN_CLICKED),
                 reinterpret_cast<LPARAM>(target));
    return true;
  }
  // A named button that was not found is a failure and nothing is posted. Without a name, the
  // dialog is sent Cancel instead.
  if (!button.empty()) return false;
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  return true;
}

std::string ToUtf8(const std::wstring& text) {
  // A length of 0 makes the conversion call fail, so empty text is answered here.
  if (text.empty()) return {};
  // The first call measures and the second converts. Passing the length keeps embedded nulls and
  // leaves the terminator out of the count.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring FromUtf8(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

// Puts text on one line without losing anything: a line feed becomes a backslash and n, and a real
// backslash is doubled so that the two cannot be confused.
std::wstring Escape(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'\r': out += L"\\r"; break;
      case L'\n': out += L"\\n"; break;
      case L'\t': out += L"\\t"; break;
      case L'\\': out += L"\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace guidriver
