/*
 * Counts, cuts and converts UTF-16 text by code point. The counting side treats every unit that is
 * not a low surrogate as the start of a character; CopyCodePoints builds on CodePointRange for its
 * positions. The converting side joins surrogate pairs into 32-bit values and splits them again,
 * with a closing 0 in the arrays. Each call scans its text afresh and keeps no state.
 */
#include "trova/common/codepoints.h"

#include <stdexcept>

namespace trova {

int CodePointLength(std::wstring_view text) noexcept {
  int n = 0;
  for (wchar_t c : text)
    if (!IsLowSurrogateChar(c)) ++n;
  return n;
}

CodeUnitRange CodePointRange(std::wstring_view text, int start, int count) noexcept {
  if (text.empty()) return {start, start + count - 1, count};
  const int len = int(text.size());
  // Unit index (0-based) where the k-th code point (1-based) begins; len when past the end.
  auto beginOf = [&](int k) {
    int seen = 0;
    for (int i = 0; i < len; ++i) {
      if (!IsLowSurrogateChar(text[size_t(i)]) && ++seen == k) return i;
    }
    return len;
  };
  if (start < 1) start = 1;
  if (count < 0) count = 0;
  const int first = beginOf(start);
  int end = first;  // one past the last unit of the range
  int taken = 0;
  // Each round takes one unit and the low surrogates behind it. For a, hi, lo, b, c with start 2
  // and count 2, first is 1 and end moves to 3, then 4, giving {2, 4, 3}.
  while (end < len && taken < count) {
    ++end;
    while (end < len && IsLowSurrogateChar(text[size_t(end)])) ++end;
    ++taken;
  }
  // The exclusive 0-based end equals the inclusive 1-based last unit. When nothing was taken, last
  // is first - 1 and the count is 0.
  return {first + 1, end, end - first};
}

std::wstring CopyCodePoints(std::wstring_view text, int start, int count) {
  if (start < 1 || count < 1 || text.empty()) return {};
  const auto r = CodePointRange(text, start, count);
  if (r.count <= 0) return {};
  return std::wstring(text.substr(size_t(r.first - 1), size_t(r.count)));
}

std::vector<uint32_t> TextToUCS4(std::wstring_view text) {
  std::vector<uint32_t> out;
  if (text.empty()) return out;
  out.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (IsHighSurrogateChar(c)) {
      if (i + 1 < text.size() && IsLowSurrogateChar(text[i + 1])) {
        // Ten bits come from each half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        out.push_back(0x10000u + ((uint32_t(c) - 0xD800u) << 10) + (uint32_t(text[i + 1]) - 0xDC00u));
        ++i;
      }
    } else if (!IsLowSurrogateChar(c)) {
      out.push_back(uint32_t(c));
    }
  }
  out.push_back(0);
  return out;
}

std::wstring CodePointToText(uint32_t cp) {
  // Values beyond Unicode become the replacement character, which also keeps the pair arithmetic
  // below in range.
  if (cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x10000) return std::wstring(1, wchar_t(cp));
  cp -= 0x10000;
  // The reverse split: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D and lower ten bits
  // 0x200 give D83D DE00.
  const wchar_t pair[2] = {wchar_t(0xD800 + (cp >> 10)), wchar_t(0xDC00 + (cp & 0x3FF))};
  return std::wstring(pair, 2);
}

std::wstring UCS4ToText(const std::vector<uint32_t>& cps) {
  std::wstring out;
  if (cps.empty() || cps[0] == 0) return out;
  size_t n = cps.size();
  // Drops one terminator only; a 0 further inside is copied as a null character.
  if (cps[n - 1] == 0) --n;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out += CodePointToText(cps[i]);
  return out;
}

uint32_t FirstCodePoint(std::wstring_view text) {
  if (text.empty()) throw std::out_of_range("FirstCodePoint of an empty text");
  const wchar_t c = text[0];
  // A lone surrogate is returned as it stands, whereas TextToUCS4 drops it.
  if (IsHighSurrogateChar(c) && text.size() > 1 && IsLowSurrogateChar(text[1]))
    return 0x10000u + ((uint32_t(c) - 0xD800u) << 10) + (uint32_t(text[1]) - 0xDC00u);
  return uint32_t(c);
}

}  // namespace trova
