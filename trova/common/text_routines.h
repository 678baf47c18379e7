// Quote-aware text routines of the settings, loader and shell code. Positions are
// 1-based; 0 means not found.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trova {

// Start of the last occurrence of `sub` (occurrences may overlap).
int LastPos(std::wstring_view sub, std::wstring_view text) noexcept;
// As LastPos, counting only occurrences outside double quotes.
int LastPosOutsideQuotes(std::wstring_view sub, std::wstring_view text) noexcept;
// Every occurrence outside double quotes replaced, left to right, the replacement not rescanned.
std::wstring ReplaceOutsideQuotes(std::wstring_view text, std::wstring_view search,
                                  std::wstring_view replacement);
// The text between a leading and a trailing double quote (text longer than one character).
std::wstring StripQuotes(std::wstring_view text);
// a-z upper-cased outside double quotes; with keepMembers the letters, digits, "$", "_"
// and "@" that follow a "." keep their case.
std::wstring UpperCaseOutsideQuotes(std::wstring_view text, bool keepMembers);
// Replaces the parallel pairs outside double quotes, longest search text first on a tie.
std::wstring MultiReplace(std::wstring_view text, const std::vector<std::wstring>& searches,
                          const std::vector<std::wstring>& replacements);
// 5.11 gives "5.1.1.0".
std::wstring VersionToText(double version);
// On a Japanese system every yen sign in both texts becomes a backslash.
void YenToBackslash(std::wstring& a, std::wstring& b);
// The text does not survive a round trip through the system code page.
bool NeedsUnicode(std::wstring_view text);

}  // namespace trova
