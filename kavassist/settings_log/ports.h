// What the settings dialog needs of capabilities that live elsewhere. Each port does nothing
// until its capability is connected, as the program does when the device or program is absent.
#pragma once

#include <windows.h>

#include <string>

namespace kav::forms {
class ComboBox;
}

namespace kav::settings {

// The release relay driver: verbs "close", "Open", "on", "off" (case and blanks ignored).
class RelayDriverPort {
 public:
  virtual ~RelayDriverPort() = default;
  virtual void FncRelease(const std::wstring& verb) = 0;
};

// The notice mails: a kind requested through lblSendMail, and the test mail of "送信テスト".
class NoticeMailPort {
 public:
  virtual ~NoticeMailPort() = default;
  virtual void MailShipping(int kind) = 0;
  virtual void SendTestMail() = 0;
};

// Applies the current camera profile to the main window (after OK).
class CameraProfilePort {
 public:
  virtual ~CameraProfilePort() = default;
  virtual void SetCameraType() = 0;
};

// The main window's controls that loading and saving the settings update.
class MainWindowSettingsView {
 public:
  virtual ~MainWindowSettingsView() = default;
  virtual HWND Handle() = 0;                  // owner of the file dialogs
  virtual forms::ComboBox& CameraList() = 0;  // cmbCamera
  virtual void SetOutletCaption(int index, const std::wstring& caption) = 0;  // btnACpower(i)
  virtual void SetAladinMarks(bool start, bool end) = 0;  // mnu_AladinStart, mnu_AladinEnd
};

struct SettingsPorts {
  RelayDriverPort* relay = nullptr;
  CameraProfilePort* camera = nullptr;
  MainWindowSettingsView* mainWindow = nullptr;  // null: no main window (unit tests)
  NoticeMailPort* mail = nullptr;
};

// Connects the ports (any may stay null: then nothing is done).
void SetSettingsPorts(const SettingsPorts& ports);
const SettingsPorts& Ports();

}  // namespace kav::settings
