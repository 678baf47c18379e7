/*
 * Turns tagged script values into numbers, integers and text, and puts two values in order. For
 * text output SignificantDigits picks the digits and FormatGeneralInto lays them out; text input
 * is narrowed to bytes where needed and read by ParseDecimalBytes. Integer conversion falls back
 * on the conversion to double followed by half-to-even rounding, while comparison tries exact
 * integers, then doubles, then text. The functions returning bool leave their output argument
 * untouched when they return false. Nothing lasts between calls but a scratch buffer per thread,
 * so no order of calls is needed.
 */
#include "trova/common/value_convert.h"

#include <windows.h>
#include <oleauto.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "trova/common/strconv.h"

namespace trova {

namespace {

// Rounds the exact value to `digits` significant digits, halves away from zero as the
// platform's conversion does, and returns the digits and the decimal exponent.
void SignificantDigits(double d, int digits, char* out, int& exponent) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, digits);
  // buf holds d.ddd...e+XX with digits + 1 significant digits: a '5' in the last place
  // may be an exact half, which to_chars would round to even.
  const char* e = static_cast<const char*>(std::memchr(buf, 'e', size_t(r.ptr - buf)));
  bool tie = false;
  // A last digit of 5 only hints at a half: 0.2500001 cut to two digits also ends in 5. The costly
  // exact expansion runs just for these candidates.
  if (e && e[-1] == '5') {
    // A double has at most 767 significant digits, so 800 places after the point show its exact
    // value; with point and exponent that fits in 900 characters. One buffer per thread keeps it
    // off the stack without a lock.
    static thread_local char exact[900];
    auto rx = std::to_chars(exact, exact + sizeof exact, d, std::chars_format::scientific, 800);
    const char* ex = static_cast<const char*>(std::memchr(exact, 'e', size_t(rx.ptr - exact)));
    // exact: d.<800 digits>; digit index k (0-based significant) sits at k==0 ? 0 : k+1.
    if (ex && exact[digits + 1] == '5') {
      tie = true;
      // One nonzero digit after the 5 puts the value above the half, where the ordinary rounding
      // below already goes up.
      for (const char* p = exact + digits + 2; p < ex; ++p)
        if (*p != '0') { tie = false; break; }
    }
  }
  if (!tie) {
    // Rounding again from d, not from buf, avoids rounding twice. A carry is already in the
    // exponent: 9.96 to two digits gives 1.0e+01.
    r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, digits - 1);
    e = static_cast<const char*>(std::memchr(buf, 'e', size_t(r.ptr - buf)));
    int k = 0;
    for (const char* p = buf; p < e; ++p)
      if (*p >= '0' && *p <= '9') out[k++] = *p;
    // from_chars refuses a leading '+', so it is skipped; a '-' is kept and read as the sign.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exponent);
    return;
  }
  // Exact half: take the first `digits` digits and round away from zero.
  int k = 0;
  // In a tie buf is exact, so its leading digits are the truncated value: 1234567890123465 at 15
  // digits gives 123456789012346, and the step below makes the last digit 7.
  for (const char* p = buf; k < digits; ++p)
    if (*p >= '0' && *p <= '9') out[k++] = *p;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exponent);
  // Carries through trailing nines. If i drops below 0 the digits were all nines: 9.5 at one digit
  // becomes "0", then "1" with the exponent raised to 1, which is 10.
  int i = digits - 1;
  while (i >= 0 && out[i] == '9') out[i--] = '0';
  if (i >= 0) {
    ++out[i];
  } else {
    out[0] = '1';
    ++exponent;
  }
}

// Writes the decimal digits of u (with a leading "-" when neg) into out.
void UnsignedInto(uint64_t u, bool neg, std::wstring& out) {
  // 24 places hold the 20 digits of the largest 64-bit number and a sign.
  wchar_t buf[24];
  wchar_t* p = buf + 24;
  // Fills the buffer from its end, lowest digit first; testing u after the step lets zero still
  // write "0".
  do { *--p = wchar_t(L'0' + u % 10); u /= 10; } while (u);
  if (neg) *--p = L'-';
  out.assign(p, size_t(buf + 24 - p));
}

