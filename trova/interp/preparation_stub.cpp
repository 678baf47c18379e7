/*
 * Resets the print window and the run flags for a new run; the delivered lines are ignored and no
 * program is prepared.
 */
#include "trova/interp/preparation_stub.h"
#include "trova/interp/print_window.h"
#include "trova/interp/script.h"
#include "trova/interp/shell_services.h"
namespace trova {
void FReLoad(TUScript& s, const std::vector<std::wstring>&) {
  ResetPrintWindowForRun(s, ShellOf(s).TakeKeepPrintWindow());
  s.PrintWindowEnabled = 1;
  s.LogDirty = 0;
  s.AbortFlag = 0;
  s.StopCount = 0;
  s.ExitExitFlag = 0;
}
}  // namespace trova
