// Stand-in for the run lifecycle until the statement executor exists: a run reports
// that it cannot execute and fails; the end of a run still writes the log.
#include "trova/interp/log_file.h"
#include "trova/interp/run.h"
#include "trova/interp/script.h"
#include "trova/interp/shell_services.h"

namespace trova {

void UScrCall(TUScript& s, const std::wstring&, const std::vector<std::wstring>&) {
  ShellOf(s).ShowErrorToFront(L"UScrCall:the statement executor is not built yet");
  s.AbortFlag = 1;
}

void SaveRestoreGlobals(TUScript&, bool) {}

void EndRun(TUScript& s) {
  s.StopCount = s.StopCount + 1;
  FlushLog(s);
}

}  // namespace trova
