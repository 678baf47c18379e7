/*
 * Reads window titles, class names and dropped file names into strings, and works out where a
 * window should sit on the desktop. The text functions copy through fixed stack buffers, which cut
 * longer text. The monitor functions list the monitors afresh on each call, so an index means the
 * same screen only while the display setup stays unchanged.
 */
#include "trova/common/winhelpers.h"

#include <shellapi.h>

#include <vector>

namespace trova {

namespace {

constexpr int kTextMax = 300;
constexpr UINT kPathMax = 1200;

// data carries the address of the vector in Monitors; returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  reinterpret_cast<std::vector<HMONITOR>*>(data)->push_back(monitor);
  return TRUE;
}

std::vector<HMONITOR> Monitors() {
  std::vector<HMONITOR> list;
  EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&list));
  return list;
}

}  // namespace

std::wstring GetWindowTextStr(HWND window) {
  wchar_t buf[kTextMax + 1] = {};
  const int n = GetWindowTextW(window, buf, kTextMax + 1);
  return std::wstring(buf, n > 0 ? size_t(n) : 0);
}

std::wstring GetClassNameStr(HWND window) {
  wchar_t buf[kTextMax + 1] = {};
  const int n = GetClassNameW(window, buf, kTextMax + 1);
  return std::wstring(buf, n > 0 ? size_t(n) : 0);
}

// The drop handle is only read here, so the caller still has to free it.
std::wstring GetDroppedFiles(HDROP drop, bool all) {
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  std::wstring out;
  for (UINT i = 0; i < count && (all || i == 0); ++i) {
    wchar_t buf[kPathMax + 1] = {};
    const UINT n = DragQueryFileW(drop, i, buf, kPathMax + 1);
    if (i) out += L'\t';
    out.append(buf, n);
  }
  return out;
}

void MoveFormInsideDesktop(HWND form, int x, int y) {
  RECT r{};
  GetWindowRect(form, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  const int dl = GetSystemMetrics(SM_XVIRTUALSCREEN), dt = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int dr = dl + GetSystemMetrics(SM_CXVIRTUALSCREEN), db = dt + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  int left = x, top = y;
  // The far edges are handled first so that the origin wins for an oversized window: width 2500 on
  // a desktop from 0 to 1920 gives left = -580, then 0.
  if (left + width > dr) left = dr - width;
  if (top + height > db) top = db - height;
  if (left < dl) left = dl;
  if (top < dt) top = dt;
  SetWindowPos(form, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int MonitorNumberOfWindow(HWND window) {
  const HMONITOR m = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
  const auto list = Monitors();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == m) return int(i);
  return 0;
}

POINT CenterOnMonitor(HWND form, int monitorIndex) {
  const auto list = Monitors();
  if (monitorIndex < 0 || size_t(monitorIndex) >= list.size()) monitorIndex = 0;
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  // Without monitor data the primary screen's size is used, with its origin at 0, 0.
  if (list.empty() || !GetMonitorInfoW(list[size_t(monitorIndex)], &mi))
    mi.rcMonitor = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT r{};
  GetWindowRect(form, &r);
  const int mw = mi.rcMonitor.right - mi.rcMonitor.left, mh = mi.rcMonitor.bottom - mi.rcMonitor.top;
  // A window 200 wide on a monitor from 1920 to 3840 gets x = 860 + 1920 = 2780.
  return POINT{(mw - (r.right - r.left)) / 2 + mi.rcMonitor.left,
               (mh - (r.bottom - r.top)) / 2 + mi.rcMonitor.top};
}

}  // namespace trova
