/*
 * Checks typed or copied target data and brings it into fixed text forms, with an empty optional
 * for whatever does not fit. Typed digits are stripped of separators, filled with zeros to a fixed
 * width and then read by position, so missing trailing digits count as zeros. A clipboard line is
 * taken apart from its end, where the position has a fixed length. The functions share no state
 * and can be called in any order.
 */
#include "kavassist/plan/coordinate_entry.h"

#include <cwchar>
#include <cwctype>

#include "kavassist/plan/condition_line.h"
#include "kavassist/plan/coord_text.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::plan {
namespace {

using settings::LeadingNumber;
using settings::RoundEven;

std::wstring Without(const std::wstring& text, const std::wstring& characters) {
  std::wstring kept;
  for (wchar_t c : text) {
    if (characters.find(c) == std::wstring::npos) kept += c;
  }
  return kept;
}

// The number of a text: its leading number, blanks anywhere ignored.
double NumberOf(const std::wstring& text) { return LeadingNumber(Without(text, L" ")); }

// Start counts from one: hours at 1, minutes at 3, the rest at 5.
long Part(const std::wstring& digits, size_t start, size_t count) {
  return RoundEven(LeadingNumber(Mid(digits, start, count)));
}

std::wstring Decimals(double value, int width, int decimals) {
  wchar_t text[32];
  swprintf(text, 32, L"%0*.*f", width, decimals, value);
  return text;
}

bool AllDigits(const std::wstring& text) {
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
  }
  return !text.empty();
}

}  // namespace

std::optional<std::wstring> TypedRaText(const std::wstring& typed) {
  if (NumberOf(typed) < 0) return std::nullopt;
  // "0535173" becomes "05351730": 05 hours, 35 minutes and 1730 hundredths, shown as 17.30s.
  const std::wstring digits = (Without(typed, L" +.") + L"00000000").substr(0, 8);
  const long hours = Part(digits, 1, 2), minutes = Part(digits, 3, 2), hundredths = Part(digits, 5, 4);
  // A minus inside the text is not stripped above, so a part can still come out negative. 5999
  // hundredths is 59.99 seconds.
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || hundredths < 0 || hundredths > 5999) {
    return std::nullopt;
  }
  return Padded(hours, 2) + L"h" + Padded(minutes, 2) + L"m" + Decimals(hundredths / 100.0, 5, 2) + L"s";
}

std::optional<std::wstring> TypedDecText(const std::wstring& typed) {
  // The sign is settled before it is stripped from the digits. It comes from the whole number, so
  // -0000001 keeps its minus although its degrees are 0, while a plain zero is shown with "+".
  const wchar_t* sign = NumberOf(typed) >= 0 ? L"+" : L"-";
  const std::wstring digits = (Without(typed, L" +-.") + L"0000000").substr(0, 7);
  const long degrees = Part(digits, 1, 2), minutes = Part(digits, 3, 2), tenths = Part(digits, 5, 3);
  if (degrees < 0 || degrees > 90 || minutes < 0 || minutes > 59 || tenths < 0 || tenths > 599) return std::nullopt;
  if (degrees == 90 && (minutes > 0 || tenths > 0)) return std::nullopt;  // nothing lies beyond the pole
  return sign + Padded(degrees, 2) + L"d" + Padded(minutes, 2) + L"'" + Decimals(tenths / 10.0, 4, 1) + L"\"";
}

std::optional<std::wstring> CatalogueKeyOf(const std::wstring& designation) {
  if (designation.empty()) return std::nullopt;
  std::wstring digits;
  // Digits are gathered from the whole designation, and only its first letter chooses the
  // catalogue, so "n224" and "NGC 224" give the same key.
  for (wchar_t c : designation) {
    if (c >= L'0' && c <= L'9') digits += c;
  }
  const double number = LeadingNumber(digits);
  switch (std::towlower(designation[0])) {
    case L'u': return L"UGC" + Padded(number, 5);
    case L'i': return L"IC" + Padded(number, 4);
    case L'n': return L"NGC" + Padded(number, 4);
    case L'm': return L"M" + Padded(number, 3);
    default: return std::nullopt;
  }
}

std::optional<ClipboardPosition> ReadClipboardPosition(const std::wstring& text) {
  const std::wstring line = text.substr(0, text.find(L'\r'));
  const size_t last = line.rfind(L" = ");
  // The length test has to precede the subtraction below, which would wrap round for a line under
  // sixteen characters.
  if (last == std::wstring::npos || line.size() < 16) return std::nullopt;
  const std::wstring position = line.substr(line.size() - 16);
  // last + 3 is where the last piece starts; it may hold more than the position, but the position
  // may not reach back into the separator.
  if (last + 3 > line.size() - 16) return std::nullopt;  // the position lies in the last piece
  if (!AllDigits(position.substr(0, 8)) || (position[8] != L'+' && position[8] != L'-') ||
      !AllDigits(position.substr(9))) {
    return std::nullopt;
  }
  // The name is the piece before the last.
  const size_t before = last == 0 ? std::wstring::npos : line.rfind(L" = ", last - 1);
  // "x = M42 = 05351730-0523280" gives M42; with a single separator the name starts at the
  // beginning of the line. A separator at 0 leaves the name empty.
  const size_t start = before == std::wstring::npos ? 0 : before + 3;
  return ClipboardPosition{line.substr(start, last - start), position.substr(0, 8), position.substr(8)};
}

}  // namespace kav::plan
