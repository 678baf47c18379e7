// SYSERR.LOG in the current directory: "yy/mm/dd hh:nn  " and a message per line, ANSI
// text, no duplicate line, at most 100 lines. The lines are cached for the life of the
// process after the first write.
#pragma once

#include <string_view>

namespace trova {

void WriteSysErrLog(std::wstring_view message);

namespace detail {
struct LogTime {
  int year, month, day, hour, minute;
};
// WriteSysErrLog with a given time instead of the clock.
void WriteSysErrLogAt(std::wstring_view message, const LogTime& time);
// Forgets the cache, so the next write loads the file again (tests).
void ResetSysErrLogCache();
}  // namespace detail

}  // namespace trova
