// Forms are designed in twips (1440 per inch); the screen's DPI turns them into pixels.
#pragma once

#include <windows.h>

namespace kav::forms {

struct Twips {
  int dpiX = 96;
  int dpiY = 96;

  static const Twips& Screen() {
    static const Twips screen = [] {
      Twips t;
      if (HDC dc = GetDC(nullptr)) {
        t.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
        t.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
      }
      return t;
    }();
    return screen;
  }
  int X(int twips) const { return MulDiv(twips, dpiX, 1440); }
  int Y(int twips) const { return MulDiv(twips, dpiY, 1440); }
  int TwipsX(int pixels) const { return MulDiv(pixels, 1440, dpiX); }
  int TwipsY(int pixels) const { return MulDiv(pixels, 1440, dpiY); }
  // Font height for a size in hundredths of a point (9 pt = 900).
  int FontHeight(int centiPoints) const { return -MulDiv(centiPoints, dpiY, 7200); }
};

}  // namespace kav::forms
