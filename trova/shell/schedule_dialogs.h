// The schedule dialogs: the table TFSkjyl (one row per schedule row: command, file
// chooser, condition button; the options wake-up and beep) and the condition editor
// TFTimSetr of one row.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "trova/shell/schedule.h"

namespace trova {

class TUMain_trova;

// Opens the table modally over `owner` (the options dialog).
void ShowScheduleTable(TUMain_trova& main, HWND owner);

// The rows saved by the table's OK: rows without a command and with a condition other
// than an expired one are listed, each followed by a carriage return, then a carriage
// return and "no setting of script."; empty when there is none. Expired conditions of
// rows without a command are cleared in `rows`.
std::wstring ScheduleSaveWarning(std::vector<TScheduleRow>& rows, bool japanese);

}  // namespace trova
