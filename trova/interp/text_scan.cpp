/*
 * Splits and counts script text at characters outside quotes and brackets, in single left-to-right
 * passes. CutTopLevel peels off one piece per call through FindTopLevel; CountTopLevelChar and
 * JoinIndexBrackets track quotes themselves. A doubled quote inside a literal toggles twice, so
 * the state comes out unchanged.
 */
#include "trova/interp/text_scan.h"

namespace trova {

size_t FindTopLevel(std::wstring_view text, std::wstring_view delims, bool quotes,
                    bool parens, bool brackets) noexcept {
  bool inQuote = false;
  int paren = 0;
  int bracket = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (quotes && c == L'"') {
      inQuote = !inQuote;
      continue;
    }
    if (inQuote) continue;
    if (parens) {
      if (c == L'(') ++paren;
      else if (c == L')') --paren;
    }
    if (brackets) {
      if (c == L'[') ++bracket;
      else if (c == L']') --bracket;
    }
    // Depth is updated before this test, so a tracked ) that closes the outermost level can itself
    // match. A surplus closer makes the depth negative, which still counts as top level.
    if (paren <= 0 && bracket <= 0 && delims.find(c) != std::wstring_view::npos) return i;
  }
  return kNotFound;
}

std::wstring_view CutTopLevel(std::wstring_view& text, std::wstring_view delims,
                              wchar_t& delim, bool quotes, bool parens,
                              bool brackets) noexcept {
  const size_t p = FindTopLevel(text, delims, quotes, parens, brackets);
  if (p == kNotFound) {
    // A zero delim marks the last piece: "a," gives "a" with a comma, then an empty piece with 0.
    std::wstring_view head = text;
    text = {};
    delim = 0;
    return head;
  }
  std::wstring_view head = text.substr(0, p);
  delim = text[p];
  text.remove_prefix(p + 1);
  return head;
}

std::wstring_view Trimmed(std::wstring_view s) noexcept {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && s[b] <= L' ') ++b;
  while (e > b && s[e - 1] <= L' ') --e;
  return s.substr(b, e - b);
}

int32_t CountTopLevelChar(wchar_t ch, std::wstring_view text, bool brackets, bool parens) {
  int32_t count = 0;
  bool inQuote = false;
  int paren = 0;
  int bracket = 0;
  for (const wchar_t c : text) {
    if (c == L'"') {
      inQuote = !inQuote;
      // When quotes themselves are counted, only the closing one passes the test below, so each
      // pair counts once.
      if (ch != L'"') continue;
    }
    if (!inQuote) {
      if (parens) {
        if (c == L'(') ++paren;
        else if (c == L')') --paren;
      }
      if (brackets) {
        if (c == L'[') ++bracket;
        else if (c == L']') --bracket;
      }
    }
    if (c == ch && !inQuote && paren < 1 && bracket < 1) ++count;
  }
  return count;
}

std::wstring JoinIndexBrackets(std::wstring_view indexPart) {
  std::wstring out;
  out.reserve(indexPart.size());
  bool inQuote = false;
  for (size_t i = 0; i < indexPart.size(); ++i) {
    const wchar_t c = indexPart[i];
    if (c == L'"') inQuote = !inQuote;
    // The index part 1][2 becomes 1,2; with a space between the brackets both stay.
    if (!inQuote && c == L']' && i + 1 < indexPart.size() && indexPart[i + 1] == L'[') {
      out.push_back(L',');
      ++i;
      continue;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace trova
