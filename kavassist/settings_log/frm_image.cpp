/*
 * Decodes a picture file through OLE and draws it stretched into an owner-drawn static control on
 * a form. The file is read and its size checked before the window or the current picture is
 * touched, so a bad file changes nothing. The picture's size in twips then drives the layout: on
 * WM_SIZE the height is recomputed from the window's width and the window is fitted to it. Closing
 * stores position and size and drops the picture, while the single frmImage object stays for the
 * next load.
 */
#include "kavassist/settings_log/frm_image.h"

#include <cmath>
#include <memory>

#include "kavassist/forms/twips.h"
#include "kavassist/settings_log/geometry.h"

namespace kav::settings {
namespace {

constexpr int kImageId = 100;
constexpr int kMargin = 10;  // twips around the picture
// An inch is 2540 HIMETRIC units or 1440 twips.
constexpr double kTwipsPerHimetric = 1440.0 / 2540.0;

std::unique_ptr<frmImage> g_image;

// The whole file in movable global memory, as a stream on memory wants it; null when it cannot
// be read (pictures above 256 MB are not read).
HGLOBAL ReadIntoGlobal(const std::wstring& path, DWORD* size) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER length = {};
  HGLOBAL memory = nullptr;
  // An empty file is refused as well, and the upper bound keeps the cast to DWORD lossless.
  if (GetFileSizeEx(file, &length) && length.QuadPart > 0 && length.QuadPart <= (256LL << 20)) {
    *size = static_cast<DWORD>(length.QuadPart);
    memory = GlobalAlloc(GMEM_MOVEABLE, *size);
  }
  void* target = memory ? GlobalLock(memory) : nullptr;
  DWORD read = 0;
  // A short read counts as a failure, because the caller passes the full size on as the length of
  // the picture data.
  const bool ok = target && ReadFile(file, target, *size, &read, nullptr) && read == *size;
  if (target) GlobalUnlock(memory);
  CloseHandle(file);
  // On success the block passes to the caller, which must free it or hand it to a stream.
  if (!ok && memory) GlobalFree(memory);
  return ok ? memory : nullptr;
}

}  // namespace

olesite::ComPtr<IPicture> LoadPictureFile(const std::wstring& path) {
  olesite::ComPtr<IPicture> picture;
  DWORD size = 0;
  HGLOBAL memory = ReadIntoGlobal(path, &size);
  if (!memory) return picture;
  olesite::ComPtr<IStream> stream;
  // The stream owns the memory from here on.
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, stream.Put()))) {
    // No stream was made to take the block over, so it is freed here.
    GlobalFree(memory);
    return picture;
  }
  if (FAILED(OleLoadPicture(stream.Get(), static_cast<LONG>(size), FALSE, IID_IPicture, picture.PutVoid()))) {
    picture.Reset();
  }
  return picture;
}

frmImage::~frmImage() = default;

bool frmImage::Load() {
  // Made once and shared by later loads, so reopening the window creates no further brush.
  static HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  if (!CreateForm(L"frmImage", L"画像ビューワ", WS_OVERLAPPEDWINDOW, WS_EX_TOPMOST, 10800, 8400, nullptr,
                  nullptr, black)) {
    return false;
  }
  // Only the position is restored here. The size waits for ShowPicture, because Resize does
  // nothing until a picture's proportions are known.
  LoadFormPosition(*this);
  const forms::Twips& t = forms::Twips::Screen();
  Image1 = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, t.X(120), t.Y(210),
                           t.X(10440), t.Y(7725), Handle(),
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kImageId)), GetModuleHandleW(nullptr),
                           nullptr);
  return Image1 != nullptr;
}

bool frmImage::ShowPicture(const std::wstring& path, const std::wstring& name) {
  olesite::ComPtr<IPicture> picture = LoadPictureFile(path);
  if (!picture) return false;
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture->get_Width(&width);
  picture->get_Height(&height);
  // Both values start at 0, so a picture that reports no size is refused too.
  if (width <= 0 || height <= 0) return false;
  if (!Loaded() && !Load()) return false;
  picture_ = std::move(picture);
  SetWindowTextW(Handle(), (L"画像ビューワ (" + name + L")").c_str());
  // Height comes first in PictureSize. A picture 5080 wide and 2540 high in HIMETRIC becomes
  // {1440, 2880} twips. This must be set before Resize, which takes the proportions from it.
  ImagePictureSize = {static_cast<int>(std::lround(height * kTwipsPerHimetric)),
                      static_cast<int>(std::lround(width * kTwipsPerHimetric))};
  LoadFormSize(*this);
  // Called directly because the window may already have the stored size, in which case no WM_SIZE
  // would fit it to the new picture.
  Resize();
  InvalidateRect(Image1, nullptr, TRUE);
  Show();
  return true;
}

// The width decides the height: the picture keeps its proportions. Before any picture the
// window keeps the size it has.
void frmImage::Resize() {
  if (resizing_ || ImagePictureSize.width <= 0 || ImagePictureSize.height <= 0 || !Image1) return;
  // Setting the window's size below can send WM_SIZE back into this method; the flag stops that
  // nested call.
  resizing_ = true;
  const int w = WidthTwips() - 2 * kMargin;
  // With a window width of 2900, w is 2880; a 2880 by 1440 picture gives h = 1440, and the window
  // is set to 2900 by 1460. The product is taken in double because it can exceed the int range.
  const int h = static_cast<int>(std::lround(static_cast<double>(w) * ImagePictureSize.height / ImagePictureSize.width));
  if (w > 0) {
    const forms::Twips& t = forms::Twips::Screen();
    SetWindowPos(Image1, nullptr, t.X(kMargin), t.Y(kMargin), t.X(w), t.Y(h), SWP_NOZORDER | SWP_NOACTIVATE);
    SetSizeTwips(w + 2 * kMargin, h + 2 * kMargin);
  }
  resizing_ = false;
}

void frmImage::Paint(const DRAWITEMSTRUCT* item) const {
  FillRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (!picture_) return;
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture_->get_Width(&width);
  picture_->get_Height(&height);
  const RECT& r = item->rcItem;
  // Picture coordinates run bottom-up: start at the height and go back by it.
  picture_->Render(item->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, height, width, -height,
                   &item->rcItem);
}

bool frmImage::OnQueryUnload() {
  SaveFormPosition(*this);
  SaveFormSize(*this);
  return true;
}

// The object outlives its window, so the stale handle and size are cleared; with either one empty,
// Resize returns at once.
void frmImage::OnUnload() {
  picture_.Reset();
  ImagePictureSize = {};
  Image1 = nullptr;
}

bool frmImage::OnMessage(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  if (message == WM_SIZE) {
    Resize();
    return false;
  }
  if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item->hwndItem != Image1) return false;
    Paint(item);
    *result = TRUE;
    return true;
  }
  return false;
}

// Makes only the object. ShowPicture creates the window whenever it is not loaded, including after
// a close.
frmImage& ImageWindow() {
  if (!g_image) g_image = std::make_unique<frmImage>();
  return *g_image;
}

}  // namespace kav::settings
