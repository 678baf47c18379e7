// What the script dialogs (message, input and select box) share: the in-memory dialog
// template, the caption, the dialog font, the placement rule, the input lock release
// and pixel-sized controls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "trova/common/win_handle.h"

namespace trova {

class TUScript;

// Where a centred dialog goes: on the main window's monitor; when there is more than one
// monitor, a visible HTML form window and no DLGNOFORM option, on that form's monitor.
struct TCentringInput {
  SIZE box{};
  RECT mainMonitor{};
  int monitorCount = 1;
  bool formVisible = false;
  RECT formMonitor{};
  bool dlgNoForm = false;
};
POINT CentredDialogPosition(const TCentringInput& in);

// The main window to the front before a dialog shows (not while a menu is open).
void BringMainWindowToFront(TUScript& s);

// OPTION DLGTITLE, else the application title.
std::wstring DialogCaption(TUScript& s);

// The dialog font: Tahoma at `points`, or the main window's dialog font where it names
// one (the size only when above 0). `underline` for link labels.
UniqueGdi<HFONT> MakeDialogFont(TUScript& s, int points, bool underline = false);

// Runs a modal dialog of class "#32770" from an empty template; the dialog procedure
// makes its controls. Returns the EndDialog result (-1 when it could not be made).
INT_PTR RunModalDialog(HWND owner, DLGPROC proc, LPARAM param);

// The owner of a script dialog: the main window on the GUI thread, none elsewhere
// (a window of another thread would tie the two threads' input together).
HWND DialogOwner(TUScript& s);

// Places the dialog at (x, y) pulled inside the desktop, or centred by the rule above.
void PlaceDialog(TUScript& s, HWND dialog, bool atPosition, int x, int y);

// Sizes the window so that its client area is width x height.
void SetClientSize(HWND window, int width, int height);

// A child control in pixels, with the font.
HWND MakeControl(HWND parent, const wchar_t* cls, std::wstring_view text, DWORD style, int x, int y,
                 int width, int height, int id, HFONT font, DWORD exStyle = 0);

// Width and height of a text drawn with the font (lines at CR/LF, TABs expanded, "&"
// shown as it is).
SIZE TextSize(HFONT font, std::wstring_view text);

// While alive, a hard input lock bound to no window is out of force.
class TDialogInputLock {
 public:
  explicit TDialogInputLock(TUScript& s);
  ~TDialogInputLock();
  TDialogInputLock(const TDialogInputLock&) = delete;
  TDialogInputLock& operator=(const TDialogInputLock&) = delete;

 private:
  TUScript& s_;
  bool released_ = false;
};

// Test mode: the line "KIND [caption] text -> answer" on standard error.
void WriteDialogTestLine(std::wstring_view kind, TUScript& s, std::wstring_view text,
                         std::wstring_view answer);

}  // namespace trova
