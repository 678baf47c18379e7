/*
 * Builds and reads the texts exchanged with the controller. SlewCommand makes an outgoing command,
 * TelescopeCoordText turns an "ra,dec" answer into a fixed-width text, and PositionOf reads that
 * text back by column, so the layouts of these two must change together. ReadSyncText checks a
 * sync text and rebuilds it from the parsed values. The functions keep no state.
 */
#include "kavassist/session/controller_texts.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <vector>

#include "kavassist/settings_log/value_forms.h"

namespace kav::session {
namespace {

using settings::LeadingNumber;

std::wstring TwoDigits(long value) {
  wchar_t text[24];
  swprintf(text, 24, L"%02ld", value);
  return text;
}

// Start counts from 1; a start outside the text gives "", and a count running past the end is cut
// short.
std::wstring Chars(const std::wstring& text, size_t start, size_t count) {
  if (start < 1 || start > text.size()) return L"";
  return text.substr(start - 1, count);
}

std::wstring Trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return L"";
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

// A whole decimal number, optionally signed, and nothing else.
std::optional<long> WholeNumber(const std::wstring& text) {
  const std::wstring t = Trimmed(text);
  size_t i = (!t.empty() && (t[0] == L'+' || t[0] == L'-')) ? 1 : 0;
  // Refuses an empty text, a lone sign and anything over 12 characters before conversion.
  if (i >= t.size() || t.size() > 12) return std::nullopt;
  for (size_t k = i; k < t.size(); ++k) {
    if (!std::iswdigit(t[k])) return std::nullopt;
  }
  return std::wcstol(t.c_str(), nullptr, 10);
}

}  // namespace

std::wstring SlewCommand(const std::wstring& targetCoordColon, const std::wstring& targetLine) {
  std::wstring name;
  // Spaces stay: "M 31,x" is sent as "M 31x".
  for (wchar_t c : targetLine) {
    if (c != L',' && c >= L' ' && c != 0x7F) name += c;
  }
  return L"150,0,0," + targetCoordColon + L"," + name;
}

std::optional<std::wstring> TelescopeCoordText(const std::wstring& answer) {
  const size_t comma = answer.find(L',');
  if (comma == std::wstring::npos) return std::nullopt;
  // Rounding comes before the split into fields, so 3599.6 becomes 01h00m00s and never shows 60
  // seconds.
  long ra = settings::RoundEven(LeadingNumber(answer.substr(0, comma)));
  const long dec = settings::RoundEven(LeadingNumber(answer.substr(comma + 1)));
  // The remainder of a negative number is negative in C++, hence the second step: -60 becomes
  // 86340, which is 23h59m00s.
  ra = ((ra % 86400) + 86400) % 86400;
  // The sign is written apart from the digits, so -30 arc seconds keeps it as -00d00m30s.
  const long arc = std::labs(dec);
  return TwoDigits(ra / 3600) + L"h" + TwoDigits(ra / 60 % 60) + L"m" + TwoDigits(ra % 60) + L"s," +
         (dec >= 0 ? L"+" : L"-") + TwoDigits(arc / 3600) + L"d" + TwoDigits(arc / 60 % 60) + L"m" +
         TwoDigits(arc % 60) + L"s";
}

Position PositionOf(const std::wstring& t) {
  auto n = [&](size_t at) { return std::lround(LeadingNumber(Chars(t, at, 2))); };
  Position p;
  // For "12h34m56s,-01d02m03s" this gives 45296, and the declination below becomes 3723, then
  // -3723 through the sign in column 11.
  p.ra = n(1) * 3600 + n(4) * 60 + n(7);
  p.dec = n(12) * 3600 + n(15) * 60 + n(18);
  if (Chars(t, 11, 1) == L"-") p.dec = -p.dec;
  return p;
}

std::optional<SyncFields> ReadSyncText(const std::wstring& syncText) {
  const std::vector<std::wstring> fields = settings::SplitText(syncText, L',');
  if (fields.size() != 3) return std::nullopt;
  const std::optional<long> ra = WholeNumber(fields[0]);
  const std::optional<long> dec = WholeNumber(fields[1]);
  const std::wstring file = Trimmed(fields[2]);
  if (!ra || !dec || file.empty() || *ra < 0 || *ra > 86399 || std::labs(*dec) > 90L * 3600) return std::nullopt;
  SyncFields s;
  s.ra = *ra;
  s.dec = *dec;
  s.file = file;
  // Rebuilt from the numbers, so signs and spaces are normalised: "+100, -5, a.fit" becomes
  // "100,-5,a.fit".
  s.text = std::to_wstring(*ra) + L"," + std::to_wstring(*dec) + L"," + file;
  return s;
}

}  // namespace kav::session
