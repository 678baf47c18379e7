// The control layer every KAV assist window stands on. Each control is a real Win32 child
// window. The rule the windows rely on: a value set by code runs the control's handler at
// once, exactly as the user's change does (and setting the value it already holds runs
// nothing); a label's handler runs only when its caption really changes.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kav::forms {

using Handler = std::function<void()>;
using IndexHandler = std::function<void(int index)>;

// A mouse event over a control: the buttons (1 left, 2 right, 4 middle) and the place in
// twips from the control's upper left corner.
struct MouseEvent {
  int button = 0;
  int x = 0, y = 0;
};
using MouseHandler = std::function<void(const MouseEvent&)>;
// A mouse message over a control as an event: the button pressed (or, for a move, the held ones).
MouseEvent MouseEventOf(UINT message, WPARAM wParam, LPARAM lParam);

// A place in twips within the parent's client area (the form's designed coordinates).
struct Place {
  int left = 0, top = 0, width = 0, height = 0;
};

class Container;

class Control {
 public:
  Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  HWND Handle() const { return hwnd_; }
  int Id() const { return id_; }
  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Visible() const;
  void SetVisible(bool visible);
  void Move(const Place& place);
  void SetFont(HFONT font);
  // The background of a list, a combo box or a frame (the system's until one is set).
  void SetBackColor(COLORREF color);
  COLORREF BackColor() const { return backColor_; }

  // Routed here by the container that receives the control's notifications.
  virtual void OnCommand(WORD) {}
  virtual bool OnNotify(NMHDR*, LRESULT*) { return false; }
  virtual HBRUSH OnColor(HDC dc);
  virtual bool OnDrawItem(const DRAWITEMSTRUCT*) { return false; }

  // The control of a child window, or null.
  static Control* Of(HWND hwnd);

 protected:
  bool Create(HWND parent, const wchar_t* windowClass, const std::wstring& text, DWORD style,
              DWORD exStyle, const Place& place, int id);
  static void Fire(const Handler& handler) {
    if (handler) handler();
  }

  HWND hwnd_ = nullptr;
  int id_ = 0;
  HBRUSH backBrush_ = nullptr;
  COLORREF backColor_ = GetSysColor(COLOR_WINDOW);
};

