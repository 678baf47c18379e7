// Code points over UTF-16 text: a surrogate pair counts as one character.
// Positions are 1-based.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trova {

constexpr bool IsHighSurrogateChar(wchar_t c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogateChar(wchar_t c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }

// Code units that are not low surrogates (a lone high surrogate counts, a lone low one not).
int CodePointLength(std::wstring_view text) noexcept;

struct CodeUnitRange {
  int first;  // 1-based code unit of the first code point
  int last;   // 1-based code unit ending the last code point
  int count;  // number of code units
};
// The code units of code points start .. start + count - 1. An empty text gives
// {start, start + count - 1, count}; a range past the end is cut at the end.
CodeUnitRange CodePointRange(std::wstring_view text, int start, int count) noexcept;
// The text of those code points; empty when start < 1 or past the end, the rest of the
// text when count runs past it. Never splits a surrogate pair.
std::wstring CopyCodePoints(std::wstring_view text, int start, int count);

// Code points with a 0 terminator; surrogate pairs combined, lone surrogates dropped.
// An empty text gives an empty array (no terminator).
std::vector<uint32_t> TextToUCS4(std::wstring_view text);
// Back to UTF-16; a final 0 is not copied; an array starting with 0 gives "".
std::wstring UCS4ToText(const std::vector<uint32_t>& codePoints);
std::wstring CodePointToText(uint32_t codePoint);
// First code point of a non-empty text; throws std::out_of_range for an empty one.
uint32_t FirstCodePoint(std::wstring_view text);

}  // namespace trova
