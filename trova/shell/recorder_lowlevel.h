// The low-level converter of the recorder: one event line of the recorder library in,
// KBD, BTN, MMV, ACW and MOUSEORG lines out. Window queries go through TRecorderWindows
// so that tables of event lines can drive it without real windows.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace trova {

// Left and top of a rectangle that is not known yet.
constexpr LONG kUnknownEdge = -99999999;

struct TRecorderState {
  HWND LastWindow = nullptr;
  RECT LastWindowRect{kUnknownEdge, kUnknownEdge, 0, 0};
  uint64_t LastEventTick = 0;
  bool DownSinceWindowLine = false;
  bool RecordingArmed = false;
  bool RelativeMouse = false;
  HWND MouseOrgWindow = nullptr;
  RECT MouseOrgRect{kUnknownEdge, kUnknownEdge, 0, 0};
  std::vector<std::wstring> SeenWindows;
  std::array<bool, 256> KeyDown{};
  // Key codes past 255 (VK_RRETURN) that went down and not yet up.
  std::set<long long> HighKeysDown;
  std::array<bool, 10> ButtonDown{};
  int32_t RecordLevel = 0;

  // The state at the start of a recording.
  void Reset(uint64_t now, bool relativeMouse);
};

// What the converter asks of the desktop.
class TRecorderWindows {
 public:
  virtual ~TRecorderWindows() = default;
  virtual HWND Foreground() = 0;
  // False when the window does not exist (any more).
  virtual bool WindowRect(HWND window, RECT& rect) = 0;
  virtual std::wstring RecordableTitle(HWND window) = 0;
  virtual std::wstring ClassName(HWND window) = 0;
  virtual POINT CursorPos() = 0;
  virtual RECT StopWindowRect() = 0;
  virtual RECT MainWindowRect() = 0;
  virtual uint64_t Now() = 0;
};

// The program's own windows, which are never recorded.
struct TOwnWindows {
  HWND App = nullptr;
  HWND Main = nullptr;
  HWND Stop = nullptr;
  std::wstring RecordingCaption;
};

// The real desktop.
class TDesktopWindows : public TRecorderWindows {
 public:
  explicit TDesktopWindows(TOwnWindows own) : own_(std::move(own)) {}
  HWND Foreground() override;
  bool WindowRect(HWND window, RECT& rect) override;
  std::wstring RecordableTitle(HWND window) override;
  std::wstring ClassName(HWND window) override;
  POINT CursorPos() override;
  RECT StopWindowRect() override;
  RECT MainWindowRect() override;
  uint64_t Now() override;

 private:
  TOwnWindows own_;
};

// The marker of a window that must not be recorded.
extern const wchar_t kNotRecordableTitle[];

// "VK_A", "VK_RETURN", ... or the decimal code.
std::wstring VirtualKeyName(long long code);
// The class text of recorded GETID calls: empty for a class with ":", cut after the
// second "." (outside double quotes) otherwise.
std::wstring GetIdClassName(const std::wstring& className);
// The trimmed title of a window, or the marker for one that must not be recorded.
std::wstring RecordableTitle(HWND window, const TOwnWindows& own);
// The title with double quotes and tabs escaped for a GETID argument.
std::wstring EscapedWindowTitle(const std::wstring& title);

// The start of an ACW line (the caller appends ",0)"); mouseOrgLine receives the
// MOUSEORG line of a full change, else empty.
std::wstring BuildWindowLines(const std::wstring& title, const std::wstring& classText, HWND window,
                              const RECT& rect, TRecorderState& state, std::wstring& mouseOrgLine);

// Converts one event line and appends what it writes. A line with missing or non-numeric
// fields writes nothing and changes nothing.
void RecordLowLevelEvent(const std::wstring& line, TRecorderState& state, TRecorderWindows& windows,
                         std::vector<std::wstring>& out);

}  // namespace trova
