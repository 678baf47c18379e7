/*
 * Converts number texts without the locale: integers digit by digit, doubles through to_chars and
 * from_chars. ParseInteger strips blanks and sign, then hands "$" digits to ParseHex64; out is
 * written only on success.
 */
#include "trova/interp/base/number_text.h"

#include <charconv>
#include <cmath>
#include <string>

#include "trova/interp/base/text_scan.h"

namespace trova {
namespace {

bool ParseHex64(std::wstring_view digits, int64_t& out) noexcept {
  if (digits.empty() || digits.size() > 16) return false;
  uint64_t v = 0;
  for (const wchar_t c : digits) {
    int d;
    if (c >= L'0' && c <= L'9') d = c - L'0';
    else if (c >= L'A' && c <= L'F') d = c - L'A' + 10;
    else if (c >= L'a' && c <= L'f') d = c - L'a' + 10;
    else return false;
    v = (v << 4) | uint64_t(d);
  }
  // The 16 digits fill all 64 bits, so $FFFFFFFFFFFFFFFF reads as -1.
  out = static_cast<int64_t>(v);
  return true;
}

}  // namespace


bool ParseInteger(std::wstring_view text, int64_t& out) noexcept {
  std::wstring_view t = Trimmed(text);
  bool negative = false;
  if (!t.empty() && (t[0] == L'+' || t[0] == L'-')) {
    negative = t[0] == L'-';
    t.remove_prefix(1);
  }
  if (t.empty()) return false;
  if (t[0] == L'$') {
    int64_t v = 0;
    if (!ParseHex64(t.substr(1), v)) return false;
    out = negative ? -v : v;
    return true;
  }
  if (t.size() > 19) return false;
  int64_t v = 0;
  for (const wchar_t c : t) {
    if (c < L'0' || c > L'9') return false;
    // Tested before multiplying, as signed overflow is undefined: after 922337203685477580 a 7
    // still fits, an 8 is refused.
    if (v > (INT64_MAX - (c - L'0')) / 10) return false;
    v = v * 10 + (c - L'0');
  }
  out = negative ? -v : v;
  return true;
}

double RoundTo15Digits(double d) noexcept {
  if (!std::isfinite(d)) return d;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof(buf), d, std::chars_format::general, 15);
  if (r.ec != std::errc()) return d;
  // Stays d if the rounded text is out of range, as for the largest double, whose 15 digits round
  // up past it.
  double back = d;
  std::from_chars(buf, r.ptr, back);
  return back;
}

}  // namespace trova
