/*
 * Finds text in either direction by folding single code units during the comparison, and counts
 * occurrences by repeating that search from a shifted start. With nothing to fold, the standard
 * view searches do the work.
 */
#include "trova/builtins/text_search.h"

namespace trova {
namespace {

// The caller has already matched unit 0 and ensured that needle fits at this position.
bool MatchesAt(std::wstring_view hay, std::wstring_view needle, size_t at, TTextFold fold) noexcept {
  for (size_t k = 1; k < needle.size(); ++k)
    if (fold(hay[at + k]) != fold(needle[k])) return false;
  return true;
}

}  // namespace

size_t FindFolded(std::wstring_view hay, std::wstring_view needle, size_t from, TTextFold fold) noexcept {
  // The size test must precede the subtraction, which would otherwise wrap around.
  if (needle.empty() || needle.size() > hay.size() || from > hay.size() - needle.size())
    return std::wstring_view::npos;
  if (fold.Identity()) return hay.find(needle, from);
  const wchar_t first = fold(needle[0]);
  const size_t last = hay.size() - needle.size();
  for (size_t i = from; i <= last; ++i)
    if (fold(hay[i]) == first && MatchesAt(hay, needle, i, fold)) return i;
  return std::wstring_view::npos;
}

size_t RFindFolded(std::wstring_view hay, std::wstring_view needle, size_t last, TTextFold fold) noexcept {
  if (needle.empty() || needle.size() > hay.size()) return std::wstring_view::npos;
  if (last > hay.size() - needle.size()) last = hay.size() - needle.size();
  if (fold.Identity()) return hay.rfind(needle, last);
  const wchar_t first = fold(needle[0]);
  // Testing before decrementing lets start 0 be tried without wrapping the unsigned index.
  for (size_t i = last + 1; i-- > 0;)
    if (fold(hay[i]) == first && MatchesAt(hay, needle, i, fold)) return i;
  return std::wstring_view::npos;
}

size_t NthOccurrence(std::wstring_view search, std::wstring_view text, int64_t n, TTextFold fold) noexcept {
  constexpr size_t npos = std::wstring_view::npos;
  if (n >= 0) {
    size_t at = FindFolded(text, search, 0, fold);
    for (int64_t k = 1; k < n && at != npos; ++k) at = FindFolded(text, search, at + 1, fold);
    return at == npos ? 0 : at + 1;
  }
  size_t at = RFindFolded(text, search, npos, fold);
  // A hit at 0 ends the search, as at - 1 would wrap to npos and restart from the end.
  for (int64_t k = -1; k > n && at != npos; --k) at = at == 0 ? npos : RFindFolded(text, search, at - 1, fold);
  return at == npos ? 0 : at + 1;
}

}  // namespace trova
