// The scheduler's state and decisions, kept apart from the main window's timers so they
// can be driven with any clock and any window list: the rows, the first-in first-out
// queue of rows waiting to run, and the windows that already fired a window row.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "trova/shell/instances.h"
#include "trova/shell/schedule.h"

namespace trova {

// A window condition "win:TITLE:CLASS" split into its title part and class part (the
// class still with "<#COLON>", at most 999 characters).
void SplitWindowCondition(const std::wstring& condition, std::wstring& titlePart, std::wstring& classPart);

class TScheduler {
 public:
  // Sizes the rows (the schedule is loaded when the size is above 0).
  void Resize(int32_t count);
  // Takes the rows and options as read from the settings file.
  void Load(const TScheduleFile& schedule);
  bool Loaded() const { return !ScheduleConditions.empty(); }

  // The row's condition holds at the minute of `when`; with markExpired a once-row that
  // holds is rewritten as expired (in memory and in the settings file). An unreadable
  // number is shown as "ChkScjl:" and the row is not due.
  bool IsScheduleEntryDue(int32_t row, bool markExpired, double when);

  bool MatchWindowTrigger(int32_t row, const std::wstring& titlePart, const TWindowSearch& windows,
                          const std::wstring& classPart);
  void RecordExistingTriggerWindows(int32_t row, const std::wstring& titlePart, const TWindowSearch& windows,
                                    const std::wstring& classPart);

  // First tick: queues the start rows in row order and notes the trigger windows present.
  void QueueStartRows(const TWindowSearch& windows);
  // A tick at `now`: when its minute differs from the previous tick's, queues every due
  // row not already queued. True when something was queued.
  bool QueueDueRows(double now);
  // The row to run now (removed from the queue), or -1: a StopCount of 20 or more empties
  // the queue; a busy program runs only a separate-process head.
  int32_t TakeQueuedRow(bool busy, int32_t stopCount);
  // A window row newly fires on this window list (false for other rows).
  bool FireWindowRow(int32_t row, const TWindowSearch& windows);

  // The restart's share: the queue as ",r,r" and back, the seen windows as lines.
  std::wstring QueueRestartText() const;
  void RestoreQueue(const std::wstring& text);

  int32_t ScheduleCount = 0;
  std::vector<std::wstring> ScheduleScripts;
  std::vector<std::wstring> ScheduleConditions;
  std::vector<bool> ScheduleSeparate;
  std::vector<int32_t> ScheduleQueue;
  std::vector<std::wstring> SeenTriggerWindows;  // "row,handle"
  HWND LastTriggerWindow = nullptr;
  bool WindowTriggerFired = false;
  bool ScheduleSound = false;
  bool WakeUp = false;
  bool HasWindowRows = false;
  bool WindowRowsWhilePlaying = false;
  double StartTime = 0;
  double PreviousTick = 0;
  // The display language of the names; the settings file of the once-rows' marks.
  bool Japanese = false;
  std::wstring SettingsFile;

 private:
  bool Queued(int32_t row) const;
  bool DecideWindow(int32_t row, HWND window);
};

}  // namespace trova
