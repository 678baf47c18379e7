/*
 * Searches, replaces and changes case in text while leaving double-quoted parts alone. Most
 * routines make one pass with a flag that flips at each double quote, so an unclosed quote
 * protects the rest of the text. Whether the quote character itself counts as inside differs by
 * position: an opening quote is inside, a closing one outside. The multi-pair replacement instead
 * searches the remaining text again after each hit.
 */
#include "trova/common/text_routines.h"

#include <algorithm>

#include "trova/common/strconv.h"
#include "trova/common/tokens.h"
#include "trova/common/value_convert.h"

namespace trova {

int LastPos(std::wstring_view sub, std::wstring_view text) noexcept {
  if (sub.empty() || sub.size() > text.size()) return 0;
  const size_t p = text.rfind(sub);
  return p == std::wstring_view::npos ? 0 : int(p) + 1;
}

int LastPosOutsideQuotes(std::wstring_view sub, std::wstring_view text) noexcept {
  if (sub.empty() || sub.size() > text.size()) return 0;
  int last = 0;
  bool inQuotes = false;
  for (size_t i = 0; i < text.size(); ++i) {
    // The flag flips before the comparison, so a closing quote can match and an opening one
    // cannot: searching a"b"c for a quote gives 4, not 2.
    if (text[i] == L'"') inQuotes = !inQuotes;
    if (!inQuotes && text.compare(i, sub.size(), sub) == 0) last = int(i) + 1;
  }
  return last;
}

std::wstring ReplaceOutsideQuotes(std::wstring_view text, std::wstring_view search,
                                  std::wstring_view replacement) {
  if (search.empty() || text.find(search) == std::wstring_view::npos) return std::wstring(text);
  std::wstring out;
  out.reserve(text.size());
  bool inQuotes = false;
  size_t i = 0;
  while (i < text.size()) {
    const wchar_t c = text[i];
    const bool quote = c == L'"';
    // True for an ordinary character outside quotes or for a closing quote. An opening quote never
    // starts a match, so x"y"x searched for "y" with its quotes stays unchanged.
    if (!(inQuotes != quote) && text.compare(i, search.size(), search) == 0) {
      // A match starting at a closing quote counts: that quote lies outside.
      for (wchar_t m : search)
        if (m == L'"') inQuotes = !inQuotes;
      out.append(replacement);
      i += search.size();
      continue;
    }
    if (quote) inQuotes = !inQuotes;
    out += c;
    ++i;
  }
  return out;
}

std::wstring StripQuotes(std::wstring_view text) {
  if (text.size() > 1 && text.front() == L'"' && text.back() == L'"')
    return std::wstring(text.substr(1, text.size() - 2));
  return std::wstring(text);
}

std::wstring UpperCaseOutsideQuotes(std::wstring_view text, bool keepMembers) {
  std::wstring out(text);
  // With no quotes and no members to protect, the whole text can be converted at once.
  if (!keepMembers && text.find(L'"') == std::wstring_view::npos) {
    AsciiUpperCaseInPlace(out);
    return out;
  }
  bool inQuotes = false, inMember = false;
  for (auto& c : out) {
    if (c == L'"') {
      inQuotes = !inQuotes;
      inMember = false;
      continue;
    }
    if (inQuotes) continue;
    if (inMember) {
      // The first character outside this set ends the member and is itself handled below, so a
      // second "." starts a new member at once.
      if (IsAsciiLetter(c) || IsAsciiDigit(c) || c == L'$' || c == L'_' || c == L'@') continue;
      inMember = false;
    }
    if (keepMembers && c == L'.') {
      inMember = true;
      continue;
    }
    c = AsciiUpper(c);
  }
  return out;
}

std::wstring MultiReplace(std::wstring_view text, const std::vector<std::wstring>& searches,
                          const std::vector<std::wstring>& replacements) {
  // An empty first search text switches off the whole call; later empty ones are merely skipped.
  if (searches.empty() || searches[0].empty()) return std::wstring(text);
  const auto replacementOf = [&](size_t i) {
    // A search text without a partner is replaced by nothing, which deletes it.
    return i < replacements.size() ? std::wstring_view(replacements[i]) : std::wstring_view();
  };
  // A text equal to the first search text is replaced whole, even if it holds quotes or a longer
  // pair would match.
  if (text == searches[0]) return std::wstring(replacementOf(0));
  // Longest search text first: the exchange sort on copies of the pairs.
  std::vector<size_t> order(searches.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (size_t i = 0; i < order.size(); ++i)
    for (size_t j = i + 1; j < order.size(); ++j)
      if (searches[order[j]].size() > searches[order[i]].size()) std::swap(order[i], order[j]);

  std::wstring out;
  std::wstring_view rest = text;
  for (;;) {
    int bestPos = 0;
    size_t best = 0;
    for (size_t k : order) {
      if (searches[k].empty()) continue;
      const int p = PosOutsideQuotes(searches[k], rest, false, false);
      // The strict comparison keeps the earlier entry of the order on a tie. In "abcab" both "ab"
      // and "abc" start at 1; "abc" comes first in the order and wins.
      if (p > 0 && (bestPos == 0 || p < bestPos)) {
        bestPos = p;
        best = k;
      }
    }
    if (bestPos == 0) break;
    out.append(rest.substr(0, size_t(bestPos - 1)));
    out.append(replacementOf(best));
    rest.remove_prefix(size_t(bestPos - 1) + searches[best].size());
  }
  out.append(rest);
  return out;
}

std::wstring VersionToText(double version) {
  std::wstring digits;
  for (wchar_t c : FormatDouble(version))
    if (c != L'.') digits += c;
  // The padding guarantees four digits: 5 gives "5000" and so 5.0.0.0. Digits past the fourth are
  // dropped, so 12.345 becomes 1.2.3.4.
  digits += L"000";
  std::wstring out;
  for (size_t i = 0; i < 4 && i < digits.size(); ++i) {
    if (i) out += L'.';
    out += digits[i];
  }
  return out;
}

void YenToBackslash(std::wstring& a, std::wstring& b) {
  if (!IsJapaneseCodePage()) return;
  std::replace(a.begin(), a.end(), L'\u00A5', L'\\');
  std::replace(b.begin(), b.end(), L'\u00A5', L'\\');
}

bool NeedsUnicode(std::wstring_view text) { return !SurvivesAnsi(text); }

}  // namespace trova
