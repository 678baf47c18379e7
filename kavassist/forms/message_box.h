// The message-box port: every box of KAV assist goes through it, so a unit test can answer
// the boxes (the GUI tests answer the real ones with the GUI driver).
#pragma once

#include <windows.h>

#include <string>

namespace kav::forms {

struct MessageRequest {
  HWND owner = nullptr;
  std::wstring text;
  std::wstring title;
  UINT flags = MB_OK;  // buttons, icon, MB_SETFOREGROUND, MB_TOPMOST
};

class MessageBoxPort {
 public:
  virtual ~MessageBoxPort() = default;
  // Returns the pressed button (IDOK, IDYES, ...).
  virtual int Show(const MessageRequest& request) = 0;
};

// Shows a box through the port in force (the platform's message box unless a test set one).
int ShowMessage(HWND owner, const std::wstring& text, const std::wstring& title, UINT flags);
// Replaces the port; nullptr restores the platform's.
void SetMessageBoxPort(MessageBoxPort* port);

}  // namespace kav::forms
