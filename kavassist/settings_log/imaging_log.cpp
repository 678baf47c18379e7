/*
 * Builds and edits the comma-separated lines of the imaging log as plain text. LogFormat joins the
 * exposure's data into 13 fields with a placeholder for the image name, FieldsToWrite adjusts two
 * of them when the line is appended, and WithNote adds or replaces a fourteenth. They agree only
 * through field positions: 4 is the coordinates, 5 the exposure and 13 the note, counted from 0. A
 * field added, removed or split in LogFormat shifts those positions for the other two.
 */
#include "kavassist/settings_log/imaging_log.h"

#include <cmath>
#include <cwchar>

#include "kavassist/forms/ansi_file.h"
#include "kavassist/forms/clock.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::settings {
namespace {

constexpr double kHoursToDays = 1.0 / 24.0;
constexpr double kSecondsToDays = 1.0 / 86400.0;
// Serves both as the note's index and as the number of fields that stand before it.
constexpr size_t kNoteField = 13;

// Characters [start, start + count) counted from 1, as far as the text reaches.
std::wstring Chars(const std::wstring& text, size_t start, size_t count = std::wstring::npos) {
  // Position 0 would wrap around in the subtraction, and substr throws when it starts past the
  // end, so both give an empty text.
  if (start < 1 || start > text.size()) return L"";
  return text.substr(start - 1, count);
}

std::wstring TwoDigits(long value) {
  wchar_t text[16];
  swprintf(text, 16, L"%02ld", value);
  return text;
}

// One coordinate: two-digit units and minutes, then seconds; the seconds are held in units of
// 1/scale and carried upwards. Hours wrap at 24; degrees do not.
struct Sexagesimal {
  long units = 0, minutes = 0, scaled = 0;
};

// Positions count from 1, and the seconds run to the end of the text. A wrap of 0 leaves the units
// unlimited.
Sexagesimal Read(const std::wstring& text, size_t unitsAt, size_t minutesAt, size_t secondsAt,
                 long scale, long wrap) {
  Sexagesimal v;
  v.units = std::lround(LeadingNumber(Chars(text, unitsAt, 2)));
  v.minutes = std::lround(LeadingNumber(Chars(text, minutesAt, 2)));
  // Rounding happens before the carry, so that 60 seconds can't be printed. With scale 10, 59.97
  // becomes 600 tenths, which is then carried as one minute and 0.0 seconds.
  v.scaled = static_cast<long>(std::floor(LeadingNumber(Chars(text, secondsAt)) * scale + 0.5));
  if (v.scaled >= 60 * scale) {
    v.scaled -= 60 * scale;
    ++v.minutes;
  }
  // The carries go upwards in this order: 23h59m59.97s becomes 60 minutes, then 24 hours, and
  // wraps to 00h00m00.0s.
  if (v.minutes >= 60) {
    v.minutes -= 60;
    ++v.units;
  }
  if (wrap > 0) v.units %= wrap;
  return v;
}

struct RaDecParts {
  std::wstring ra, dec;
};

RaDecParts Split(const std::wstring& raDec) {
  const size_t comma = raDec.find(L',');
  if (comma == std::wstring::npos) return {raDec, L""};
  // Text after a second comma is dropped; without one, npos takes the rest as the declination.
  const size_t next = raDec.find(L',', comma + 1);
  return {raDec.substr(0, comma), raDec.substr(comma + 1, next == std::wstring::npos ? next : next - comma - 1)};
}

// The date of an OLE date in a pattern of three numbers (year, month, day).
std::wstring DateText(double date, const wchar_t* pattern) {
  int y, mo, d, h, mi, s;
  forms::FromOleDate(date, &y, &mo, &d, &h, &mi, &s);
  wchar_t text[64];
  swprintf(text, 64, pattern, y, mo, d);
  return text;
}

std::wstring TimeText(double date) {
  int y, mo, d, h, mi, s;
  forms::FromOleDate(date, &y, &mo, &d, &h, &mi, &s);
  wchar_t text[16];
  swprintf(text, 16, L"%02d:%02d:%02d", h, mi, s);
  return text;
}

std::wstring UtcField(double logTime) {
  // The offset is a fixed 9 hours, that of Japan time, and the date moves with it: 08:59:59 on the
  // 15th becomes 23:59:59 on the 14th.
  const double utc = logTime - 9 * kHoursToDays;
  int y, mo, d, h, mi, s;
  forms::FromOleDate(utc, &y, &mo, &d, &h, &mi, &s);
  wchar_t text[64];
  // The number in parentheses is the fraction of the UTC day, taken from the same whole seconds as
  // the printed time: 13:10:05 is 47405 s, or 0.54867.
  swprintf(text, 64, L"UTC:%04d-%02d-%02d %02d:%02d:%02d (%.5f)", y, mo, d, h, mi, s,
           (h * 3600 + mi * 60 + s) / 86400.0);
  return text;
}

// The condition line with its interrupt part in parentheses: ...,IT=10/030(IN=0000).
std::wstring LoggedCondition(const std::wstring& line) {
  // The comma before IN= is dropped, which joins it to the IT field. Seven condition parts become
  // six fields, and this keeps the whole line at the 13 that WithNote expects.
  const size_t at = line.find(L",IN=");
  if (at == std::wstring::npos) return line;
  return line.substr(0, at) + L"(" + line.substr(at + 1) + L")";
}

std::wstring JoinFields(const std::vector<std::wstring>& fields, size_t count) {
  std::wstring line;
  for (size_t i = 0; i < count && i < fields.size(); ++i) line += (i ? L"," : L"") + fields[i];
  return line;
}

}  // namespace

