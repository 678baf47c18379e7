// The interpreter window "UScript": a small stay-on-top window filled by the memo Msrc
// that shows the lines a script PRINTs. Lines are buffered and painted at most every
// 50 ms (a visible edit append costs milliseconds), and before anything reads the memo,
// so a PRINT never pays for a repaint of its own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace trova {

class TUScript;

// Posted to the interpreter window (the print window) with 1 (play again) or 0: the
// program saves its state and starts again (POFF, the restart of the shell).
constexpr UINT WM_APP_RESTART = 0x80CC;

class TPrintWindow {
 public:
  // Handles a message of the interpreter window (WM_HOTKEY of the script's hotkeys,
  // the restart and wake-up requests); installed by the parts that own them.
  using MessageHandler = LRESULT (*)(TUScript& s, WPARAM wParam, LPARAM lParam);

  // Creates the window hidden, owned by `owner`. The font is Courier New unless the
  // user interface is Japanese.
  TPrintWindow(TUScript& s, HINSTANCE instance, HWND owner, bool japaneseUi);
  ~TPrintWindow();
  TPrintWindow(const TPrintWindow&) = delete;
  TPrintWindow& operator=(const TPrintWindow&) = delete;

  HWND Handle() const { return hwnd_; }
  HWND Msrc() const { return memo_; }

  // --- the memo's lines (buffered)
  void AppendLine(const std::wstring& text);
  void ReplaceLines(const std::deque<std::wstring>& lines);
  void ReplaceText(const std::wstring& text);  // CR LF separated, as read from a file
  void Clear();
  // Lines in the memo, the ones not yet painted included.
  int32_t LineCount() const { return memoLines_; }
  // The memo's lines as it shows them (pending lines are painted first).
  std::vector<std::wstring> Lines();
  // Paints what is pending now.
  void Flush();
  void ScrollToEnd();

  // --- the window
  bool IsVisible() const;
  // Shows without taking the focus from the program a script drives; runs FormShow
  // when the window was hidden.
  void Show();
  void Hide();
  // Caption, first docking at the main window, and at least 40 pixels kept on the desktop.
  void FormShow();
  // After a PRINT: a window dragged off the desktop comes back into reach.
  void KeepReachable();
  void MoveTo(int32_t left, int32_t top);
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  RECT Bounds() const;
  // Name empty: keep the name; size 0 or less: keep the size (in points).
  void SetFont(const std::wstring& name, int32_t size);
  const std::wstring& FontName() const { return fontName_; }
  int32_t FontSize() const { return fontSize_; }  // points; 0: the form's default height
  void SetCaption(const std::wstring& caption);

  void SetMessageHandler(UINT message, MessageHandler handler);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK MemoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void ArmPaintTimer();
  void ApplyFont();
  std::wstring MemoText();

  struct HandlerEntry {
    UINT message;
    MessageHandler handler;
  };

  TUScript& script_;
  HWND hwnd_ = nullptr;
  HWND memo_ = nullptr;
  WNDPROC memoDefaultProc_ = nullptr;
  HFONT font_ = nullptr;
  std::wstring fontName_;
  int32_t fontHeight_ = -13;  // pixels, negative: character height
  int32_t fontSize_ = 0;

  // Painting buffer: the memo shows its current text, then (after replaceText_ when
  // replacePending_) the text in pending_.
  std::wstring pending_;
  std::wstring replaceText_;
  bool replacePending_ = false;
  bool timerArmed_ = false;
  bool flushing_ = false;
  int32_t memoLines_ = 0;

  std::vector<HandlerEntry> handlers_;
};

// A PRINT line: into the print window and PrintShadow, and into the log. GUI thread only;
// script threads come here through their thread object.
void PrintLine(TUScript& s, const std::wstring& text);

// Before a run: the window is hidden, its memo cleared unless the shell keeps it (a
// resumed run), PrintShadow becomes the memo's lines, PRINT may show the window again,
// and the font follows SET/LogFont when that names one.
void ResetPrintWindowForRun(TUScript& s);

// OPTION POSITION: the stop window moves to left, top and the print window docks below
// it (above it when there is no room), kept on the desktop.
void PlacePrintWindowAtStopWindow(TUScript& s, int32_t left, int32_t top);

// Lines in a printed text as the memo counts them (each CR LF starts a new one).
int32_t MemoLineCountOf(const std::wstring& text);

}  // namespace trova
