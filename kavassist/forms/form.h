// A top-level window of KAV assist. Its window class is the form's name (frmKAVaps,
// frmUtility, ...), which the geometry file and outside programs use to find it.
#pragma once

#include <windows.h>

#include <string>

namespace kav::forms {

class Form {
 public:
  Form() = default;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form();

  HWND Handle() const { return hwnd_; }
  bool Loaded() const { return hwnd_ != nullptr; }
  const std::wstring& Name() const { return name_; }

  void Show();  // not modal
  void Hide();
  // The outer size and the position, in twips.
  int WidthTwips() const;
  int HeightTwips() const;
  int LeftTwips() const;
  int TopTwips() const;
  void SetSizeTwips(int width, int height);
  void SetTopmost(bool topmost);
  // Destroys the window (the object stays; Loaded() turns false).
  void Unload();

 protected:
  // The client area's background brush may be null (the system face colour).
  bool CreateForm(const std::wstring& name, const std::wstring& caption, DWORD style,
                  DWORD exStyle, int widthTwips, int heightTwips, HMENU menu, HWND owner,
                  HBRUSH background = nullptr);
  // A menu command or accelerator (WM_COMMAND without a control).
  virtual void OnMenu(int) {}
  // The close box or the system menu's close: true lets the window be destroyed.
  virtual bool OnQueryUnload() { return true; }
  // The window is being destroyed (children still exist).
  virtual void OnUnload() {}
  // Any other message; return true when handled.
  virtual bool OnMessage(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

 private:
  friend LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
  HWND hwnd_ = nullptr;
  std::wstring name_;
};

}  // namespace kav::forms
