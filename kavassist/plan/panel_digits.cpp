/*
 * Pure functions in which the label index selects the place borders, the limits and the text
 * width.
 */
#include "kavassist/plan/panel_digits.h"

#include <algorithm>

#include "kavassist/plan/coord_text.h"

namespace kav::plan {

int DigitStep(int index, int x) {
  if (index <= 3) return x >= 330 ? 1 : 10;
  if (index == 4) return x >= 640 ? 1 : x >= 320 ? 10 : 100;
  return x >= 210 ? 1 : 10;
}

int ClampDigit(int index, long value) {
  // The long is limited before the cast to int; negatives become 0 here, which the count's lower
  // limit then raises to 1.
  const int v = static_cast<int>(std::clamp<long>(value, 0, 32767));
  switch (index) {
    case 0: case 1: case 2: case 6: case 8: case 10:
      return std::min(v, 59);
    case 3:
      return std::clamp(v, 1, 99);
    case 4:
      return std::min(v, 999);
    case 5: case 7: case 9:
      return std::min(v, 23);
    default:
      return v;
  }
}

std::wstring DigitText(int index, int value) { return Padded(value, index == 4 ? 3 : 2); }

}  // namespace kav::plan
