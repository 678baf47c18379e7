// Quote-, parenthesis- and bracket-aware scanning of script texts used by the
// declarations, the variable access and the evaluator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "trova/common/strconv.h"

namespace trova {

constexpr size_t kNotFound = std::wstring_view::npos;

// Position of the first character of delims that lies outside double quotes (when
// quotes is set) and at parenthesis / bracket depth 0 or below (when counted). delims
// holds no double quote. The scan is the common CutTokenDelim's.
size_t FindTopLevel(std::wstring_view text, std::wstring_view delims, bool quotes,
                    bool parens, bool brackets) noexcept;

// Cuts the text before the first top-level delimiter; text keeps what follows the
// delimiter. delim receives the delimiter (0 when the text ran out). Not trimmed.
std::wstring_view CutTopLevel(std::wstring_view& text, std::wstring_view delims,
                              wchar_t& delim, bool quotes = true, bool parens = true,
                              bool brackets = true) noexcept;

// Calls visit(i) for every ch outside double quotes at parenthesis / bracket depth 0
// or below (each depth counted only when flagged). A closing quote lies outside.
template <class Visit>
void ForEachTopLevel(wchar_t ch, std::wstring_view text, bool brackets, bool parens, Visit&& visit) {
  bool inQuote = false;
  int paren = 0;
  int bracket = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'"') {
      inQuote = !inQuote;
    } else if (!inQuote) {
      if (parens) {
        if (c == L'(') ++paren;
        else if (c == L')') --paren;
      }
      if (brackets) {
        if (c == L'[') ++bracket;
        else if (c == L']') --bracket;
      }
    }
    if (c == ch && !inQuote && paren <= 0 && bracket <= 0) visit(i);
  }
}

// Occurrences of ch outside double quotes (and outside [ ] / ( ) when flagged).
int32_t CountTopLevelChar(wchar_t ch, std::wstring_view text, bool brackets, bool parens);

// The 1-based position of the last "." outside double quotes, parentheses and
// brackets; 0 when there is none.
int32_t LastDotPos(std::wstring_view text);

// Blanks and control characters removed from both ends (the common TrimView).
inline std::wstring_view Trimmed(std::wstring_view s) noexcept { return TrimView(s); }

// A name as a name token's base holds it: no index, member, blank or operator.
inline bool IsPlainName(std::wstring_view text) noexcept {
  return !text.empty() && text.find_first_of(L"[]. ()\t\"+-*/=<>!,") == std::wstring_view::npos;
}

// Scanning from 1-based position count down to 1 (quotes toggled, ")" counted up and "("
// down outside quotes), the 1-based position of the first "(" met at count 0, else -1.
int32_t FindOpenParenBackward(int32_t count, std::wstring_view text);

// A call result followed by a member, F(x).M, written F[x].M, the indexed form that
// member access retries: every ")." outside quotes, while the parentheses outside quotes
// balance. False when they do not, or a ")" has no matching "(" (the text keeps what was
// rewritten until then).
bool RewriteCallMembers(std::wstring& text);

// Every "][" outside double quotes replaced by ",".
std::wstring JoinIndexBrackets(std::wstring_view indexPart);

// Calls visit(piece) for each index of a joined index list ("1, N + 1"): cut at top-level
// commas, trimmed, empty ones skipped.
template <class Visit>
void ForEachIndexPiece(std::wstring_view list, Visit&& visit) {
  while (!list.empty()) {
    wchar_t delim = 0;
    const std::wstring_view piece = Trimmed(CutTopLevel(list, L",", delim));
    if (!piece.empty()) visit(piece);
  }
}

}  // namespace trova
