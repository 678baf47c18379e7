// Small text routines shared by the reader, preparation and pairing code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trova::prep {

// Removes blanks and control characters at both ends.
inline std::wstring Trim(std::wstring_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] <= L' ') ++b;
  while (e > b && s[e - 1] <= L' ') --e;
  return std::wstring(s.substr(b, e - b));
}

inline bool StartsWith(std::wstring_view s, std::wstring_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

inline bool EndsWith(std::wstring_view s, std::wstring_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// ASCII upper-casing (a-z only), as the name tables do.
inline std::wstring UpperAscii(std::wstring_view s) {
  std::wstring r(s);
  for (auto& c : r)
    if (c >= L'a' && c <= L'z') c = wchar_t(c - 32);
  return r;
}

// The text before the first blank, and the trimmed rest.
inline void SplitFirstWord(std::wstring_view line, std::wstring& word, std::wstring& rest) {
  const size_t p = line.find(L' ');
  if (p == std::wstring_view::npos) {
    word = Trim(line);
    rest.clear();
  } else {
    word = Trim(line.substr(0, p));
    rest = Trim(line.substr(p + 1));
  }
}

// 0-based position of the first occurrence of what outside double quotes (and, when
// asked, at parenthesis and bracket depth 0 or below), or npos. Each character updates
// the quote and depth state before the test, so a closing quote counts as outside.
inline size_t FindOutsideQuotes(std::wstring_view text, std::wstring_view what, bool parens = false,
                                bool brackets = false, size_t from = 0) {
  if (what.empty() || text.size() < what.size()) return std::wstring_view::npos;
  bool inQuote = false;
  int paren = 0, bracket = 0;
  const size_t last = text.size() - what.size();
  for (size_t i = 0; i <= last; ++i) {
    const wchar_t c = text[i];
    if (c == L'"') {
      inQuote = !inQuote;
    } else if (!inQuote) {
      if (parens && c == L'(') ++paren;
      else if (parens && c == L')') --paren;
      else if (brackets && c == L'[') ++bracket;
      else if (brackets && c == L']') --bracket;
    }
    if (i >= from && !inQuote && paren <= 0 && bracket <= 0 && text.compare(i, what.size(), what) == 0)
      return i;
  }
  return std::wstring_view::npos;
}

// Splits at every occurrence of sep outside double quotes (and, when asked, parentheses
// and brackets); pieces are trimmed, empty ones kept unless skipEmpty.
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
        std::wstring piece = Trim(text.substr(start, i - start));
        if (!skipEmpty || !piece.empty()) out.push_back(std::move(piece));
        start = i + 1;
      }
    }
  }
  std::wstring piece = Trim(text.substr(start));
  if (!skipEmpty || !piece.empty()) out.push_back(std::move(piece));
  return out;
}

}  // namespace trova::prep
