// The main window `hyouji`: tool bar, the five-page tab control, the status bar with
// date and time, and the embedded runtime controls.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "olesite/control_site.h"
#include "pendral/pages.h"
#include "pendral/twips.h"

namespace pendral {

class Hyouji {
 public:
  ~Hyouji();
  Hyouji(const Hyouji&) = delete;
  Hyouji& operator=(const Hyouji&) = delete;

  // Creates the window, still hidden, with all its controls. When a control cannot be
  // created the window is destroyed, null is returned and *failure holds the message.
  static std::unique_ptr<Hyouji> Load(HINSTANCE instance, std::wstring* failure);

  // Fills each row's label from the system folders below driveRoot.
  void CheckRuntimeFiles(const std::wstring& driveRoot);
  void Show(int showCommand);
  HWND Handle() const { return hwnd_; }

 private:
  explicit Hyouji(HINSTANCE instance);
  bool CreateFrame();
  void CreateToolbar();
  void CreateTabs();
  void CreateStatusBar();
  void StackChildren();
  bool CreateEmbeddedControls(std::wstring* failure);
  void ShowPage(int index);
  void UpdateClock();
  void LayoutStatusParts();
  void EndProgram();
  LRESULT OnNotify(NMHDR* header);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HINSTANCE instance_;
  Twips twips_;
  HWND hwnd_ = nullptr;
  HWND toolbar_ = nullptr;
  HWND tab_ = nullptr;
  HWND status_ = nullptr;
  HIMAGELIST images_ = nullptr;
  HFONT font_ = nullptr;
  HFONT blueFont_ = nullptr;
  Page pages_[5];
  std::vector<RECT> controlSites_;
  olesite::ControlFrame* controlFrame_ = nullptr;
  std::vector<olesite::EmbeddedControl> controls_;
  std::wstring date_;
  std::wstring time_;
  bool shown_ = false;
};

}  // namespace pendral
