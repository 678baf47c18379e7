/*
 * Brings the process up and down in one function. ProgramEntry builds main window, script, stop
 * window and interpreter window as locals, wires them together, shows the main window and stays in
 * the message loop until quit. The locals die in reverse order, so OLE, declared first, outlives
 * the windows.
 */
#include "trova/shell/program_entry.h"

#include <ole2.h>

#include "trova/common/paths.h"
#include "trova/interp/core/script.h"
#include "trova/interp/host/log_file.h"
#include "trova/interp/host/print_window.h"
#include "trova/interp/run/fault_report.h"
#include "trova/shell/command_line.h"
#include "trova/shell/interpreter_wiring.h"
#include "trova/shell/main_window.h"
#include "trova/shell/restart_record.h"
#include "trova/shell/stop_window.h"

namespace trova {

namespace {

std::wstring WindowTitle(HWND window) {
  // Holds 300 characters and the terminator; a longer title is cut, and a null window gives an
  // empty text.
  wchar_t text[301] = {};
  if (window != nullptr) GetWindowTextW(window, text, 301);
  return text;
}

int RunMessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

class TOleSession {
 public:
  TOleSession() : initialized_(SUCCEEDED(OleInitialize(nullptr))) {}
  ~TOleSession() {
    // OleUninitialize must pair only with an OleInitialize that succeeded.
    if (initialized_) OleUninitialize();
  }
  TOleSession(const TOleSession&) = delete;
  TOleSession& operator=(const TOleSession&) = delete;

 private:
  bool initialized_;
};

}  // namespace

int ProgramEntry(HINSTANCE instance) {
  InstallFaultReport(nullptr);
  TOleSession ole;
  TUMain_trova mainWindow(instance);
  mainWindow.FormCreate(ProcessArguments());

  TUScript script;
  InstallFaultReport(&script);
  TFTeisi stopWindow(instance, mainWindow, script);

  WireInterpreter(script, mainWindow);
  ReadLogSettings(script);
  TPrintWindow printWindow(script, instance, mainWindow.Handle(), JapaneseUi);
  script.PrintWindow = &printWindow;
  InstallRestartHandler(printWindow);
  script.OwnWindowTitles = {WindowTitle(printWindow.Handle()), WindowTitle(mainWindow.Handle()),
                            WindowTitle(mainWindow.AppWindow()), WindowTitle(stopWindow.Handle())};

  mainWindow.Attach(stopWindow, script);
  mainWindow.Show();
  const int exitCode = RunMessageLoop();
  // Takes the script's address back before the script is destroyed on return.
  InstallFaultReport(nullptr);
  return exitCode;
}

}  // namespace trova
