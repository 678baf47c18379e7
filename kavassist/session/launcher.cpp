/*
 * Passes the command line and window state to forms::StartCommandLine and returns its result.
 */
#include "kavassist/session/launcher.h"

#include "kavassist/forms/process_start.h"

namespace kav::session {

bool ProcessLauncher::Start(const std::wstring& commandLine, int show) {
  return forms::StartCommandLine(commandLine, show);
}

}  // namespace kav::session
