/*
 * Converts between the camera window's numbers and its texts, without keeping any state. Tagged
 * condition lines become exposure values, OLE dates become file names and notices, and
 * temperatures become the next set point. Results headed for narrower integers are limited while
 * still wide, so large input ends at the type's limit instead of wrapping.
 */
#include "kavassist/session/camera_texts.h"

#include <windows.h>

#include <climits>
#include <cmath>
#include <cwchar>

#include "kavassist/forms/clock.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::session {
namespace {

using settings::LeadingNumber;

// The number that follows a tag, 0 when the tag is missing.
double TagValue(const std::wstring& line, const wchar_t* tag) {
  const size_t at = line.find(tag);
  return at == std::wstring::npos ? 0 : LeadingNumber(line.substr(at + wcslen(tag)));
}

int16_t Short(double value) {
  const long n = settings::RoundEven(value);
  return static_cast<int16_t>(n < SHRT_MIN ? SHRT_MIN : n > SHRT_MAX ? SHRT_MAX : n);
}

std::wstring Stamp(double date, const wchar_t* pattern) {
  int y, mo, d, h, mi, s;
  forms::FromOleDate(date, &y, &mo, &d, &h, &mi, &s);
  wchar_t text[40];
  swprintf(text, 40, pattern, y, mo, d, h, mi, s);
  return text;
}

}  // namespace

ExposureOrder ExposureOrderOf(const std::wstring& line) {
  ExposureOrder order;
  order.filter = Short(TagValue(line, L"FL="));
  order.binning = Short(TagValue(line, L"BN="));
  const int16_t dark = Short(TagValue(line, L"DF="));
  order.frameKind = dark == 0 ? -1 : dark;
  const size_t ex = line.find(L"EX=");
  if (ex != std::wstring::npos) {
    auto part = [&](size_t offset) {
      // Reads two characters at a fixed distance from the tag: "EX=01:00:05" gives 1, 0 and 5,
      // hence 3605 seconds. A part beyond the end of the line counts as 0.
      return ex + offset < line.size() ? settings::RoundEven(LeadingNumber(line.substr(ex + offset, 2))) : 0;
    };
    const double seconds = part(3) * 3600.0 + part(6) * 60.0 + part(9);
    order.seconds = static_cast<int32_t>(seconds < 0 ? 0 : seconds > INT_MAX ? INT_MAX : seconds);
  }
  return order;
}

std::wstring CameraImagePath(const std::wstring& folder, double date) {
  return folder + L"\\IMG_" + Stamp(date, L"%04d_%02d_%02d %02d_%02d_%02d") + L".fit";
}

std::wstring ExposureStartNotice(double date) {
  return L"ExpStart " + Stamp(date, L"%04d%02d%02d%02d%02d%02d") + L"@";
}

float RampSetPoint(float current, float target, float speed, bool* rampOver) {
  *rampOver = false;
  if (speed <= 0) return target;
  // With speed 3 a step is 10 / 36, about 0.28 degrees, so 15 becomes 14.72.
  const float next = current - 10.0f / (speed * 12.0f);
  // Landing exactly on the target does not end the ramp; only a step past it does.
  if (next < target) {
    *rampOver = true;
    return target;
  }
  return next;
}

std::wstring ZenkakuDel(const std::wstring& text) {
  std::wstring kept;
  for (size_t i = 0; i < text.size(); ++i) {
    // A surrogate pair is converted as one character, since half a pair has no conversion of its
    // own.
    const bool pair = IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1]);
    const int length = pair ? 2 : 1;
    char bytes[8];
    const int n = WideCharToMultiByte(CP_ACP, 0, &text[i], length, bytes, sizeof(bytes), nullptr, nullptr);
    if (n == 1) kept += text[i];
    i += length - 1;
  }
  return kept;
}

int32_t WarmUpSecondsOf(const std::wstring& minutes) {
  // Rounds halves up after the conversion, so "0.5" minutes gives 30 seconds.
  const double seconds = std::floor(LeadingNumber(minutes) * 60.0 + 0.5);
  return static_cast<int32_t>(seconds < 0 ? 0 : seconds > INT_MAX ? INT_MAX : seconds);
}

}  // namespace kav::session
