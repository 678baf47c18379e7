// Starting a command line with a window state, as the program starts its step macros and
// outside programs.
#pragma once

#include "kavassist/session/session_ports.h"

namespace kav::session {

class ProcessLauncher : public Launcher {
 public:
  bool Start(const std::wstring& commandLine, int show) override;
};

}  // namespace kav::session
