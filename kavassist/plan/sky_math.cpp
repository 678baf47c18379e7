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
  const double t = std::cos(d1) * std::cos(a1) * std::cos(d2) * std::cos(a2) +
                   std::cos(d1) * std::sin(a1) * std::cos(d2) * std::sin(a2) + std::sin(d1) * std::sin(d2);
  if (!std::isfinite(t)) return -1;
  return std::acos(std::clamp(t, -1.0, 1.0)) / kRadians;
}

double Kiriage(double value) {
  const double whole = std::trunc(value);
  if (whole == value) return value;
  return value > 0 ? whole + 1 : whole - 1;
}

}  // namespace kav::plan