void SignedInto(int64_t i, std::wstring& out) {
  // Negating as unsigned gives the magnitude of the lowest int64_t too, 9223372036854775808, where
  // -i would overflow.
  if (i < 0) UnsignedInto(0 - uint64_t(i), true, out);
  else UnsignedInto(uint64_t(i), false, out);
}

// Writes d with `digits` significant digits into s (replacing its text, reusing its room).
void FormatGeneralInto(double d, int digits, std::wstring& s) {
  s.clear();
  if (std::isnan(d)) { s = L"NAN"; return; }
  if (std::isinf(d)) { s = d < 0 ? L"-INF" : L"INF"; return; }
  // Negative zero compares equal to 0 and leaves here as well, so it prints without a sign.
  if (d == 0) { s = L"0"; return; }
  // A whole number of at most `digits` digits is written exactly as its integer: no
  // rounding to do (keys and counters built from numbers take this way).
  static constexpr double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                      1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // The digits range guards the table index, and the size limit keeps the cast inside int64_t.
  // With 15 digits 999999999999999 passes, while 1e15 does not and gets its exponent form below.
  if (digits >= 1 && digits <= 15 && std::fabs(d) < kPow10[digits] && d == std::trunc(d)) {
    SignedInto(static_cast<int64_t>(d), s);
    return;
  }
  char dig[32];
  int exp10 = 0;
  const bool neg = d < 0;
  SignificantDigits(std::fabs(d), digits, dig, exp10);
  // Drops trailing zeros but keeps one digit: 0.1 + 0.2 rounds to 300000000000000 with exponent
  // -1, leaving "3" and so "0.3".
  int n = digits;
  while (n > 1 && dig[n - 1] == '0') --n;
  if (neg) s += L'-';
  // The exponent tested is the one after rounding: 999999999999999.9 has become 1 with exponent 15
  // and prints as "1E+15".
  if (exp10 < -4 || exp10 >= digits) {
    s += wchar_t(dig[0]);
    if (n > 1) {
      s += L'.';
      for (int i = 1; i < n; ++i) s += wchar_t(dig[i]);
    }
    s += L'E';
    s += exp10 < 0 ? L'-' : L'+';
    const int a = exp10 < 0 ? -exp10 : exp10;
    // The exponent has at least two digits and a third from 100 up: 5 gives "05", 300 gives "300".
    if (a >= 100) s += wchar_t(L'0' + a / 100);
    s += wchar_t(L'0' + a / 10 % 10);
    s += wchar_t(L'0' + a % 10);
  } else if (exp10 < 0) {
    s += L"0.";
    // Writes one zero fewer than the exponent's size: 0.00025 has exponent -4, so three zeros
    // precede "25".
    for (int i = -1; i > exp10; --i) s += L'0';
    for (int i = 0; i < n; ++i) s += wchar_t(dig[i]);
  } else {
    // Puts back zeros trimmed from the whole part: a float just under 120 rounds to 120.0000, is
    // cut to "12" with exponent 2, and must print as "120".
    for (int i = 0; i <= exp10; ++i) s += i < n ? wchar_t(dig[i]) : L'0';
    if (n > exp10 + 1) {
      s += L'.';
      for (int i = exp10 + 1; i < n; ++i) s += wchar_t(dig[i]);
    }
  }
}

std::wstring FormatGeneral(double d, int digits) {
  std::wstring s;
  // At 15 digits the longest result has 22 characters, as in -1.23456789012345E-300, so this room
  // is enough.
  s.reserve(32);
  FormatGeneralInto(d, digits, s);
  return s;
}

std::wstring Unsigned(uint64_t u, bool neg) {
  std::wstring s;
  UnsignedInto(u, neg, s);
  return s;
}

