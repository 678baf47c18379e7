// Token cutting and searching that respect double-quoted literals, parentheses and
// brackets. Positions are 1-based UTF-16 code units; 0 means not found.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trova {

// Cuts the first token off `text` at the first delimiter character that lies outside
// double quotes (when respectQuotes) and at parenthesis/bracket depth 0 or below (when
// counted). The text loses the token and its delimiter. With skipEmpty, empty tokens
// between consecutive delimiters are dropped. Without a delimiter the whole text is the
// token and the text becomes empty.
std::wstring CutToken(std::wstring& text, std::wstring_view delims, bool skipEmpty,
                      bool countParens, bool countBrackets, bool respectQuotes);
// The same on a view: no copy, the view advances.
std::wstring_view CutToken(std::wstring_view& text, std::wstring_view delims, bool skipEmpty,
                           bool countParens, bool countBrackets, bool respectQuotes);

// As CutToken, and `delim` receives the delimiter that ended the token: 0 when the text
// ran out, and always 0 with skipEmpty.
std::wstring CutTokenDelim(std::wstring& text, std::wstring_view delims, wchar_t& delim,
                           bool skipEmpty, bool countParens, bool countBrackets,
                           bool respectQuotes);
std::wstring_view CutTokenDelim(std::wstring_view& text, std::wstring_view delims, wchar_t& delim,
                                bool skipEmpty, bool countParens, bool countBrackets,
                                bool respectQuotes);

// Position of the n-th occurrence (n < 1 counts as 1) of `search` outside double quotes
// and, when asked, at parenthesis/bracket depth 0 or below. A quote opening a literal is
// inside it, the closing one outside.
int PosOutsideQuotes(std::wstring_view search, std::wstring_view text, bool countParens,
                     bool countBrackets, int n = 1);

// Every occurrence of `oldText` replaced by `newText` in one left-to-right pass without
// overlaps; ignoreCase matches regardless of letter case. Empty text or oldText: unchanged.
// A result longer than kMaxTextUnits raises std::length_error("Out of memory").
std::wstring ReplaceAllText(std::wstring_view text, std::wstring_view oldText,
                            std::wstring_view newText, bool ignoreCase);

// Index of the first entry equal to `text` (case-sensitive); -1 when none or text is empty.
int IndexOfText(const std::vector<std::wstring>& list, std::wstring_view text);

// LCMapStringW with the system default locale and the given LCMAP_ flags (width, kana,
// case); the text unchanged when the mapping fails.
std::wstring LCMapText(std::wstring_view text, unsigned long mapFlags);

// Head = the trimmed text before the first `ch` (outside double quotes when asked); the
// text becomes the trimmed rest (empty when `ch` does not occur).
std::wstring CutAtChar(std::wstring& text, wchar_t ch, bool outsideQuotes);

}  // namespace trova
