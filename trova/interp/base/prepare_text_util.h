// Quote-aware searching and splitting shared by the reader, preparation and pairing code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "trova/common/strconv.h"
#include "trova/common/tokens.h"
#include "trova/interp/base/text_scan.h"

namespace trova::prep {

// 0-based position of the n-th occurrence of what outside double quotes (and, when
// asked, at parenthesis and bracket depth 0 or below), or npos: PosOutsideQuotes in
// the index convention of std::wstring.
inline size_t FindOutsideQuotes(std::wstring_view text, std::wstring_view what, bool parens = false,
                                bool brackets = false, int n = 1) {
  const int pos = PosOutsideQuotes(what, text, parens, brackets, n);
  return pos > 0 ? size_t(pos - 1) : std::wstring_view::npos;
}

// Splits at every occurrence of sep (no quote, parenthesis or bracket) outside double
// quotes and, when asked, outside parentheses and brackets; pieces are trimmed, empty
// ones kept unless skipEmpty. The text after the last separator is always a piece.
inline std::vector<std::wstring> SplitOutside(std::wstring_view text, wchar_t sep, bool parens,
                                              bool brackets, bool skipEmpty) {
  std::vector<std::wstring> out;
  const auto add = [&out, skipEmpty](std::wstring_view piece) {
    std::wstring trimmed = TrimText(piece);
    if (!skipEmpty || !trimmed.empty()) out.push_back(std::move(trimmed));
  };
  size_t start = 0;
  ForEachTopLevel(sep, text, brackets, parens, [&](size_t i) {
    add(text.substr(start, i - start));
    start = i + 1;
  });
  add(text.substr(start));
  return out;
}

}  // namespace trova::prep
