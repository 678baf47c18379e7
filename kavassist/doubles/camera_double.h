// The camera object double: answers the camera program's dispatch ids as KAV assist's direct
// camera window uses them (link flag, cooler, set point, a temperature that moves toward the
// set point at a rate per minute of the clock, binning, an exposure that becomes ready after
// its duration on the clock, the OBJECT keyword, and a save that writes a small valid FITS
// file carrying it). Switches make the link fail, the image never become ready or the
// temperature read 999. Every call is logged with the clock's time.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

namespace kav::doubles {

struct CameraSwitches {
  bool linkFails = false;
  bool neverReady = false;
  bool temperature999 = false;
  double startTemperature = 15.0;  // also the ambient the camera warms back to
  double degreesPerMinute = 1.0;
  std::wstring logPath;  // empty: the log is kept in memory only
};
// From the environment: KAVCAM_LINK_FAIL, KAVCAM_NEVER_READY, KAVCAM_TEMP999 ("1" sets them),
// KAVCAM_START_TEMP, KAVCAM_RATE, KAVCAM_LOG (default "camera_record.txt" beside the program).
CameraSwitches CameraSwitchesFromEnvironment();

// A new camera object (one reference) with these switches; `log` (may be null) gets every
// call line too, "hh:mm:ss<TAB>call".
IDispatch* MakeCameraDouble(const CameraSwitches& switches, std::vector<std::wstring>* log);

}  // namespace kav::doubles