std::wstring CoordTextOf(const std::wstring& raDec) {
  const RaDecParts p = Split(raDec);
  const Sexagesimal ra = Read(p.ra, 1, 4, 7, 10, 24);
  // The sign fills position 1, so the digits start one place later than in the right ascension.
  // The marks between them are skipped unread, which lets "d" and "ﾟ" both work.
  const Sexagesimal dec = Read(p.dec, 2, 5, 8, 1, 0);
  wchar_t seconds[16];
  swprintf(seconds, 16, L"%02ld.%01ld", ra.scaled / 10, ra.scaled % 10);
  return TwoDigits(ra.units) + L"h" + TwoDigits(ra.minutes) + L"m" + seconds + L"s" + Chars(p.dec, 1, 1) +
         TwoDigits(dec.units) + L"d" + TwoDigits(dec.minutes) + L"m" + TwoDigits(dec.scaled) + L"s";
}

std::wstring CoordColonOf(const std::wstring& raDec) {
  const RaDecParts p = Split(raDec);
  // Whole seconds are used here, so 05h35m59.7s gives 05:36:00, while CoordTextOf keeps 59.7.
  const Sexagesimal ra = Read(p.ra, 1, 4, 7, 1, 24);
  const Sexagesimal dec = Read(p.dec, 2, 5, 8, 1, 0);
  return TwoDigits(ra.units) + L":" + TwoDigits(ra.minutes) + L":" + TwoDigits(ra.scaled) + Chars(p.dec, 1, 1) +
         TwoDigits(dec.units) + L":" + TwoDigits(dec.minutes) + L":" + TwoDigits(dec.scaled);
}

std::optional<LogFormatResult> LogFormat(const LogFormatInput& in) {
  if (in.exposureSeconds == 0) return std::nullopt;
  LogFormatResult r;
  r.targetCoordColon = CoordColonOf(in.coordinates);
  r.targetCoordText = CoordTextOf(in.coordinates);
  double logTime = in.exposureStart;
  // The division is in whole seconds: an exposure of 25 s moves the log time by 12 s.
  if (in.midExposure) logTime += static_cast<double>(in.exposureSeconds / 2) * kSecondsToDays;
  // A "," in the name would shift every later field: the full-width comma takes its place.
  std::wstring target = in.target;
  for (wchar_t& c : target) {
    if (c == L',') c = L'\xFF0C';
  }
  r.line = DateText(logTime, L"%04d/%02d/%02d") + L"," + TimeText(logTime) + L"," +
           kNoImageName + L"," + target + L"," + r.targetCoordText + L"," + NumberForm(in.exposureSeconds) +
           L"秒," + LoggedCondition(in.conditionLine) + L"," + UtcField(logTime);
  return r;
}

std::vector<std::wstring> FieldsToWrite(const std::wstring& line, const std::wstring& telescope) {
  std::vector<std::wstring> fields = SplitText(line, L',');
  // The position is one field, so its comma has to go before it replaces the target's coordinates.
  if (!telescope.empty() && fields.size() > 4) {
    std::wstring position;
    for (wchar_t c : telescope) {
      if (c != L',') position += c;
    }
    fields[4] = position;
  }
  if (fields.size() > 5) fields[5] += L"  ";
  return fields;
}

std::wstring WithNote(const std::wstring& line, const std::wstring& note) {
  std::vector<std::wstring> fields = SplitText(line, L',');
  if (fields.size() == kNoteField) return line + L"," + note;
  if (fields.size() < kNoteField) return line;
  fields[kNoteField] = note;
  return JoinFields(fields, kNoteField + 1);
}

std::wstring PadToWidth(const std::wstring& text, int width) {
  std::wstring out;
  int bytes = 0;
  for (wchar_t c : text) {
    // Each character is measured alone in the ANSI code page, because the width counts bytes and
    // not characters.
    const int size = static_cast<int>(forms::ToAnsi(std::wstring(1, c)).size());
    if (bytes + size > width) {
      // " 1200秒" at width 6 has 5 bytes used and needs 2 more, so one blank fills the sixth byte.
      if (bytes < width) {  // half a double-byte character: a blank
        out += L' ';
        ++bytes;
      }
      return out;
    }
    out += c;
    bytes += size;
  }
  // The comparison keeps a negative difference from turning into a huge count, as an empty text
  // with a negative width would give.
  return out + std::wstring(width > bytes ? width - bytes : 0, L' ');
}

std::wstring DailyLogPath(const std::wstring& folder, double date) {
  // The folder is joined outside the pattern, so its length does not count against DateText's 64
  // characters and a "%" in it is not read as a format.
  return folder + DateText(date, L"\\KAVlog_%04d_%02d_%02d.csv");
}

}  // namespace kav::settings
