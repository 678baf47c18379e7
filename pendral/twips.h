// Window sizes are designed in twips (1440 per inch); the screen's DPI turns them into pixels.
#pragma once

#include <windows.h>

namespace pendral {

struct Twips {
  int dpiX = 96;
  int dpiY = 96;

  static Twips OfScreen() {
    Twips t;
    if (HDC screen = GetDC(nullptr)) {
      t.dpiX = GetDeviceCaps(screen, LOGPIXELSX);
      t.dpiY = GetDeviceCaps(screen, LOGPIXELSY);
      ReleaseDC(nullptr, screen);
    }
    return t;
  }
  int X(int twips) const { return MulDiv(twips, dpiX, 1440); }
  int Y(int twips) const { return MulDiv(twips, dpiY, 1440); }
  // Font height for a point size given in hundredths of a point (11.25 pt = 1125).
  int FontHeight(int centiPoints) const { return -MulDiv(centiPoints, dpiY, 7200); }
};

}  // namespace pendral
