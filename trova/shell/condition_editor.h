// What the condition editor of a schedule row shows and builds: a stored condition read
// into the editor's fields, the fields built back into a condition (or refused), and the
// preview of the times an expression runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trova/shell/schedule.h"

namespace trova {

enum class TConditionEditorKind { None, AtStart, Interval, TimeOfDay, Expression, Once, Window };

struct TConditionFields {
  TConditionEditorKind Kind = TConditionEditorKind::None;
  int32_t IntervalIndex = 0;  // CBox1
  int32_t Hour = 0;           // SpinE1
  int32_t Minute = 0;         // SpinE2
  int32_t PeriodIndex = 0;    // CBox2: Day, Week, Month
  std::wstring PeriodItem;    // CBox3: weekday name or day number
  int32_t Year = 0, Month = 0, Day = 0;  // DateTimePicker1 (0: keep the picker's date)
  int32_t OnceHour = 0;    // SpinE3
  int32_t OnceMinute = 0;  // SpinE4
  std::wstring Expression;   // Edit1
  std::wstring TitlePart;    // Edit2
  std::wstring ClassPart;    // Edit3, with ":" as typed
};

// The stored condition read into the fields (as the editor's first show does).
TConditionFields ReadConditionFields(const std::wstring& condition, const TScheduleNames& names);

// The items CBox3 offers for a period: weekday names, "1".."31", or none.
std::vector<std::wstring> PeriodItems(int32_t periodIndex, const TScheduleNames& names);

// The condition the fields give; false with `refusal` set ("Equation is strange", "Time
// has already passed", "no setting", or their Japanese twins) when the input is wrong.
bool BuildCondition(const TConditionFields& fields, bool japanese, double now, std::wstring& condition,
                    std::wstring& refusal);

// The message of the preview: up to 12 times within 93 days at which the expression is
// 1, later than now; empty expression: empty text.
std::wstring PreviewExpressionText(const std::wstring& expression, bool japanese, double now);

}  // namespace trova
