/*
 * Cuts tokens off a text, finds and replaces substrings, and maps characters. The public cutters
 * share one scanner that works on views; the string forms run it on a view of their text and then
 * erase what was consumed. The position search applies the same quote and depth rules without
 * changing the text. Nothing is kept between calls, so quote state and depths start afresh at the
 * beginning of whatever text is passed in.
 */
#include "trova/common/tokens.h"

#include <windows.h>

#include <climits>
#include <cstdint>
#include <stdexcept>

#include "trova/common/strconv.h"

namespace trova {

namespace {

// The token returned is a view into the caller's buffer, valid only as long as that buffer is
// unchanged.
std::wstring_view CutCore(std::wstring_view& text, std::wstring_view delims, wchar_t* delimOut,
                          bool skipEmpty, bool parens, bool brackets, bool quotes) {
  // Cleared first, so that the returns without a delimiter leave 0.
  if (delimOut) *delimOut = 0;
  // A further round is taken only to drop an empty token, and it starts with fresh quote state and
  // depths.
  for (;;) {
    if (text.empty()) return {};
    bool inQuotes = false;
    int parenDepth = 0, bracketDepth = 0;
    size_t i = 0;
    const size_t n = text.size();
    for (; i < n; ++i) {
      const wchar_t c = text[i];
      // The toggle comes before the test, so a closing quote already counts as outside and can
      // itself be a delimiter, while an opening one cannot.
      if (quotes && c == L'"') inQuotes = !inQuotes;
      if (inQuotes) continue;
      if (parens) {
        if (c == L'(') ++parenDepth;
        else if (c == L')') --parenDepth;
      }
      if (brackets) {
        if (c == L'[') ++bracketDepth;
        else if (c == L']') --bracketDepth;
      }
      // Depths are updated before this test. In "f(a,b),c" with parentheses counted, the comma at
      // index 3 has depth 1 and is passed over, and the one at index 6 has depth 0 and ends the
      // token. A stray closer gives a depth below 0, which still counts as outside.
      if (parenDepth <= 0 && bracketDepth <= 0 && delims.find(c) != std::wstring_view::npos) break;
    }
    // An unclosed quote or parenthesis also ends here, with all the rest as one token.
    if (i == n) {
      const auto token = text;
      text = {};
      return token;
    }
    const wchar_t found = text[i];
    const auto token = text.substr(0, i);
    text.remove_prefix(i + 1);
    if (skipEmpty) {
      // An empty token is dropped only while text follows it, so ";" alone still yields one empty
      // token.
      if (token.empty() && !text.empty()) continue;
    } else if (delimOut) {
      *delimOut = found;
    }
    return token;
  }
}

}  // namespace

std::wstring_view CutToken(std::wstring_view& text, std::wstring_view delims, bool skipEmpty,
                           bool countParens, bool countBrackets, bool respectQuotes) {
  return CutCore(text, delims, nullptr, skipEmpty, countParens, countBrackets, respectQuotes);
}

std::wstring CutToken(std::wstring& text, std::wstring_view delims, bool skipEmpty,
                      bool countParens, bool countBrackets, bool respectQuotes) {
  std::wstring_view rest = text;
  // Copied into a string of its own before the erase below, which moves the characters the view
  // points to.
  std::wstring token(CutCore(rest, delims, nullptr, skipEmpty, countParens, countBrackets, respectQuotes));
  // The difference in size is what the scanner consumed: dropped empty tokens, the token and its
  // delimiter.
  text.erase(0, text.size() - rest.size());
  return token;
}

std::wstring_view CutTokenDelim(std::wstring_view& text, std::wstring_view delims, wchar_t& delim,
                                bool skipEmpty, bool countParens, bool countBrackets,
                                bool respectQuotes) {
  return CutCore(text, delims, &delim, skipEmpty, countParens, countBrackets, respectQuotes);
}

std::wstring CutTokenDelim(std::wstring& text, std::wstring_view delims, wchar_t& delim,
                           bool skipEmpty, bool countParens, bool countBrackets,
                           bool respectQuotes) {
  std::wstring_view rest = text;
  std::wstring token(CutCore(rest, delims, &delim, skipEmpty, countParens, countBrackets, respectQuotes));
  text.erase(0, text.size() - rest.size());
  return token;
}

int PosOutsideQuotes(std::wstring_view search, std::wstring_view text, bool countParens,
                     bool countBrackets, int n) {
  if (search.empty() || text.empty()) return 0;
  const size_t first = text.find(search);
  if (first == std::wstring_view::npos) return 0;
  if (n < 1) n = 1;
  // With no quote and no counted opener, depths can only fall below 0, so each position is outside
  // and the plain search result is right.
  if (n == 1 && text.find(L'"') == std::wstring_view::npos &&
      (!countParens || text.find(L'(') == std::wstring_view::npos) &&
      (!countBrackets || text.find(L'[') == std::wstring_view::npos))
    return int(first) + 1;
  bool inQuotes = false;
  int parenDepth = 0, bracketDepth = 0, count = 0;
  const wchar_t s0 = search[0];
  // Cannot wrap around: the search text was found above, so it is no longer than the text.
  const size_t last = text.size() - search.size();
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'"') inQuotes = !inQuotes;
    if (inQuotes) continue;
    if (countParens) {
      if (c == L'(') ++parenDepth;
      else if (c == L')') --parenDepth;
    }
    if (countBrackets) {
      if (c == L'[') ++bracketDepth;
      else if (c == L']') --bracketDepth;
    }
    // The count is raised last, only for a full match outside. The scan moves one unit at a time,
    // so overlapping matches count: the second "aa" in "aaa" is at position 2. Quotes and depth
    // are judged at the first character of a match.
    if (c == s0 && parenDepth <= 0 && bracketDepth <= 0 && i <= last &&
        text.compare(i, search.size(), search) == 0 && ++count == n)
      return int(i) + 1;
  }
  return 0;
}

