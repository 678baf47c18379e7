/*
 * Finds delimiters, dots and parentheses in script text while passing over quoted parts, and
 * rewrites two notations for indexes and call results. Forward searches go through the shared
 * token cutter or ForEachTopLevel, while the search for a matching "(" runs backward with its own
 * depth count. Several positions are 1-based, so the text is indexed with the position minus one.
 */
#include "trova/interp/base/text_scan.h"

#include "trova/common/tokens.h"

namespace trova {

size_t FindTopLevel(std::wstring_view text, std::wstring_view delims, bool quotes,
                    bool parens, bool brackets) noexcept {
  std::wstring_view rest = text;
  wchar_t delim = 0;
  // The piece cut off is as long as the delimiter's position: "a,b" gives 1, while "ab" is cut
  // whole, gives 2, the text's own size, and so counts as not found.
  const size_t head = CutTokenDelim(rest, delims, delim, false, parens, brackets, quotes).size();
  return head < text.size() ? head : kNotFound;
}

std::wstring_view CutTopLevel(std::wstring_view& text, std::wstring_view delims,
                              wchar_t& delim, bool quotes, bool parens,
                              bool brackets) noexcept {
  return CutTokenDelim(text, delims, delim, false, parens, brackets, quotes);
}

int32_t CountTopLevelChar(wchar_t ch, std::wstring_view text, bool brackets, bool parens) {
  int32_t count = 0;
  ForEachTopLevel(ch, text, brackets, parens, [&count](size_t) { ++count; });
  return count;
}

int32_t LastDotPos(std::wstring_view text) {
  int32_t last = 0;
  ForEachTopLevel(L'.', text, true, true, [&last](size_t i) { last = static_cast<int32_t>(i + 1); });
  return last;
}

int32_t FindOpenParenBackward(int32_t count, std::wstring_view text) {
  bool inQuote = false;
  int depth = 0;
  for (int32_t pos = count; pos >= 1; --pos) {
    if (size_t(pos) > text.size()) continue;
    const wchar_t c = text[size_t(pos) - 1];
    if (c == L'"') {
      inQuote = !inQuote;
    } else if (!inQuote) {
      if (c == L')') {
        ++depth;
      } else if (c == L'(') {
        if (depth == 0) return pos;
        --depth;
      }
    }
  }
  return -1;
}

bool RewriteCallMembers(std::wstring& text) {
  for (;;) {
    const int p = PosOutsideQuotes(L").", text, false, false);
    if (p <= 0) return true;
    if (CountTopLevelChar(L'(', text, false, false) != CountTopLevelChar(L')', text, false, false))
      return false;
    // For F(x).M, p is 4; the search starts at 3, just before the ")", and finds the "(" at 2.
    // Each round removes one ").", so the loop ends.
    const int32_t open = FindOpenParenBackward(p - 1, text);
    if (open < 0) return false;
    text[size_t(p) - 1] = L']';
    text[size_t(open) - 1] = L'[';
  }
}

std::wstring JoinIndexBrackets(std::wstring_view indexPart) {
  std::wstring out;
  out.reserve(indexPart.size());
  bool inQuote = false;
  for (size_t i = 0; i < indexPart.size(); ++i) {
    const wchar_t c = indexPart[i];
    if (c == L'"') inQuote = !inQuote;
    if (!inQuote && c == L']' && i + 1 < indexPart.size() && indexPart[i + 1] == L'[') {
      out.push_back(L',');
      // Steps over the "[" as well, so "1][2" becomes "1,2".
      ++i;
      continue;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace trova
