// The main window's notify icon in the task tray: added with retries (the shell may not
// be ready yet right after logon), removed on leaving the tray or closing.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace trova {

constexpr UINT kTrayIconId = 1;

// The calls the icon makes, replaceable by tests.
struct TNotifyIconCalls {
  bool (*Notify)(DWORD message, NOTIFYICONDATAW& data);
  void (*Pause)(DWORD milliseconds);  // between retries; messages are served after it
};
const TNotifyIconCalls& SystemNotifyIconCalls();

class TTrayIcon {
 public:
  TTrayIcon() = default;
  ~TTrayIcon();
  TTrayIcon(const TTrayIcon&) = delete;
  TTrayIcon& operator=(const TTrayIcon&) = delete;

  // Adds the icon for the window (tip cut to what the record holds): when the add
  // fails, up to 9 further rounds of pause, modify, pause, add; success ends the
  // retries, and after the last round the icon is given up silently.
  bool Show(HWND owner, UINT callbackMessage, HICON icon, const std::wstring& tip);
  // Removes the icon (nothing when none was added).
  void Remove();
  bool Shown() const { return shown_; }

  TNotifyIconCalls Calls = SystemNotifyIconCalls();

 private:
  bool Try(DWORD message);

  NOTIFYICONDATAW data_{};
  bool shown_ = false;
};

}  // namespace trova
