// One imaging condition of a target as text: seven comma-separated fields read by position,
// "FL=", "BN=", "DF=", "FF=" (list indexes, -1 none), "EX=" hh:mm:ss, "IT=" count/interval and
// "IN=" four 0/1 digits for the interrupt steps.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kav::plan {

// What the plan panel holds of a condition line.
struct PanelState {
  int filter = -1, binning = -1, dark = -1, flat = -1;  // list rows, -1 none
  std::array<std::wstring, 5> digits;                    // lblTime(0..4) as they stand
  std::array<bool, 4> interrupts{};                      // ExpInt(0..3)
};

std::wstring BuildConditionLine(const PanelState& panel);

// Ten small integers: filter, binning, dark, flat, hours, minutes, seconds, count, interval,
// and the four interrupt digits read as one decimal number.
using ConditionValues = std::array<int16_t, 10>;
// Elements of fields the line lacks keep what they held; a field without "=" ends the reading.
void ParseConditionLine(const std::wstring& line, ConditionValues& values);

// What showing a line puts into the panel (blanks ignored); an empty element is left as it is.
struct ShownLine {
  std::array<std::optional<long>, 4> indexes;       // as read, before the range test
  std::array<std::optional<std::wstring>, 5> digits;  // texts for lblTime(0..4)
  std::optional<std::array<bool, 4>> interrupts;    // the toggles (all off without an IN field)
};
ShownLine ReadShownLine(const std::wstring& line);
// The row a read index shows in a list of `rows` rows: -1 when outside it.
int ShownIndex(long index, int rows);

// Characters [start, start + count) counted from 1, as far as the text reaches.
std::wstring Mid(const std::wstring& text, size_t start, size_t count = std::wstring::npos);

}  // namespace kav::plan