// Checks the form by hand before from_chars sees it, because from_chars also takes "inf" and "nan"
// and stops without an error at trailing text. The sign is taken off first since from_chars
// refuses '+'.
bool ParseDecimalBytes(const char* s, size_t n, double& out) noexcept {
  size_t i = 0;
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  while (n > i && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
  if (i == n) return false;
  bool neg = false;
  if (s[i] == '+' || s[i] == '-') { neg = s[i] == '-'; ++i; }
  const size_t start = i;
  // Counts digits on both sides of the point together, so ".5" and "5." pass and a lone "." fails.
  size_t mant = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') { ++i; ++mant; }
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') { ++i; ++mant; }
  }
  if (mant == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t ed = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') { ++i; ++ed; }
    if (ed == 0) return false;
  }
  if (i != n) return false;
  double v = 0;
  auto r = std::from_chars(s + start, s + n, v, std::chars_format::general);
  if (r.ptr != s + n) return false;
  // from_chars reports too large and too small with the same code, so the exponent's sign decides:
  // "1e-999" reads as 0 and "1e999" fails.
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is no number.
    const char* e = static_cast<const char*>(std::memchr(s + start, 'e', n - start));
    if (!e) e = static_cast<const char*>(std::memchr(s + start, 'E', n - start));
    // e[1] can be read because the check above demanded at least one exponent digit.
    if (!e || e[1] != '-') return false;
    v = 0;
  } else if (r.ec != std::errc()) {
    return false;
  }
  out = neg ? -v : v;
  return true;
}

// Characters from 0x80 up are refused before narrowing; otherwise U+0131 would lose its high byte
// and read as '1'. Up to 128 characters stay on the stack.
bool TextToDouble(std::wstring_view t, double& out) noexcept {
  char small[128];
  if (t.size() <= sizeof small) {
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] >= 0x80) return false;
      small[i] = char(t[i]);
    }
    return ParseDecimalBytes(small, t.size(), out);
  }
  // The string may throw for lack of memory, and an exception leaving a noexcept function would
  // end the program, so it becomes false.
  try {
    std::string big(t.size(), '\0');
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] >= 0x80) return false;
      big[i] = char(t[i]);
    }
    return ParseDecimalBytes(big.data(), big.size(), out);
  } catch (...) {
    return false;
  }
}

}  // namespace

std::wstring FormatDouble(double d) { return FormatGeneral(d, 15); }
// Widening a float to double is exact; seven digits then hide its binary tail, so 0.1f prints as
// "0.1".
std::wstring FormatSingle(float f) { return FormatGeneral(double(f), 7); }

std::wstring FormatCurrency(int64_t scaled) {
  const bool neg = scaled < 0;
  const uint64_t a = neg ? 0 - uint64_t(scaled) : uint64_t(scaled);
  // The sign is passed apart from the quotient, which may be 0: -1 has whole part 0 and must still
  // print as "-0.0001".
  std::wstring s = Unsigned(a / 10000, neg);
  unsigned frac = unsigned(a % 10000);
  if (frac) {
    wchar_t f[5] = {wchar_t(L'0' + frac / 1000), wchar_t(L'0' + frac / 100 % 10),
                    wchar_t(L'0' + frac / 10 % 10), wchar_t(L'0' + frac % 10), 0};
    // frac is not 0 here, so the loop meets a nonzero digit before running off the front. Leading
    // zeros stay: 5 gives "0005", that is ".0005".
    int n = 4;
    while (f[n - 1] == L'0') --n;
    s += L'.';
    s.append(f, size_t(n));
  }
  return s;
}

std::wstring FormatOleDate(double date) {
  BSTR b = nullptr;
  // A date the platform refuses is shown as its plain number instead of failing.
  if (FAILED(VarBstrFromDate(date, LOCALE_INVARIANT, 0, &b)) || !b) return FormatDouble(date);
  std::wstring s(b, SysStringLen(b));
  SysFreeString(b);
  return s;
}

bool ParseDecimal(std::wstring_view text, double& out) noexcept { return TextToDouble(text, out); }

bool RoundHalfEvenToInt64(double d, int64_t& out) noexcept {
  if (!std::isfinite(d)) return false;
  double r = std::floor(d);
  const double diff = d - r;
  // diff is measured up from the floor, so negatives need no case of their own: -2.5 has floor -3,
  // which is odd, and goes to -2; 2.5 has floor 2 and stays.
  if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
  // 2^63 is exactly representable; the range is [-2^63, 2^63).
  if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
  out = int64_t(r);
  return true;
}

