/*
 * Gives the script dialogs a common way to be created, sized, placed and reported. A dialog starts
 * empty through RunModalDialog; its procedure can add controls with MakeControl, laid out with
 * TextSize and MakeDialogFont, and has to fix the size with SetClientSize before PlaceDialog,
 * because centring reads the window's current size. PlaceDialog gathers the facts from the system
 * and the script, and CentredDialogPosition decides from those alone. TDialogInputLock brackets a
 * dialog's life and touches the script's input lock only when that lock would block dialogs.
 */
#include "trova/builtins/dialog_frame.h"

#include <vector>

#include "trova/common/app_messages.h"
#include "trova/common/winhelpers.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"
#include "trova/interp/core/thread_state.h"

namespace trova {
namespace {

// A box 400 wide on a monitor from 1920 to 3840 starts at 1920 + (1920 - 400) / 2 = 2680. A box
// larger than the area starts before the area's edge.
POINT CentreIn(const RECT& area, SIZE box) {
  return POINT{area.left + (area.right - area.left - box.cx) / 2,
               area.top + (area.bottom - area.top - box.cy) / 2};
}

RECT MonitorRectOf(HWND window) {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &mi)) return mi.rcMonitor;
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace

POINT CentredDialogPosition(const TCentringInput& in) {
  if (!in.dlgNoForm && in.monitorCount > 1 && in.formVisible) return CentreIn(in.formMonitor, in.box);
  return CentreIn(in.mainMonitor, in.box);
}

void BringMainWindowToFront(TUScript& s) {
  if (HWND main = ShellOf(s).MainWindowHandle(); main != nullptr) ShellOf(s).ForceForegroundWindow(main, false);
}

std::wstring DialogCaption(TUScript& s) {
  return s.DialogTitle.empty() ? ShellOf(s).ApplicationTitle() : s.DialogTitle;
}

UniqueGdi<HFONT> MakeDialogFont(TUScript& s, int points, bool underline) {
  std::wstring name;
  int32_t size = 0;
  ShellOf(s).DialogFont(name, size);
  if (name.empty()) name = L"Tahoma";
  if (size > 0) points = size;
  HDC screen = GetDC(nullptr);
  // A negative height asks for the character height without internal leading: 9 points at 96 dpi
  // give -12.
  const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  return UniqueGdi<HFONT>(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, underline ? TRUE : FALSE, FALSE,
                                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                      DEFAULT_QUALITY, DEFAULT_PITCH, name.c_str()));
}

INT_PTR RunModalDialog(HWND owner, DLGPROC proc, LPARAM param) {
  // DLGTEMPLATE, then empty menu, class and title (DWORD-aligned buffer).
  std::vector<DWORD> buffer(16, 0);
  auto* t = reinterpret_cast<DLGTEMPLATE*>(buffer.data());
  // The template's size stays zero, so the dialog procedure has to set it.
  t->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t->dwExtendedStyle = WS_EX_TOPMOST | WS_EX_DLGMODALFRAME;
  t->cdit = 0;
  return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t, owner, proc, param);
}

HWND DialogOwner(TUScript& s) { return OnGuiThread(s) ? ShellOf(s).MainWindowHandle() : nullptr; }

void PlaceDialog(TUScript& s, HWND dialog, bool atPosition, int x, int y) {
  if (atPosition) {
    MoveFormInsideDesktop(dialog, x, y);
    return;
  }
  RECT r{};
  GetWindowRect(dialog, &r);
  TCentringInput in;
  in.box = SIZE{r.right - r.left, r.bottom - r.top};
  HWND main = ShellOf(s).MainWindowHandle();
  in.mainMonitor = MonitorRectOf(main);
  in.monitorCount = GetSystemMetrics(SM_CMONITORS);
  in.dlgNoForm = s.OptionFlags.DlgNoForm != 0;
  // The form is looked up only where it can change the result. The service may be unset, and a
  // hidden or destroyed form leaves the main window's monitor in force.
  if (!in.dlgNoForm && in.monitorCount > 1 && s.Services.FirstFormWindow != nullptr) {
    HWND form = s.Services.FirstFormWindow(s);
    if (form != nullptr && IsWindow(form) && IsWindowVisible(form)) {
      in.formVisible = true;
      in.formMonitor = MonitorRectOf(form);
    }
  }
  const POINT p = CentredDialogPosition(in);
  if (in.formVisible) {
    MoveFormInsideDesktop(dialog, p.x, p.y);
    return;
  }
  SetWindowPos(dialog, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetClientSize(HWND window, int width, int height) {
  RECT r{0, 0, width, height};
  AdjustWindowRectEx(&r, DWORD(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongPtrW(window, GWL_EXSTYLE)));
  SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND MakeControl(HWND parent, const wchar_t* cls, std::wstring_view text, DWORD style, int x, int y,
                 int width, int height, int id, HFONT font, DWORD exStyle) {
  // A string_view need not end in NUL, which CreateWindowExW relies on.
  const std::wstring caption(text);
  // For a child window the menu parameter carries the control id.
  HWND control = CreateWindowExW(exStyle, cls, caption.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, width,
                                 height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
  // The control does not take over the font; the caller must keep it alive as long as the control
  // uses it.
  if (control != nullptr && font != nullptr) SendMessageW(control, WM_SETFONT, WPARAM(font), FALSE);
  return control;
}

SIZE TextSize(HFONT font, std::wstring_view text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, 0, 0};
  // An empty text has width 0 but keeps the height of one line, so a blank row does not collapse.
  if (text.empty()) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    r.bottom = tm.tmHeight;
  } else {
    DrawTextW(dc, text.data(), int(text.size()), &r, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

TDialogInputLock::TDialogInputLock(TUScript& s) : s_(s) {
  if (s.Services.SetInputLock == nullptr || s.Services.InputLockBlocksDialogs == nullptr) return;
  if (!s.Services.InputLockBlocksDialogs(s)) return;
  s.Services.SetInputLock(s, false);
  // Remembered so that the destructor restores the lock only if it was lifted here; the script
  // must outlive this object.
  released_ = true;
}

TDialogInputLock::~TDialogInputLock() {
  if (released_) s_.Services.SetInputLock(s_, true);
}

void WriteDialogTestLine(std::wstring_view kind, TUScript& s, std::wstring_view text,
                         std::wstring_view answer) {
  std::wstring line(kind);
  line += L" [";
  line += DialogCaption(s);
  line += L"] ";
  line.append(text);
  line += L" -> ";
  line.append(answer);
  WriteTestBoxLine(line);
}

}  // namespace trova
