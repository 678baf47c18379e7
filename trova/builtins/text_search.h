// Searching text the way the text builtins compare it: code unit by code unit, with the
// letters a to z taken as capitals unless OPTION SAMESTR is in force, and the yen sign
// taken as a backslash on Japanese systems. The texts are never copied to be compared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trova {

// How two code units are compared.
struct TTextFold {
  bool upperAscii = false;  // a-z as A-Z
  bool yen = false;         // U+00A5 as "\"

  bool Identity() const noexcept { return !upperAscii && !yen; }
  wchar_t operator()(wchar_t c) const noexcept {
    if (upperAscii && c >= L'a' && c <= L'z') return wchar_t(c - 32);
    if (yen && c == 0x00A5) return L'\\';
    return c;
  }
};

// 0-based start of the first occurrence of needle in hay that starts at or after from;
// npos when none (an empty needle is found nowhere).
size_t FindFolded(std::wstring_view hay, std::wstring_view needle, size_t from, TTextFold fold) noexcept;
// 0-based start of the last occurrence that starts at or before last; npos when none.
size_t RFindFolded(std::wstring_view hay, std::wstring_view needle, size_t last, TTextFold fold) noexcept;

// 1-based code-unit position of the n-th occurrence of search in text, occurrences
// overlapping (each search starts one unit after the start of the previous
// occurrence); n below 0 counts from the end, 0 and 1 mean the first. 0 when there are
// fewer occurrences or search is empty.
size_t NthOccurrence(std::wstring_view search, std::wstring_view text, int64_t n, TTextFold fold) noexcept;

}  // namespace trova
