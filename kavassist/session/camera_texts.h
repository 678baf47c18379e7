// The direct camera control's texts and numbers: what an exposure takes from a condition line,
// the name of the saved image, the cooling ramp, and the target name as the image keyword.
#pragma once

#include <cstdint>
#include <string>

namespace kav::session {

struct ExposureOrder {
  int16_t filter = 0;     // FL
  int16_t binning = 0;    // BN: the binning list's index
  int16_t frameKind = 0;  // DF, where 0 means -1
  int32_t seconds = 0;    // EX hh:mm:ss
};
ExposureOrder ExposureOrderOf(const std::wstring& conditionLine);

// folder + "\IMG_yyyy_mm_dd hh_nn_ss.fit" for the local time `date` (an OLE date).
std::wstring CameraImagePath(const std::wstring& folder, double date);
// "ExpStart yyyymmddhhnnss@".
std::wstring ExposureStartNotice(double date);

// One step of the cooling ramp: the set point `degreesPerStep` below the temperature just read,
// where degreesPerStep = 10 / (speed x 12) (the speed in minutes per 10 °C, one step every 5 s).
// A speed of 0 or less gives the target at once; a set point below the target gives the target
// and ends the ramp (*rampOver).
float RampSetPoint(float current, float target, float speed, bool* rampOver);

// The text without the characters that take two bytes in the system's ANSI code page.
std::wstring ZenkakuDel(const std::wstring& text);

// The warm-up minutes of the settings dialog as seconds, kept within 0 .. 2^31 - 1.
int32_t WarmUpSecondsOf(const std::wstring& minutes);

}  // namespace kav::session
