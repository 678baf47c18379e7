/*
 * Reads texts as numbers and decides what counts as one, with the length limit checked before any
 * digit. A leading "$" selects the hexadecimal reader here; other texts go to ParseDecimal and
 * must come out finite. IsNumericText adds its own limits on characters and exponent form, and
 * IsNumericVariant brings other value types to it through their text.
 */
#include "trova/common/numbers.h"

#include <cmath>
#include <string>

#include "trova/common/strconv.h"
#include "trova/common/value_convert.h"

namespace trova {

namespace {

bool LengthAllowed(std::wstring_view t) noexcept {
  if (t.size() > 64) return false;
  // The point must be among the first 32 characters: 33 digits alone fail, but "1." and 40 zeros
  // pass.
  if (t.size() > 32 && t.substr(0, 32).find(L'.') == std::wstring_view::npos) return false;
  return true;
}

// "$" already removed: 1 to 16 hexadecimal digits, read as the bits of a signed integer.
bool HexToInt64(std::wstring_view digits, int64_t& out) noexcept {
  // Sixteen digits of four bits fill the 64 bits exactly, so the shift below never pushes a digit
  // out.
  if (digits.empty() || digits.size() > 16) return false;
  uint64_t v = 0;
  for (wchar_t c : digits) {
    unsigned d;
    if (c >= L'0' && c <= L'9') d = unsigned(c - L'0');
    else if (c >= L'a' && c <= L'f') d = unsigned(c - L'a' + 10);
    else if (c >= L'A' && c <= L'F') d = unsigned(c - L'A' + 10);
    else return false;
    v = (v << 4) | d;
  }
  out = int64_t(v);
  return true;
}

}  // namespace

double TextToNumber(std::wstring_view text) noexcept {
  if (text.empty() || !LengthAllowed(text)) return kNumberFailure;
  if (text[0] == L'$') {
    int64_t i;
    // Beyond 2^53 a double cannot hold every integer, so large hexadecimal values are rounded.
    return HexToInt64(text.substr(1), i) ? double(i) : kNumberFailure;
  }
  double d;
  if (!ParseDecimal(text, d) || !std::isfinite(d)) return kNumberFailure;
  return d;
}

double TrimToNumber(std::wstring_view text) noexcept {
  const auto t = TrimView(text);
  return t.empty() ? 0.0 : TextToNumber(t);
}

bool IsNumericText(std::wstring_view text, bool keepBlanks, bool strict) noexcept {
  const auto t = keepBlanks ? text : TrimView(text);
  if (t.empty() || !LengthAllowed(t)) return false;
  if (t[0] == L'$') {
    int64_t i;
    return t.size() > 1 && HexToInt64(t.substr(1), i);
  }
  size_t lastE = std::wstring_view::npos;
  // Lets through digits, signs, points and E before parsing, and remembers the last E for the
  // strict test below.
  for (size_t i = 0; i < t.size(); ++i) {
    const wchar_t c = t[i];
    if (c == L'E' || c == L'e') lastE = i;
    else if (!IsAsciiDigit(c) && c != L'+' && c != L'-' && c != L'.') return false;
  }
  if (t.size() == 1 && !IsAsciiDigit(t[0])) return false;
  double d;
  if (!ParseDecimal(t, d) || !std::isfinite(d)) return false;
  if (strict && lastE != std::wstring_view::npos) {
    if (lastE + 1 >= t.size() || (t[lastE + 1] != L'+' && t[lastE + 1] != L'-')) return false;
  }
  return true;
}

bool IsNumericVariant(const Value& v, bool keepBlanks, bool strict) {
  switch (v.type()) {
    case VType::Double: case VType::Single:
      // Floating values are judged without making text of them, so strict has no effect here.
      return std::isfinite(v.rawDouble());
    case VType::SmallInt: case VType::Integer: case VType::ShortInt: case VType::Byte:
    case VType::Word: case VType::LongWord: case VType::Int64: case VType::UInt64:
    case VType::Currency:
      return true;
    case VType::UStr: case VType::OleStr:
      return IsNumericText(v.wide(), keepBlanks, strict);
    default: {
      std::wstring s;
      return TryToText(v, s) && IsNumericText(s, keepBlanks, strict);
    }
  }
}

}  // namespace trova
