// POFF: shuts down, restarts, logs off or suspends the computer, switches the monitor,
// starts the screen saver, or ends the script and restarts the program. What reaches the
// system goes through one small seam; with TROVA_TEST_POWER=log it only writes one line
// naming the action to standard error.
#pragma once

#include <cstdint>

namespace trova {

class TBuiltinFiller;
class TUScript;
struct THensuFmt;

// The system actions of POFF.
struct TPowerActions {
  void (*ExitSystem)(uint32_t exitFlags);        // the platform's exit flags (EWX_)
  void (*SetPowerState)(bool suspend, bool force);
  void (*MonitorPower)(int32_t level);          // 1 low power, 2 off, -1 on
  void (*ScreenSaver)();
};

// The seam in force: the real actions, or the logging ones under TROVA_TEST_POWER=log.
const TPowerActions& CurrentPowerActions();

// POFF's mode (the P_ flags; 0 means P_POWEROFF) with the given actions. Ends the script
// (FINALLY parts first under OPTION OPTFINALLY) before exiting Windows or restarting.
void PowerOff(TUScript& s, int32_t mode, bool restart, THensuFmt& scope, const TPowerActions& actions);

void RegisterPowerBuiltin(TBuiltinFiller& fill);

}  // namespace trova
