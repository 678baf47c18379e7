/*
 * Fills the interpreter's catalogue and services, points it at the main window, then installs the
 * callbacks through which the preparation pass reaches the windows. The lambdas hold the main
 * window and the interpreter by reference, so both must live as long as the callbacks can be
 * called.
 */
#include "trova/shell/interpreter_wiring.h"

#include <string>

#include "trova/automation/register.h"
#include "trova/builtins/register.h"
#include "trova/interp/core/prepare_services.h"
#include "trova/interp/core/script.h"
#include "trova/interp/host/log_file.h"
#include "trova/interp/host/message_service.h"
#include "trova/interp/host/print_window.h"
#include "trova/shell/main_window.h"
#include "trova/winauto/register.h"

namespace trova {

void RegisterSubsystemBuiltins(TBuiltinCatalogue& catalogue) {
  RegisterLibraryBuiltins(catalogue);
  RegisterWinAutoBuiltins(catalogue);
  RegisterAutomationBuiltins(catalogue);
}

void WireInterpreter(TUScript& s, TUMain_trova& mainWindow) {
  RegisterSubsystemBuiltins(s.Builtins);
  WireLibraryServices(s.Services);
  s.Shell = &mainWindow;
  s.Hooks.LogSink = &AddLogLine;
  s.Hooks.MessagePump = &PumpScriptMessages;

  // Bound by reference: the assignments change the object PrepareServices hands out, not a copy.
  TPrepareServices& prepare = PrepareServices();
  prepare.ResetPrintWindow = &ResetPrintWindowForRun;
  prepare.StopWindowStayOnTop = [&mainWindow] { mainWindow.StopWindowStayOnTop(); };
  prepare.UnregisterHotKeyId = [&mainWindow](int id) { mainWindow.UnregisterHotKeyId(id); };
  prepare.BroadcastStopKeyFree = [&mainWindow] { mainWindow.BroadcastStopKeyFree(); };
  prepare.PlaceStopWindow = &PlacePrintWindowAtStopWindow;
  prepare.ResolveLogPath = &ResolveLogPath;
  prepare.CurrentFontsText = [&mainWindow, &s] {
    // Without a print window the last two parts are an empty name and 0: a dialog font of Arial 9
    // then gives "Arial,9,,0".
    const TPrintWindow* window = s.PrintWindow;
    return mainWindow.DefaultFontName + L"," + std::to_wstring(mainWindow.DefaultFontSize) + L"," +
           (window != nullptr ? window->FontName() : std::wstring()) + L"," +
           std::to_wstring(window != nullptr ? window->FontSize() : 0);
  };
  prepare.SetDialogFont = [&mainWindow](const std::wstring& name, int size) {
    mainWindow.DefaultFontName = name;
    mainWindow.DefaultFontSize = size;
  };
}

}  // namespace trova
