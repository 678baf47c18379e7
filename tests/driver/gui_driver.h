// Drives the windows of another process as a user would: find windows, read their
// texts and common controls, click, type and close message boxes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace guidriver {

// Which top-level windows: every given field must match (text fields: exact, ignoring case).
struct WindowSpec {
  std::wstring windowClass;
  std::wstring title;
  std::wstring exe;  // base name of the owning program, e.g. Pendral.exe
  DWORD pid = 0;
  HWND hwnd = nullptr;
  bool visibleOnly = true;
};

// Which descendant of a window; without any field the window itself is meant.
struct ChildSpec {
  int id = -1;
  std::wstring windowClass;
  std::wstring text;
  int nth = 0;  // among the matches, in enumeration order
  bool Empty() const { return id < 0 && windowClass.empty() && text.empty(); }
};

struct ChildInfo {
  HWND hwnd;
  HWND parent;
  std::wstring windowClass;
  int id;
  bool visible;
  RECT rect;  // screen coordinates
  std::wstring text;
};

struct ToolButton {
  int command;
  bool separator;
  std::wstring text;
  RECT rect;  // toolbar client coordinates
};

// A report-view list view: its column headers and widths (pixels), and its rows.
struct ListViewRow {
  bool selected;
  POINT centre;  // of the row's first cell, list client coordinates
  std::vector<std::wstring> texts;
};
struct ListViewContent {
  std::vector<std::wstring> headers;
  std::vector<int> widths;
  std::vector<ListViewRow> rows;
};
ListViewContent ReadListView(HWND list);
// A left click on the header of column `column` (the list's owner is told of it as a user's click).
bool ClickListViewColumn(HWND list, int column);
// Selects row `row` alone, as the arrow keys do (no click reaches the list's owner).
bool SelectListViewRow(HWND list, int row);

std::vector<HWND> FindWindows(const WindowSpec& want);
// Waits up to timeoutMs for a first match; null when there is none.
HWND WaitForWindow(const WindowSpec& want, DWORD timeoutMs);
// Waits until nothing matches; false when something still does.
bool WaitUntilGone(const WindowSpec& want, DWORD timeoutMs);

std::vector<ChildInfo> ListChildren(HWND top);
HWND FindChild(HWND top, const ChildSpec& want);

std::wstring ClassOf(HWND hwnd);
std::wstring TextOf(HWND hwnd);
std::wstring ProcessExeName(DWORD pid);
bool SetText(HWND hwnd, const std::wstring& text);
// Items of a list box or combo box.
std::vector<std::wstring> ItemsOf(HWND hwnd);

std::vector<std::wstring> TabCaptions(HWND tab, int* selected);
bool ClickTab(HWND tab, int index);
std::vector<std::wstring> StatusTexts(HWND status);
std::vector<ToolButton> ToolbarButtons(HWND toolbar);
bool ClickToolButton(HWND toolbar, int index);

// A button gets BM_CLICK; any other window a left click at its centre.
void Click(HWND hwnd);
void ClickAt(HWND hwnd, POINT client);
void TypeText(HWND hwnd, const std::wstring& text);
// Posts a mouse move, and a press and release of `button` (0 none, 1 left, 2 right), at a
// place in the window's client area; keys are MK_CONTROL / MK_SHIFT held meanwhile.
void PostMouse(HWND hwnd, POINT client, int button, WPARAM keys);
// The centre of a list box item, in the list's client area.
POINT ListItemCentre(HWND list, int item);
// Posts one wheel message to the focus window of the window's thread (the window itself when
// that thread has no focus).
void PostWheel(HWND hwnd, int delta, WPARAM keys);
void PostCommand(HWND hwnd, int id);

// Dialog boxes (message boxes and the like) owned by the matching processes.
std::vector<HWND> FindDialogs(const WindowSpec& processes);
// The static texts of a dialog box, one per line.
std::wstring DialogText(HWND dialog);
// Presses the button whose caption matches (without "&"); empty = OK, else Cancel, else close.
bool DismissDialog(HWND dialog, const std::wstring& button);

// Keys by name: letters, digits, F1..F24, ALT, CTRL, SHIFT, WIN, DOWN, UP, LEFT, RIGHT,
// ENTER, ESCAPE, TAB, SPACE, HOME, END; 0 for an unknown name.
UINT VirtualKeyOf(const std::wstring& name);
// Presses a chord such as "CTRL+ALT+W" through the system's input queue (SendInput):
// every key down in order, then up in reverse order. Chords separated by blanks follow
// each other in one batch; with holdMs the last chord's keys are released that much later.
bool SendChord(const std::wstring& chords, DWORD holdMs = 0);
// The clipboard's Unicode text; false when it holds none.
bool ClipboardText(std::wstring& text);
// Posts key presses ("down,down,enter") to a window, e.g. an open popup menu.
bool PostKeys(HWND target, const std::wstring& keys);
// A shown popup menu window (class #32768) of the matching processes.
HWND WaitForPopupMenu(const WindowSpec& processes, DWORD timeoutMs);
// True when no program holds the chord as a global hotkey.
bool ChordIsFree(const std::wstring& chord);
// Writes a shortcut file (.lnk) to the target with the arguments.
bool MakeShortcut(const std::wstring& link, const std::wstring& target, const std::wstring& arguments);

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);
std::wstring Escape(const std::wstring& text);  // CR, LF, TAB and backslash as \r \n \t \\.

}  // namespace guidriver
