/*
 * Turns a name into a number, asking the script's constant table first and the live mouse and
 * screen values after it, so a constant hides a system name.
 */
#include "trova/interp/eval/predefined_names.h"

#include <windows.h>

#include "trova/common/namemaps.h"
#include "trova/common/value_convert.h"
#include "trova/interp/core/script.h"

namespace trova {

double PredefinedNumber(const TUScript& s, const std::wstring& name) {
  Value v;
  if (s.BuiltinConstTable && s.BuiltinConstTable->TryGetValue(name, v)) {
    double d = 0;
    // A constant without a numeric form counts as a miss; the system names are not tried.
    return TryToDouble(v, d) ? d : kNotPredefined;
  }
  if (!name.starts_with(L"G_")) return kNotPredefined;
  if (name.starts_with(L"G_MOUSE_")) {
    POINT p{};
    if (name == L"G_MOUSE_X" || name == L"G_MOUSE_Y") {
      GetCursorPos(&p);
      return name == L"G_MOUSE_X" ? p.x : p.y;
    }
    return kNotPredefined;
  }
  if (name == L"G_SCREEN_W") return GetSystemMetrics(SM_CXVIRTUALSCREEN);
  if (name == L"G_SCREEN_H") return GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // Colour depth is planes times bits per pixel, such as 1 * 32 = 32.
  if (name == L"G_SCREEN_C") {
    HDC dc = GetDC(nullptr);
    const int depth = GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL);
    ReleaseDC(nullptr, dc);
    return depth;
  }
  return kNotPredefined;
}

}  // namespace trova
