// Services of the shell and of later parts of the interpreter that the preparation pass
// calls (print and stop windows, stop hotkey, dialog font, log path). The shell fills
// them when it starts; an empty entry does nothing (see each entry).
#pragma once

#include <functional>
#include <string>

namespace trova {

class TUScript;

struct TPrepareServices {
  // Print window at the start of a preparation: hidden, its memo cleared unless the
  // main window keeps it (then that flag is cleared), PrintShadow set to the memo's
  // text, its font from the log font settings.
  std::function<void(TUScript&)> ResetPrintWindow;
  // Run state owned by other subsystems (CREATEFORM slots, input lock, CPU sampling,
  // speech objects and balloons, DLL slots, sound-event tables, mouse latches, buttons-
  // swapped flag, visible-window stamp): back to the state of a new run.
  std::function<void(TUScript&)> ResetSubsystemState;
  // OPTION TOPSTOPFORM: the stop window becomes topmost.
  std::function<void()> StopWindowStayOnTop;
  // OPTION NOSTOPHOTKEY: the stop hotkey (id 9874) is given up and every other instance told.
  std::function<void(int id)> UnregisterHotKeyId;
  std::function<void()> BroadcastStopKeyFree;
  // OPTION POSITION: shows the print window, moves the stop window to x, y and puts the
  // print window beside it inside the desktop.
  std::function<void(TUScript&, int x, int y)> PlaceStopWindow;
  // OPTION LOGPATH: the resolved log path, empty when unusable (empty entry: the value).
  std::function<std::wstring(TUScript&, const std::wstring&)> ResolveLogPath;
  // OPTION DEFAULTFONT: "dialog font name,size,print font name,size" before the change,
  // and the new dialog font (empty entries: nothing saved, nothing set).
  std::function<std::wstring()> CurrentFontsText;
  std::function<void(const std::wstring& name, int size)> SetDialogFont;
};

// The process's one set (the interpreter object exists once per process).
TPrepareServices& PrepareServices();

}  // namespace trova
