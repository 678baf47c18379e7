// frmJobEnd ("連続撮影終了"): the modal question before the night is shut down. Left alone
// for 30 seconds it answers "はい" itself.
#pragma once

#include <windows.h>

#include "kavassist/forms/controls.h"
#include "kavassist/forms/form.h"
#include "kavassist/forms/timer.h"
#include "kavassist/session/session_ports.h"

namespace kav::session {

class frmJobEnd : public forms::Form {
 public:
  // Shows the question modally, centred over the owner; true after "はい" or 30 seconds.
  bool Ask(HWND owner);

  bool JobEndConfirmed = false;
  forms::Label Label1, Label2, Label3;
  forms::Button OKButton, CancelButton;
  HWND ProgressBar1 = nullptr;
  forms::Timer JobEndTimer;

 private:
  bool Load(HWND owner);
  void Tick();
  int16_t ticks_ = 0;
};

class JobEndDialog : public JobEndPort {
 public:
  bool Ask(HWND owner) override;
};

}  // namespace kav::session