bool TryToDouble(const Value& v, double& out) noexcept {
  switch (v.type()) {
    case VType::Empty: out = 0; return true;
    case VType::Single: case VType::Double: case VType::Date: out = v.rawDouble(); return true;
    case VType::Currency: out = double(v.rawInt()) / 10000.0; return true;
    // The payload is held as signed bits; without the cast, values from 2^63 up would turn
    // negative.
    case VType::UInt64: out = double(uint64_t(v.rawInt())); return true;
    case VType::Boolean: out = v.rawInt() ? 1.0 : 0.0; return true;
    case VType::SmallInt: case VType::Integer: case VType::ShortInt: case VType::Byte:
    case VType::Word: case VType::LongWord: case VType::Int64:
      out = double(v.rawInt());
      return true;
    case VType::UStr: case VType::OleStr:
      return TextToDouble(v.wide(), out);
    case VType::AStr: {
      const auto b = v.bytes();
      for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
      return ParseDecimalBytes(b.data(), b.size(), out);
    }
    default:
      return false;
  }
}

// Integers and Currency are answered without a double, whose 53-bit precision would change large
// values. The other kinds go through TryToDouble and RoundHalfEvenToInt64.
bool TryToInt64(const Value& v, int64_t& out) noexcept {
  switch (v.type()) {
    case VType::Empty: out = 0; return true;
    case VType::Boolean: out = v.rawInt() ? 1 : 0; return true;
    case VType::SmallInt: case VType::Integer: case VType::ShortInt: case VType::Byte:
    case VType::Word: case VType::LongWord: case VType::Int64:
      out = v.rawInt();
      return true;
    case VType::UInt64:
      // A set top bit means 2^63 or more, which int64_t cannot hold.
      if (v.rawInt() < 0) return false;
      out = v.rawInt();
      return true;
    case VType::Currency: {
      const int64_t s = v.rawInt();
      int64_t q = s / 10000, r = s % 10000;
      // Division truncates toward zero, so a negative remainder is moved up: -35000 gives q -3, r
      // -5000, then q -4, r 5000. That is a half on an even q, so the result is -4.
      if (r < 0) { r += 10000; --q; }  // floor division
      if (r > 5000 || (r == 5000 && (q & 1))) ++q;
      out = q;
      return true;
    }
    default: {
      double d;
      return TryToDouble(v, d) && RoundHalfEvenToInt64(d, out);
    }
  }
}

// Double, Single and the integer kinds are written straight into out; Currency and Date build a
// string of their own that is then moved in.
bool TryToText(const Value& v, std::wstring& out) {
  switch (v.type()) {
    case VType::Empty: out.clear(); return true;
    case VType::UStr: case VType::OleStr: out = v.wideString(); return true;
    case VType::AStr: out = AnsiToWide(v.bytes()); return true;
    case VType::Double: FormatGeneralInto(v.rawDouble(), 15, out); return true;
    case VType::Single: FormatGeneralInto(double(float(v.rawDouble())), 7, out); return true;
    case VType::Currency: out = FormatCurrency(v.rawInt()); return true;
    case VType::Date: out = FormatOleDate(v.rawDouble()); return true;
    case VType::Boolean: out = v.rawInt() ? L"True" : L"False"; return true;
    case VType::UInt64: UnsignedInto(uint64_t(v.rawInt()), false, out); return true;
    case VType::SmallInt: case VType::Integer: case VType::ShortInt: case VType::Byte:
    case VType::Word: case VType::LongWord: case VType::Int64:
      SignedInto(v.rawInt(), out);
      return true;
    default:
      return false;
  }
}

std::wstring ToText(const Value& v) {
  std::wstring s;
  if (TryToText(v, s)) return s;
  switch (v.type()) {
    case VType::Null: return L"NULL";
    case VType::Error: return L"ERROR";
    case VType::Dispatch: case VType::Unknown:
      if (!v.object()) return L"NOTHING";
      return Unsigned(uint64_t(reinterpret_cast<uintptr_t>(v.object())), false);
    default:
      return {};
  }
}

