#include "kavassist/settings_log/value_forms.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

namespace kav::settings {

double LeadingNumber(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
  // Take sign, digits, one decimal point and an exponent: the longest numeric prefix.
  std::wstring number;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) number += text[i++];
  bool digits = false;
  while (i < text.size() && std::iswdigit(text[i])) number += text[i++], digits = true;
  if (i < text.size() && text[i] == L'.') {
    number += text[i++];
    while (i < text.size() && std::iswdigit(text[i])) number += text[i++], digits = true;
  }
  if (!digits) return 0;
  if (i + 1 < text.size() && (text[i] == L'e' || text[i] == L'E')) {
    size_t j = i + 1;
    std::wstring exponent = L"e";
    if (text[j] == L'+' || text[j] == L'-') exponent += text[j++];
    if (j < text.size() && std::iswdigit(text[j])) {
      while (j < text.size() && std::iswdigit(text[j])) exponent += text[j++];
      number += exponent;
    }
  }
  const double value = std::wcstod(number.c_str(), nullptr);
  return std::isfinite(value) ? value : 0;
}

long RoundEven(double value) {
  if (value > 2147483647.0) return 2147483647L;
  if (value < -2147483648.0) return -2147483647L - 1;
  return static_cast<long>(std::nearbyint(value));  // the default rounding is to even
}

long IntegerOf(const std::wstring& text) { return RoundEven(LeadingNumber(text)); }

std::wstring NumberForm(long value) {
  return value < 0 ? std::to_wstring(value) : L" " + std::to_wstring(value);
}

std::wstring PlainNumber(long value) { return std::to_wstring(value); }

std::wstring DecimalForm(double value) {
  // Halves away from zero, as the form runtime's formatting does.
  double tenths = std::round(value * 10.0);
  if (tenths == 0) tenths = 0;  // no "-0.0"
  wchar_t text[64];
  swprintf(text, 64, L"%.1f", tenths / 10.0);
  return text;
}

std::wstring FlagForm(int value) { return NumberForm(value); }

std::wstring TruthForm(bool value) { return value ? L"True" : L"False"; }

std::optional<bool> ParseTruth(const std::wstring& text) {
  if (_wcsicmp(text.c_str(), L"True") == 0) return true;
  if (_wcsicmp(text.c_str(), L"False") == 0) return false;
  return std::nullopt;
}

std::wstring HhmmText(long hhmm) {
  wchar_t text[32];
  swprintf(text, 32, L"%04ld", hhmm);
  return text;
}

std::vector<std::wstring> SplitText(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) return parts;
    start = end + 1;
  }
}

std::wstring JoinText(const std::vector<std::wstring>& pieces, wchar_t separator) {
  std::wstring text;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) text += separator;
    text += pieces[i];
  }
  return text;
}

std::wstring TrimmedSetting(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

}  // namespace kav::settings
