/*
 * Converts coordinate texts to whole seconds and seconds back to display texts. The parser
 * normalises blanks, cuts the text at its one remaining blank and passes both halves to the same
 * sexagesimal reader, which works on the numbers a digit scanner finds, so only the limit of the
 * leading part differs between them. The display functions keep no state and refuse nothing.
 */
#include "kavassist/plan/coord_text.h"

#include <cmath>
#include <cwchar>

namespace kav::plan {
namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Two-digit leading part, two-digit minutes (a decimal only when last), optional two-digit
// seconds; the value in seconds, or a negative number when the text does not fit.
double Sexagesimal(const std::wstring& text, double leadLimit, bool leadInclusive) {
  // The scanner skips leading separators, so without this test "h05:35" would read like "05:35".
  if (text.empty() || !IsDigit(text[0])) return -1;
  const std::vector<TextNumber> n = NumbersIn(text);
  if (n.size() < 2 || n.size() > 3) return -1;
  // Digit counts are tested as well as values: "5h35m" has a valid hour but only one digit, and
  // "0535" is one four-digit number.
  if (n[0].intDigits != 2 || n[0].decimal || n[1].intDigits != 2) return -1;
  if (n.size() == 3 && (n[1].decimal || n[2].intDigits != 2)) return -1;
  const double seconds = n.size() == 3 ? n[2].value : 0;
  // Hours stop below 24, while 90 degrees is itself a valid declination.
  if (leadInclusive ? n[0].value > leadLimit : n[0].value >= leadLimit) return -1;
  if (n[1].value >= 60 || seconds >= 60) return -1;
  return n[0].value * 3600 + n[1].value * 60 + seconds;
}

long Nearest(double value) { return static_cast<long>(std::nearbyint(value)); }

}  // namespace

std::vector<TextNumber> NumbersIn(const std::wstring& text) {
  std::vector<TextNumber> numbers;
  for (size_t i = 0; i < text.size();) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    TextNumber n;
    while (i < text.size() && IsDigit(text[i])) ++i;
    n.intDigits = i - start;
    // A point belongs to the number only when a digit follows, so "17." is 17 and a separator.
    if (i + 1 < text.size() && text[i] == L'.' && IsDigit(text[i + 1])) {
      n.decimal = true;
      ++i;
      while (i < text.size() && IsDigit(text[i])) ++i;
    }
    n.value = std::wcstod(text.substr(start, i - start).c_str(), nullptr);
    numbers.push_back(n);
  }
  return numbers;
}

bool strRadecToRadecSec(std::wstring& radec, int32_t* rasec, int32_t* decsec) {
  const size_t first = radec.find_first_not_of(L' ');
  radec = first == std::wstring::npos ? L"" : radec.substr(first, radec.find_last_not_of(L' ') - first + 1);
  // Each pass drops one blank of the first pair found, so a run of any length shrinks to one.
  for (size_t pair; (pair = radec.find(L"  ")) != std::wstring::npos;) radec.erase(pair, 1);
  const size_t blank = radec.find(L' ');
  if (blank == std::wstring::npos || radec.find(L' ', blank + 1) != std::wstring::npos) return false;

  // A value just under the limit can round up to it: 23:59:59.6 becomes 86400, which the modulo
  // below turns into 0.
  const double ra = Sexagesimal(radec.substr(0, blank), 24, false);
  if (ra < 0) return false;
  *rasec = static_cast<int32_t>(Nearest(ra) % 86400);

  std::wstring dec = radec.substr(blank + 1);
  bool negative = false;
  if (!dec.empty() && (dec[0] == L'+' || dec[0] == L'-')) {
    negative = dec[0] == L'-';
    dec.erase(0, 1);
  }
  const double arc = Sexagesimal(dec, 90, true);
  // The reader passes 90 degrees with any minutes, so the total is tested too: 90:00:01 is 324001,
  // above 324000.
  if (arc < 0 || arc > 90 * 3600) return false;
  *decsec = static_cast<int32_t>(negative ? -Nearest(arc) : Nearest(arc));
  return true;
}

std::wstring Padded(double value, int digits) {
  wchar_t text[32];
  swprintf(text, 32, L"%0*ld", digits, static_cast<long>(std::round(value)));
  return text;
}

std::wstring Pad00_0(double value) {
  wchar_t text[32];
  const double tenths = std::round(value * 10.0) / 10.0;  // halves away from zero
  swprintf(text, 32, L"%04.1f", tenths);
  return text;
}

std::wstring RaDisp(double seconds) {
  const double whole = std::floor(seconds);
  const long s = static_cast<long>(whole);
  const long hours = ((s / 3600) % 24 + 24) % 24;
  const long minutes = ((s / 60) % 60 + 60) % 60;
  const long secs = (s % 60 + 60) % 60;
  // The tenth is cut, not rounded. The small addend rescues a fraction that binary holds just
  // under its tenth: .3 scaled to 2.9999999 would otherwise show as 2.
  const int tenth = static_cast<int>(std::floor((seconds - whole) * 10.0 + 1e-6));
  wchar_t text[32];
  swprintf(text, 32, L"%02ldh%02ldm%02ld.%ds", hours, minutes, secs, tenth);
  return text;
}

// The sign comes from the whole value, since the degrees of -1 are 0 and would lose it.
std::wstring DecDisp(long arcSeconds) {
  const long a = arcSeconds < 0 ? -arcSeconds : arcSeconds;
  wchar_t text[32];
  swprintf(text, 32, L"%02ld" L"\xFF9F" L"%02ld'%02ld\"", a / 3600, (a / 60) % 60, a % 60);
  return (arcSeconds < 0 ? L"-" : L"+") + std::wstring(text);
}

}  // namespace kav::plan
