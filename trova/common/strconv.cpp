/*
 * Converts text between UTF-16 and byte encodings, and trims, compares and upper-cases it. Each
 * conversion asks the platform for the length first and then fills a string of that size; empty
 * input, input longer than an int can count and a failed length call give an empty result. No
 * state is kept between calls.
 */
#include "trova/common/strconv.h"

#include <windows.h>

#include <climits>

namespace trova {

// Everything up to U+0020 counts as blank, control characters and nulls included. The result
// points into the caller's text and must not outlive it.
std::wstring_view TrimView(std::wstring_view s) noexcept {
  size_t b = 0, e = s.size();
  while (b < e && s[b] <= L' ') ++b;
  while (e > b && s[e - 1] <= L' ') --e;
  return s.substr(b, e - b);
}

std::wstring TrimText(std::wstring_view s) { return std::wstring(TrimView(s)); }

std::wstring AsciiUpperCase(std::wstring_view s) {
  std::wstring r(s);
  AsciiUpperCaseInPlace(r);
  return r;
}

void AsciiUpperCaseInPlace(std::wstring& s) noexcept {
  for (auto& c : s) c = AsciiUpper(c);
}

bool EqualsNoCaseAscii(std::wstring_view a, std::wstring_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

std::wstring UnicodeUpperCase(std::wstring_view s) {
  std::wstring r(s);
  if (r.empty()) return r;
  // LCMAP_UPPERCASE maps code unit for code unit, so the length stays.
  const int n = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, s.data(), int(s.size()),
                              r.data(), int(r.size()), nullptr, nullptr, 0);
  // After a failure r may not hold usable text, so the fallback starts again from s.
  if (n != int(s.size())) r = AsciiUpperCase(s);
  return r;
}

std::wstring AnsiToWide(std::string_view bytes) {
  if (bytes.empty()) return {};
  if (bytes.size() > size_t(INT_MAX)) return {};
  // With an explicit length no terminator is counted, so n is the exact text length and embedded
  // nulls are kept.
  const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
  std::wstring r(size_t(n), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), r.data(), n);
  return r;
}

std::string WideToAnsi(std::wstring_view text) {
  if (text.empty()) return {};
  if (text.size() > size_t(INT_MAX)) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string r(size_t(n), '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), r.data(), n, nullptr, nullptr);
  return r;
}

bool SurvivesAnsi(std::wstring_view text) {
  bool ascii = true;
  for (wchar_t c : text)
    if (c >= 0x80) { ascii = false; break; }
  if (ascii) return true;
  // A character the code page lacks comes back as a substitute, so the two texts differ.
  return AnsiToWide(WideToAnsi(text)) == text;
}

bool IsJapaneseCodePage() noexcept { return GetACP() == 932; }

std::wstring Utf8ToWide(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > size_t(INT_MAX)) return {};
  // With no flags set, malformed bytes are replaced by U+FFFD instead of failing the call.
  const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), nullptr, 0);
  std::wstring r(size_t(n), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), r.data(), n);
  return r;
}

std::string WideToUtf8(std::wstring_view text) {
  if (text.empty() || text.size() > size_t(INT_MAX)) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string r(size_t(n), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), r.data(), n, nullptr, nullptr);
  return r;
}

// Plain ASCII and malformed bytes both give false, so false alone does not rule out valid UTF-8.
bool IsMultiByteUtf8(std::string_view bytes) noexcept {
  bool multi = false;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    const unsigned c = p[i];
    if (c < 0x80) { ++i; continue; }
    size_t len;
    unsigned cp;
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
    else return false;
    if (i + len > n) return false;
    // For the bytes E3 81 82, cp goes from 3 to 0xC1 to 0x3042.
    for (size_t k = 1; k < len; ++k) {
      const unsigned t = p[i + k];
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    // Overlong two-byte forms are already excluded by the lower bound 0xC2, so only the longer
    // forms are tested by value.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    multi = true;
    i += len;
  }
  return multi;
}

}  // namespace trova