bool TryCompareNumbers(const Value& a, const Value& b, int& order) noexcept {
  const bool an = a.isNumber() || a.isEmpty(), bn = b.isNumber() || b.isEmpty();
  if (!an || !bn) return false;
  // Gives a value as int64_t when that loses nothing. A UInt64 from 2^63 up is refused and goes on
  // to the comparison as doubles; a nonzero Boolean counts as 1 whatever its raw payload.
  auto exactInt = [](const Value& v, int64_t& i) {
    if (v.isEmpty()) { i = 0; return true; }
    if (!v.isIntegral()) return false;
    if (v.type() == VType::UInt64 && v.rawInt() < 0) return false;
    i = v.type() == VType::Boolean ? (v.rawInt() ? 1 : 0) : v.rawInt();
    return true;
  };
  int64_t ia, ib;
  if (exactInt(a, ia) && exactInt(b, ib)) {
    order = ia < ib ? -1 : (ia > ib ? 1 : 0);
    return true;
  }
  // Both sides carry the same scale of 10000, so the raw integers order them without rounding.
  if (a.type() == VType::Currency && b.type() == VType::Currency) {
    order = a.rawInt() < b.rawInt() ? -1 : (a.rawInt() > b.rawInt() ? 1 : 0);
    return true;
  }
  double da, db;
  if (!TryToDouble(a, da) || !TryToDouble(b, db)) return false;
  // NaN has no place in the order; for two numbers this false leads CompareValues to its
  // exception.
  if (std::isnan(da) || std::isnan(db)) return false;
  order = da < db ? -1 : (da > db ? 1 : 0);
  return true;
}

int CompareValues(const Value& a, const Value& b) {
  // Two Nulls give 0, and Null against anything else gives 0 - 1 = -1. This must come first, since
  // the later steps would reject Null.
  if (a.isNull() || b.isNull()) return int(!a.isNull()) - int(!b.isNull());
  int order;
  // Tried before the text comparison, so Empty against a number counts as 0; against a text this
  // fails and Empty becomes "" below.
  if (TryCompareNumbers(a, b, order)) return order;
  const bool at = a.isString() || a.isEmpty(), bt = b.isString() || b.isEmpty();
  if (at && bt) {
    std::wstring sa, sb;
    // The views point into the values themselves or into sa and sb, which must therefore outlive
    // the comparison. Wide texts are compared without a copy.
    std::wstring_view va, vb;
    if (a.isWideText()) va = a.wide(); else { sa = ToText(a); va = sa; }
    if (b.isWideText()) vb = b.wide(); else { sb = ToText(b); vb = sb; }
    const int c = va.compare(vb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // A text that is no number, such as "abc" against 1.0, falls through to the exception.
  if ((a.isNumber() && b.isString()) || (a.isString() && b.isNumber())) {
    double da, db;
    if (TryToDouble(a, da) && TryToDouble(b, db) && !std::isnan(da) && !std::isnan(db))
      return da < db ? -1 : (da > db ? 1 : 0);
  }
  std::string msg = "Could not compare a value of type ";
  for (const wchar_t* p = ValueTypeName(a.type()); *p; ++p) msg += char(*p);
  msg += " with a value of type ";
  for (const wchar_t* p = ValueTypeName(b.type()); *p; ++p) msg += char(*p);
  throw ConversionError(msg);
}

const wchar_t* ValueTypeName(VType t) noexcept {
  // Array is a flag bit joined to the element type, so it is tested before the switch, whose cases
  // match whole values.
  if (uint16_t(t) & uint16_t(VType::Array)) return L"Array";
  switch (t) {
    case VType::Empty: return L"Empty";
    case VType::Null: return L"Null";
    case VType::SmallInt: return L"SmallInt";
    case VType::Integer: return L"Integer";
    case VType::Single: return L"Single";
    case VType::Double: return L"Double";
    case VType::Currency: return L"Currency";
    case VType::Date: return L"Date";
    case VType::OleStr: return L"OleStr";
    case VType::Dispatch: return L"Dispatch";
    case VType::Error: return L"Error";
    case VType::Boolean: return L"Boolean";
    case VType::Variant: return L"Variant";
    case VType::Unknown: return L"Unknown";
    case VType::ShortInt: return L"ShortInt";
    case VType::Byte: return L"Byte";
    case VType::Word: return L"Word";
    case VType::LongWord: return L"LongWord";
    case VType::Int64: return L"Int64";
    case VType::UInt64: return L"UInt64";
    case VType::AStr: return L"String";
    case VType::UStr: return L"UnicodeString";
    default: return L"Unknown type";
  }
}

}  // namespace trova
