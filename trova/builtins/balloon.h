// The speech-bubble window TFfukidsi of FUKIDASI/BALLOON: one for the GUI thread and one
// per script-thread slot. Balloons are made, changed and freed on the GUI thread only.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "trova/common/win_handle.h"

namespace trova {

class TUScript;

// The ten arguments of FUKIDASI.
struct TBalloonArgs {
  std::wstring text;
  int32_t x = 0, y = 0, tail = 0, fontSize = 0;
  std::wstring fontName;
  int32_t fontColor = 0, backColor = 0, transparency = 0, smoothing = 0;
};

// The outline of a balloon of size W x H (label + 20 each way) with a tail: its points
// (the first repeated at the end to close it) and where the label goes.
struct TBalloonShape {
  std::array<POINT, 8> points{};
  int count = 0;  // with the closing point: 8 with a tail, 5 for the rectangle
  POINT label{};
  bool hasTail = false;
};
TBalloonShape BalloonShape(int32_t tail, int width, int height);

// The colour made transparent in the colour-key modes: back colour - 1 (- 2 when that is
// the font colour), or above the back colour when below 0.
int32_t BalloonColourKey(int32_t backColor, int32_t fontColor);
// The opacity of alpha mode v: v limited to 0..255, 255 - v below 248, else 8.
BYTE BalloonOpacity(int32_t transparency);

class TFfukidsi {
 public:
  TFfukidsi(TUScript& s, bool fixBalloon);
  ~TFfukidsi();
  TFfukidsi(const TFfukidsi&) = delete;
  TFfukidsi& operator=(const TFfukidsi&) = delete;

  void ShowBalloon(const TBalloonArgs& a);
  // Hidden, its region released.
  void HideBalloon();
  HWND Handle() const { return hwnd_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Paint();
  void ApplyTransparency();
  void SetShape();

  HWND hwnd_ = nullptr;
  std::wstring defaultFontName_;
  int defaultFontSize_ = 10;
  // The cached style.
  int32_t tail_ = -1, fontSize_ = -1, fontColor_ = -1, backColor_ = -1, transparency_ = -999, smoothing_ = 0;
  std::wstring fontName_;
  bool noOutline_ = false;
  bool hasRegion_ = false;
  std::wstring text_;
  SIZE label_{};
  COLORREF colour_ = RGB(255, 255, 0);
  UniqueGdi<HFONT> font_;
  TBalloonShape shape_;
};

// FUKIDASI for the calling thread's balloon (slot -1: the GUI thread's). Runs on the GUI
// thread; `owner` (the script thread's id) tells a slot's threads apart.
void BalloonBuiltin(TUScript& s, int32_t slot, uintptr_t owner, const TBalloonArgs& args);
// The balloon of a slot whose thread ended is hidden (called on that thread, or on the
// GUI thread).
void HideThreadBalloon(TUScript& s, int32_t slot);
// The end of a run: every balloon hidden and freed.
void HideBalloons(TUScript& s);
// The window of the GUI thread's balloon, or nullptr.
HWND GuiBalloonWindow();

}  // namespace trova
