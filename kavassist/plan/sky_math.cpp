#include "kavassist/plan/sky_math.h"

#include <algorithm>
#include <cmath>

namespace kav::plan {
namespace {

constexpr double kRadians = 3.14159265358979323846 / 180.0;

}  // namespace

double GakakuCal(double side, double focal) {
  if (focal == 0) return -1;
  const double angle = 2 * std::atan(side / (2 * focal)) / kRadians;
  return std::isfinite(angle) ? angle : -1;
}

double RikakuCal(double ra1, double dec1, double ra2, double dec2) {
  const double a1 = ra1 * kRadians, d1 = dec1 * kRadians, a2 = ra2 * kRadians, d2 = dec2 * kRadians;
  const double x1 = std::cos(d1) * std::cos(a1), y1 = std::cos(d1) * std::sin(a1), z1 = std::sin(d1);
  const double x2 = std::cos(d2) * std::cos(a2), y2 = std::cos(d2) * std::sin(a2), z2 = std::sin(d2);
  const double t = std::clamp(x1 * x2 + y1 * y2 + z1 * z2, -1.0, 1.0);
  // The angle from both the scalar and the vector product: exact near 0 and 180 degrees, where
  // the arc cosine alone turns rounding noise into a visible angle.
  const double cx = y1 * z2 - z1 * y2, cy = z1 * x2 - x1 * z2, cz = x1 * y2 - y1 * x2;
  const double angle = std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), t) / kRadians;
  return std::isfinite(angle) ? angle : -1;
}

double Kiriage(double value) {
  const double whole = std::trunc(value);
  if (whole == value) return value;
  return value > 0 ? whole + 1 : whole - 1;
}

}  // namespace kav::plan