std::wstring ReplaceAllText(std::wstring_view text, std::wstring_view oldText,
                            std::wstring_view newText, bool ignoreCase) {
  if (text.empty() || oldText.empty()) return std::wstring(text);
  std::wstring upperText, upperOld;
  std::wstring_view hay = text, needle = oldText;
  if (ignoreCase) {
    // Matches are found in the upper-case copies but the pieces are cut from the original at the
    // same offsets, so the mapping must keep each unit in its place.
    upperText = UnicodeUpperCase(text);
    upperOld = UnicodeUpperCase(oldText);
    hay = upperText;
    needle = upperOld;
  }
  // Counted first, so that the result is allocated once at its size.
  size_t count = 0;
  for (size_t at = hay.find(needle); at != std::wstring_view::npos; at = hay.find(needle, at + needle.size())) ++count;
  if (count == 0) return std::wstring(text);
  // Matches do not overlap, so the subtraction cannot go below zero. The product is taken in 64
  // bits: 1024 matches times 2097152 units is 2147483648, too much for a signed 32-bit number.
  const uint64_t size = uint64_t(text.size() - count * needle.size()) + uint64_t(count) * newText.size();
  if (size > kMaxTextUnits) throw std::length_error("Out of memory");
  std::wstring out;
  out.reserve(size_t(size));
  size_t from = 0;
  size_t at = hay.find(needle);
  while (at != std::wstring_view::npos) {
    out.append(text.substr(from, at - from));
    out.append(newText);
    from = at + needle.size();
    // The search goes on in the source, not in the output, so inserted text is never matched
    // again.
    at = hay.find(needle, from);
  }
  out.append(text.substr(from));
  return out;
}

int IndexOfText(const std::vector<std::wstring>& list, std::wstring_view text) {
  // An empty text gives -1 even if the list has an empty entry.
  if (text.empty()) return -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == text) return int(i);
  return -1;
}

std::wstring LCMapText(std::wstring_view text, unsigned long mapFlags) {
  if (text.empty() || text.size() > size_t(INT_MAX)) return std::wstring(text);
  // With no output buffer the call returns the size needed, which may differ from the input's. The
  // length is passed explicitly, so no terminator is counted.
  const int n = LCMapStringW(LOCALE_SYSTEM_DEFAULT, mapFlags, text.data(), int(text.size()), nullptr, 0);
  if (n <= 0) return std::wstring(text);
  std::wstring out(size_t(n), L'\0');
  if (LCMapStringW(LOCALE_SYSTEM_DEFAULT, mapFlags, text.data(), int(text.size()), out.data(), n) != n)
    return std::wstring(text);
  return out;
}

std::wstring CutAtChar(std::wstring& text, wchar_t ch, bool outsideQuotes) {
  size_t at = std::wstring::npos;
  if (outsideQuotes) {
    bool inQuotes = false;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == L'"') inQuotes = !inQuotes;
      // The quote state is updated first, as in the scanner above, so a closing quote counts as
      // outside.
      if (!inQuotes && text[i] == ch) { at = i; break; }
    }
  } else {
    at = text.find(ch);
  }
  std::wstring head;
  if (at == std::wstring::npos) {
    head = TrimText(text);
    text.clear();
  } else {
    // The head is taken before the text is overwritten, since both come from the same buffer.
    head = TrimText(std::wstring_view(text).substr(0, at));
    text = TrimText(std::wstring_view(text).substr(at + 1));
  }
  return head;
}

}  // namespace trova
