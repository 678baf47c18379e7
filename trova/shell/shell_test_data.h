// The fixtures of the shell's tests (trova/shell/testdata) by their Windows path.
#pragma once

#include <string>
#include <string_view>

#include "trova/common/ole_dates.h"

namespace trova::testing {

inline std::wstring ShellTestDataFile(std::wstring_view name) {
  std::wstring path = L"Z:";
  for (const char c : std::string_view(TROVA_SHELL_TESTDATA)) path.push_back(c == '/' ? L'\\' : wchar_t(c));
  return path + L"\\" + std::wstring(name);
}

// A local date and time as the clock gives it.
inline double TestDate(int year, int month, int day, int hour, int minute, int second = 0) {
  double date = 0;
  double time = 0;
  EncodeOleDate(year, month, day, date);
  EncodeOleTime(hour, minute, second, time);
  return date + time;
}

}  // namespace trova::testing
