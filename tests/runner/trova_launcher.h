// Runs Trova.exe on one script in command-line mode and collects what the run left: the
// exit code, the log file and the message boxes (recorded, never shown). A copy of the
// program under a name of its own keeps its settings file and log apart from other runs.
#pragma once

#include <string>

#include "tests/runner/expectations.h"

namespace trova::scripttest {

class TTrovaLauncher {
 public:
  TTrovaLauncher() = default;
  ~TTrovaLauncher();
  TTrovaLauncher(const TTrovaLauncher&) = delete;
  TTrovaLauncher& operator=(const TTrovaLauncher&) = delete;

  // Copies the program into a private folder and writes its settings (the log goes
  // into that folder). False with a reason when that fails. tag tells apart several
  // launchers of one process that run at the same time.
  bool Prepare(const std::wstring& trovaExe, std::wstring& error, const std::wstring& tag = L"");

  // Plays the script; a run that outlives the timeout or shows a message box is ended.
  // With pressStopAfterMs >= 0 the STOP button is pressed that long after the script's
  // print window appeared (its first PRINT).
  TRunResult Run(const std::wstring& script, const std::wstring& params, int timeoutSeconds,
                 int pressStopAfterMs = -1);

  // Everything the last run wrote to standard error.
  const std::wstring& LastErrorStream() const { return lastErrorStream_; }

 private:
  std::wstring folder_;
  std::wstring exe_;
  std::wstring settingsFile_;
  std::wstring logFile_;
  std::wstring errorFile_;
  std::wstring lastErrorStream_;
};

// A Linux path (as CTest passes it under Wine) in its Windows form on drive Z:.
std::wstring WindowsPath(const std::wstring& path);

}  // namespace trova::scripttest
