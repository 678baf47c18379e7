// Quote-aware searching and splitting shared by the reader, preparation and pairing code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "trova/common/strconv.h"
#include "trova/common/tokens.h"

namespace trova::prep {

// 0-based position of the n-th occurrence of what outside double quotes (and, when
// asked, at parenthesis and bracket depth 0 or below), or npos: PosOutsideQuotes in
// the index convention of std::wstring.
inline size_t FindOutsideQuotes(std::wstring_view text, std::wstring_view what, bool parens = false,
                                bool brackets = false, int n = 1) {
  const int pos = PosOutsideQuotes(what, text, parens, brackets, n);
  return pos > 0 ? size_t(pos - 1) : std::wstring_view::npos;
}

// Splits at every occurrence of sep outside double quotes (and, when asked, parentheses
// and brackets); pieces are trimmed, empty ones kept unless skipEmpty. The depth is
// carried across pieces, and the text after the last separator is always a piece.
inline std::vector<std::wstring> SplitOutside(std::wstring_view text, wchar_t sep, bool parens,
                                              bool brackets, bool skipEmpty) {
  std::vector<std::wstring> out;
  bool inQuote = false;
  int paren = 0, bracket = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'"') {
      inQuote = !inQuote;
    } else if (!inQuote) {
      if (parens && c == L'(') ++paren;
      else if (parens && c == L')') --paren;
      else if (brackets && c == L'[') ++bracket;
      else if (brackets && c == L']') --bracket;
      else if (c == sep && paren <= 0 && bracket <= 0) {
        std::wstring piece = TrimText(text.substr(start, i - start));
        if (!skipEmpty || !piece.empty()) out.push_back(std::move(piece));
        start = i + 1;
      }
    }
  }
  std::wstring piece = TrimText(text.substr(start));
  if (!skipEmpty || !piece.empty()) out.push_back(std::move(piece));
  return out;
}

}  // namespace trova::prep
