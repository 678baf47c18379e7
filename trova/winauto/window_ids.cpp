/*
 * Gives windows small ids for scripts and searches the top-level windows. A search takes one
 * snapshot of the handles, then picks from it by process or by title and class, keeping nothing
 * between calls. The id table lives in the script object under its WinIdLock; the code here only
 * appends to it, so existing positions do not shift.
 */
#include "trova/winauto/window_ids.h"

#include <algorithm>
#include <vector>

#include "trova/common/critical_section.h"
#include "trova/common/strconv.h"
#include "trova/common/tokens.h"
#include "trova/interp/core/script.h"

namespace trova {

namespace {

BOOL CALLBACK CollectTopWindowProc(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

std::vector<HWND> TopWindows() {
  std::vector<HWND> windows;
  windows.reserve(256);
  EnumWindows(&CollectTopWindowProc, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

bool HasArea(HWND window) {
  RECT r{};
  return GetWindowRect(window, &r) && r.right - r.left > 0 && r.bottom - r.top > 0;
}

HWND FindProcessWindow(const std::vector<HWND>& windows, DWORD processId) {
  auto ofProcess = [processId](HWND w) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    return owner == processId;
  };
  // Each preference gets its own pass over the whole list, so a visible window late in the list
  // beats a hidden one before it.
  for (HWND w : windows)
    if (ofProcess(w) && IsWindowVisible(w) && HasArea(w)) return w;
  for (HWND w : windows)
    if (ofProcess(w) && HasArea(w)) return w;
  for (HWND w : windows)
    if (ofProcess(w)) return w;
  return nullptr;
}

std::wstring HalfWidth(const std::wstring& text) { return LCMapText(text, LCMAP_HALFWIDTH); }

// One listed window as the title passes see it.
struct TListedWindow {
  HWND Window;
  bool Visible;
  bool ClassMatches;
  std::wstring Title;  // upper-cased
};

bool TitleEqual(const std::wstring& title, const std::wstring& pattern, const std::wstring& halfPattern) {
  // Both sides are compared in half-width form as well, so a title in full-width letters matches a
  // pattern typed in plain ones.
  return title == pattern || HalfWidth(title) == halfPattern;
}

bool TitleContains(const std::wstring& title, const std::wstring& pattern, const std::wstring& halfPattern) {
  // find would report an empty pattern at position 0 of every title.
  if (pattern.empty()) return false;
  return title.find(pattern) != std::wstring::npos || HalfWidth(title).find(halfPattern) != std::wstring::npos;
}

std::wstring WindowText(HWND window) {
  wchar_t buffer[512] = {};
  GetWindowTextW(window, buffer, 512);
  return buffer;
}

std::wstring WindowClass(HWND window) {
  wchar_t buffer[256] = {};
  GetClassNameW(window, buffer, 256);
  return buffer;
}

HWND FindByTitle(const std::vector<HWND>& windows, const std::wstring& titlePattern,
                 const std::wstring& classPrefix) {
  const std::wstring pattern = UnicodeUpperCase(titlePattern);
  const std::wstring halfPattern = HalfWidth(pattern);
  const std::wstring classUpper = UnicodeUpperCase(classPrefix);
  std::vector<TListedWindow> listed;
  listed.reserve(windows.size());
  // Titles and class matches are read once here, so all the passes below judge the same values.
  for (HWND w : windows) {
    // rfind from position 0 can match only at the start: NOTE accepts NOTEPAD but not MYNOTE.
    const bool classMatches = classUpper.empty() || UnicodeUpperCase(WindowClass(w)).rfind(classUpper, 0) == 0;
    listed.push_back({w, IsWindowVisible(w) != FALSE, classMatches, UnicodeUpperCase(WindowText(w))});
  }
  const HWND foreground = GetForegroundWindow();
  enum class Scope { Foreground, Visible, All };
  auto pass = [&](Scope scope, bool equal) -> HWND {
    for (const TListedWindow& w : listed) {
      if (!w.ClassMatches) continue;
      if (scope == Scope::Foreground && (w.Window != foreground || !w.Visible)) continue;
      if (scope == Scope::Visible && !w.Visible) continue;
      if (equal ? TitleEqual(w.Title, pattern, halfPattern) : TitleContains(w.Title, pattern, halfPattern))
        return w.Window;
    }
    return nullptr;
  };
  // Hidden windows come last, so a visible window that merely contains the pattern beats a hidden
  // one whose title equals it.
  const std::pair<Scope, bool> passes[] = {{Scope::Foreground, true}, {Scope::Visible, true},
                                           {Scope::Foreground, false}, {Scope::Visible, false},
                                           {Scope::All, true},        {Scope::All, false}};
  for (const auto& [scope, equal] : passes)
    if (HWND found = pass(scope, equal)) return found;
  // From here on the class alone may decide, which needs a class to go by.
  if (classUpper.empty()) return nullptr;
  if (pattern == L"_DF_NONE_TITLE_") {
    for (const TListedWindow& w : listed)
      if (w.ClassMatches && w.Title.empty()) return w.Window;
  }
  // The equality passes have already preferred an untitled window of this class, so now one with
  // any title will do.
  if (pattern.empty()) {
    for (const TListedWindow& w : listed)
      if (w.ClassMatches) return w.Window;
  }
  return nullptr;
}

}  // namespace

int32_t HandleToId(TUScript& s, HWND window) {
  if (window == nullptr) return -1;
  // The lock spans search and append; otherwise two threads could both miss the same handle and
  // add it twice.
  CsGuard lock(s.WinIdLock);
  const auto found = std::find(s.WinIdTable.begin(), s.WinIdTable.end(), window);
  if (found != s.WinIdTable.end()) return static_cast<int32_t>(found - s.WinIdTable.begin()) + 1;
  s.WinIdTable.push_back(window);
  // The size after the append is the new position + 1: the first handle stored gets id 1.
  return static_cast<int32_t>(s.WinIdTable.size());
}

HWND FindTopWindow(const std::wstring& title, const std::wstring& classPrefix, DWORD processId) {
  const std::vector<HWND> windows = TopWindows();
  if (processId != 0) return FindProcessWindow(windows, processId);
  return FindByTitle(windows, title, classPrefix);
}

}  // namespace trova
