// The session's own controls on the main window: the sequence buttons btnExp(0..15), the
// pause button, the image-polling lamp, the controller's command buttons and status lamps.
#pragma once

#include "kavassist/forms/controls.h"
#include "kavassist/session/main_window_parts.h"

namespace kav::session {

inline constexpr int kSequenceButtons = 16;
inline constexpr int kCommand1Buttons = 14;
inline constexpr int kCommand2Buttons = 5;
inline constexpr int kStatusLamps = 9;

struct SessionControls {
  forms::ToggleArray btnExp;
  forms::Button btnPause;
  forms::Label ImagePollingLamp;
  forms::Button Command1[kCommand1Buttons];
  forms::Button Command2[kCommand2Buttons];
  forms::Label lblStatus[kStatusLamps];
  forms::Label lblKAVstatus;
  forms::Button btnPowerSUB[8];  // outlet n on (2n - 2) and off (2n - 1)
  forms::Button btnRelease[2];   // "ReleaseON", "ReleaseOFF"

  // Creates them in the main window's frames; false when one could not be created.
  bool Create(const MainWindowParts& window);
};

}  // namespace kav::session
