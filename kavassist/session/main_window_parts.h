// The main window's controls and values that the session reads and writes. The main window owns
// them; the session gets their addresses once the window is created.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "kavassist/forms/controls.h"

namespace kav::session {

struct MainWindowParts {
  HWND window = nullptr;
  // Shared sequencer state (the plan panel resets the step word and the countdowns).
  std::wstring* StepWord = nullptr;
  int32_t* PreProc1Countdown = nullptr;
  int32_t* PreProc2Countdown = nullptr;
  int32_t* StartCountdown = nullptr;
  // The plan: selecting a JobList row shows that target and its condition lines.
  forms::ListBox* JobList = nullptr;
  forms::ListBox* RaDecList = nullptr;
  forms::ListBox* AutoCCDlist = nullptr;
  forms::ListBox* FilterList = nullptr;
  forms::ComboBox* cmbBinning = nullptr;
  forms::ComboBox* cmbDarkframe = nullptr;
  forms::ComboBox* cmbFlatfield = nullptr;
  forms::Label* lblTargetName = nullptr;
  forms::Label* lblCounter = nullptr;
  forms::Label* lblTime = nullptr;  // lblTime(0..10)
  forms::CheckBox* chkPreProc1 = nullptr;
  forms::CheckBox* chkPreProc2 = nullptr;
  forms::CheckBox* chkExp = nullptr;
  forms::OptionGroup* optTimerSelect = nullptr;
  // Messages and progress.
  forms::Label* lblMessage = nullptr;
  forms::Label* lblMessage2 = nullptr;
  forms::Label* lblmessage3 = nullptr;
  HWND ProgressBar1 = nullptr;
  forms::ListBox* StatusList = nullptr;
  forms::Label* lblRaDec = nullptr;
  // The completion channel.
  forms::TextBox* txtCompleted = nullptr;
  forms::Button* btnCompleted = nullptr;
  // Frames the session's own controls go into: Frame1(0..18) and Frame11 (the message bar).
  forms::Container* Frame1 = nullptr;
  forms::Container* Frame11 = nullptr;
};

}  // namespace kav::session