// Routes a container's WM_COMMAND, WM_NOTIFY and WM_CTLCOLOR* to the child's control; true
// when handled (then *result holds the answer).
bool RouteToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The form font: the Japanese UI face at 9 pt (Shift-JIS charset, so a face with Japanese
// glyphs is taken where that one is missing).
HFONT FormFont();
HFONT FormFontOfSize(int centiPoints);

// A frame: a child window that holds controls, drawn with an etched border and its caption
// (no border when the caption is empty and `bordered` is false). Tab pages are frames too.
class Container : public Control {
 public:
  Handler onClick;  // a click on the frame itself, not on a control in it
  bool Create(HWND parent, const std::wstring& caption, const Place& place, int id,
              bool bordered = true);
  void SetCaption(const std::wstring& caption);
  std::wstring Caption() const { return caption_; }

 private:
  friend LRESULT CALLBACK ContainerProc(HWND, UINT, WPARAM, LPARAM);
  std::wstring caption_;
  bool bordered_ = true;
};

class Label : public Control {
 public:
  Handler onChange;  // only when the caption really changes
  // Mouse moves and presses over the label (set before Create, or call WatchMouse after it).
  MouseHandler onMouseMove, onMouseDown;

  bool Create(HWND parent, const std::wstring& caption, const Place& place, int id,
              DWORD extraStyle = 0);
  const std::wstring& Caption() const { return caption_; }
  void SetCaption(const std::wstring& caption);
  void SetColors(COLORREF text, COLORREF back);
  HBRUSH OnColor(HDC dc) override;
  void WatchMouse();
  ~Label() override;

 private:
  friend LRESULT CALLBACK LabelMouseProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  std::wstring caption_;
  bool colored_ = false;
  COLORREF text_ = 0, back_ = 0;
  HBRUSH brush_ = nullptr;
};

class TextBox : public Control {
 public:
  Handler onChange;
  Handler onGotFocus, onLostFocus;
  // A character typed into the box (13 for Enter); set before Create, or call WatchKeys after
  // it. While it is set, the box takes Enter itself, so a dialog's keyboard handling leaves it.
  std::function<void(wchar_t key)> onKeyPress;

  struct Style {
    bool multiLine = false, vScroll = false, rightAlign = false, password = false;
  };
  bool Create(HWND parent, const Place& place, int id, Style style);
  bool Create(HWND parent, const Place& place, int id) { return Create(parent, place, id, Style()); }
  std::wstring Text() const;
  void SetText(const std::wstring& text);  // runs onChange when the text differs
  void OnCommand(WORD code) override;
  void WatchKeys();
  ~TextBox() override;

 private:
  bool quiet_ = false;
};

class Button : public Control {
 public:
  Handler onClick;
  bool Create(HWND parent, const std::wstring& caption, const Place& place, int id,
              bool isDefault = false);
  void SetCaption(const std::wstring& caption);
  void Click() { Fire(onClick); }  // as the form runtime's value = True
  void OnCommand(WORD code) override;
};

// A push button drawn in colours of its own (the look of the program's mode buttons).
class ColorButton : public Control {
 public:
  Handler onClick;
  // The user's left press and release over the button (set before Create).
  MouseHandler onMouseDown, onMouseUp;
  bool Create(HWND parent, const std::wstring& caption, const Place& place, int id);
  void SetCaption(const std::wstring& caption);
  void SetColors(COLORREF text, COLORREF back);
  COLORREF TextColor() const { return text_; }
  void OnCommand(WORD code) override;
  bool OnDrawItem(const DRAWITEMSTRUCT* item) override;
  ~ColorButton() override;

 private:
  friend LRESULT CALLBACK ColorButtonMouseProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  COLORREF text_ = GetSysColor(COLOR_BTNTEXT);
};

class CheckBox : public Control {
 public:
  Handler onClick;  // on every change of the value, by code or by the user
  Handler onMouseUp;  // after the user's press only
  bool Create(HWND parent, const std::wstring& caption, const Place& place, int id);
  int Value() const { return value_; }
  void SetValue(int value);  // 0 clear, 1 set
  void OnCommand(WORD code) override;

 private:
  int value_ = 0;
};

// Option buttons that exclude each other; onClick(i) when button i becomes selected.
class OptionGroup {
 public:
  OptionGroup();
  ~OptionGroup();
  IndexHandler onClick;
  bool Add(HWND parent, const std::wstring& caption, const Place& place, int id);
  int Count() const { return static_cast<int>(buttons_.size()); }
  int Selected() const { return selected_; }  // -1 when none
  bool Value(int index) const { return index == selected_; }
  void Select(int index);  // runs onClick(index) unless it is selected already
  Control& Button(int index);

 private:
  class Option;
  std::vector<std::unique_ptr<Option>> buttons_;
  int selected_ = -1;
};

// Buttons that look like toggles: onClick(i) runs on every change of a value (code or user)
// and keeps the look; onMouseUp(i) runs only for the user's press and carries out the action.
class ToggleArray {
 public:
  ToggleArray();
  ~ToggleArray();
  IndexHandler onClick;
  IndexHandler onMouseUp;
  bool Add(HWND parent, const std::wstring& caption, const Place& place, int id);
  int Count() const { return static_cast<int>(buttons_.size()); }
  bool Value(int index) const;
  void SetValue(int index, bool value);
  // Draws the button in these colours from now on (its pressed look then is the colour).
  void SetColors(int index, COLORREF text, COLORREF back);
  Control& Button(int index);

 private:
  class Toggle;
  std::vector<std::unique_ptr<Toggle>> buttons_;
};

// A list box; its current row (ListIndex) and, for a multi-select list, its selected rows are
// kept apart. onClick runs when the current row changes or a row's selection changes.
class ListBox : public Control {
 public:
  Handler onClick;
  Handler onDblClick;
  // Rows added, removed or rewritten (not the selection); for watchers of the content.
  Handler onItemsChanged;
  // A mouse button pressed over the list (set before Create, or call WatchMouse after it).
  MouseHandler onMouseDown;

  bool Create(HWND parent, const Place& place, int id, bool multiSelect = false,
              bool sorted = false);
  int ListCount() const;
  std::wstring List(int index) const;
  void SetList(int index, const std::wstring& text);  // rewrites a row; runs nothing
  void AddItem(const std::wstring& text, int index = -1);
  void RemoveItem(int index);
  void Clear();
  int ListIndex() const { return listIndex_; }
  void SetListIndex(int index);  // -1 for none
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);
  void OnCommand(WORD code) override;
  void WatchMouse();
  ~ListBox() override;

 private:
  bool multi_ = false, sorted_ = false;
  int listIndex_ = -1;
};

// A drop-down list (or, with `editable`, a drop-down combo); onClick when the index changes.
class ComboBox : public Control {
 public:
  Handler onClick;

  bool Create(HWND parent, const Place& place, int id, bool editable = false);
  int ListCount() const;
  std::wstring List(int index) const;
  std::wstring Text() const;
  void AddItem(const std::wstring& text, int index = -1);
  void RemoveItem(int index);
  void Clear();
  int ListIndex() const;
  void SetListIndex(int index);  // -1 for none
  void OnCommand(WORD code) override;
};

// A picture box that shows an icon and answers a click.
class PictureBox : public Control {
 public:
  Handler onClick;
  bool Create(HWND parent, const Place& place, int id);
  void SetIcon(HICON icon);  // the box takes the icon; null clears the picture
  bool HasIcon() const { return icon_ != nullptr; }
  void OnCommand(WORD code) override;
  ~PictureBox() override;

 private:
  HICON icon_ = nullptr;
};

// A tab strip whose pages are containers shown one at a time.
class TabStrip : public Control {
 public:
  IndexHandler onClick;
  bool Create(HWND parent, const Place& place, int id, const std::vector<std::wstring>& captions,
              int firstPageId);
  int Tab() const { return tab_; }
  void SetTab(int index);  // shows that page; runs onClick when it changes
  Container& Page(int index) { return *pages_[index]; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  bool OnNotify(NMHDR* header, LRESULT* result) override;

 private:
  void ShowPage(int index);
  std::vector<std::unique_ptr<Container>> pages_;
  int tab_ = -1;
};

}  // namespace kav::forms
