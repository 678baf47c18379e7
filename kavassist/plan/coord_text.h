// Coordinate texts: the parser of typed or listed coordinates and the display texts of right
// ascension (seconds of time) and declination (arc seconds).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kav::plan {

// Reads "RA Dec" (one blank between them) into right ascension in seconds of time and
// declination in arc seconds, each rounded to whole seconds (halves to the even neighbour).
// Each part is two-digit hours (degrees), two-digit minutes and optional seconds, the numbers
// separated by any other characters (05h35m17.3s, 05:35:17, 05時35分17秒; minutes may carry a
// decimal when no seconds follow). Out-of-range or malformed parts give false. The text is
// trimmed and its runs of blanks collapsed in place; rasec is set even when the declination
// then fails.
bool strRadecToRadecSec(std::wstring& radec, int32_t* rasec, int32_t* decsec);

// HHhMMmSS.Ss (hours wrap at 24).
std::wstring RaDisp(double seconds);
// ±DDﾟMM'SS followed by a double quote.
std::wstring DecDisp(long arcSeconds);

// The numbers of a text (digits with an optional decimal part); any other characters separate them.
struct TextNumber {
  size_t intDigits = 0;
  bool decimal = false;
  double value = 0;
};
std::vector<TextNumber> NumbersIn(const std::wstring& text);

// A number with at least `digits` integer digits ("00", "000", ...), rounded to a whole number.
std::wstring Padded(double value, int digits);
// A number formatted "00.0".
std::wstring Pad00_0(double value);

}  // namespace kav::plan
