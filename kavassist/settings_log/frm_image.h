// The built-in picture window frmImage ("画像ビューワ"): one JPEG, GIF or bitmap file stretched
// to the window's width, its proportions kept. Reach it through ImageWindow().
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <string>

#include "kavassist/forms/form.h"
#include "olesite/com_ptr.h"

namespace kav::settings {

// The picture's height and width in twips (0 before any picture).
struct PictureSize {
  int height = 0;
  int width = 0;
};

// A picture file read by the platform's picture loader; empty when it is not a picture the
// loader reads (a FITS file, a missing file).
olesite::ComPtr<IPicture> LoadPictureFile(const std::wstring& path);

class frmImage : public forms::Form {
 public:
  ~frmImage() override;
  bool Load();
  // Shows the picture with "画像ビューワ (" name ")" as the caption, sized from the stored window
  // size; false, and nothing changes, when the file is not a readable picture.
  bool ShowPicture(const std::wstring& path, const std::wstring& name);

  HWND Image1 = nullptr;
  PictureSize ImagePictureSize;

 protected:
  bool OnQueryUnload() override;
  void OnUnload() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void Resize();
  void Paint(const DRAWITEMSTRUCT* item) const;

  olesite::ComPtr<IPicture> picture_;
  bool resizing_ = false;
};

// The picture window, loaded on first use and again after the user closed it.
frmImage& ImageWindow();

}  // namespace kav::settings
