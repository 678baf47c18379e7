// The daily imaging log's texts: the line built at an exposure start, its fields as written,
// a note put into the last line, the exposure field fitted to a width in ANSI bytes, and the
// daily file's path. No window, no file: the log viewer writes and shows them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kav::settings {

inline constexpr wchar_t kNoImageName[] = L"--------";

// What the line of an exposure is built from; the caller reads the window.
struct LogFormatInput {
  std::wstring target;         // the selected target row
  std::wstring coordinates;    // the telescope position when one is shown, else the target's row
  long exposureSeconds = 0;
  std::wstring conditionLine;  // the selected condition line
  double exposureStart = 0;    // local OLE date
  bool midExposure = false;    // [Camera] ExpTime = 1: the log time is the exposure's middle
};

struct LogFormatResult {
  std::wstring line;              // the pending line, "--------" where the image name goes
  std::wstring targetCoordText;   // HHhMMmSS.Ss±DDdMMmSSs
  std::wstring targetCoordColon;  // HH:MM:SS±DD:MM:SS
};

// Nothing when the exposure has no seconds (the previous pending line stays).
std::optional<LogFormatResult> LogFormat(const LogFormatInput& input);

// The coordinate texts of "HHhMMmSS[.S]s,±DDdMMmSSs" (or the stored ±DDﾟMM'SS.S" form), read
// by character positions; seconds carry into minutes, hours (wrapping at 24 h) and degrees.
std::wstring CoordTextOf(const std::wstring& raDec);
std::wstring CoordColonOf(const std::wstring& raDec);

// The fields of a line as it is appended: the shown telescope position (its "," removed) in
// field 4 when there is one, two blanks after the exposure field.
std::vector<std::wstring> FieldsToWrite(const std::wstring& line, const std::wstring& telescope);
// The last line with the note: added to 13 fields, put in place of field 13 (dropping what
// follows) on longer lines, unchanged on shorter ones.
std::wstring WithNote(const std::wstring& line, const std::wstring& note);
// The text fitted to `width` bytes of the ANSI code page: cut (a cut double-byte character
// becomes one blank) or padded with blanks.
std::wstring PadToWidth(const std::wstring& text, int width);
// [log folder]\KAVlog_yyyy_mm_dd.csv for the day of `date`.
std::wstring DailyLogPath(const std::wstring& folder, double date);

}  // namespace kav::settings
