// Quote-, parenthesis- and bracket-aware scanning of script texts used by the
// declarations, the variable access and the evaluator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trova {

constexpr size_t kNotFound = std::wstring_view::npos;

// Position of the first character of delims that lies outside double quotes (when
// quotes is set) and at parenthesis / bracket depth 0 or below (when counted).
size_t FindTopLevel(std::wstring_view text, std::wstring_view delims, bool quotes,
                    bool parens, bool brackets) noexcept;

// Cuts the text before the first top-level delimiter; text keeps what follows the
// delimiter. delim receives the delimiter (0 when the text ran out). Not trimmed.
std::wstring_view CutTopLevel(std::wstring_view& text, std::wstring_view delims,
                              wchar_t& delim, bool quotes = true, bool parens = true,
                              bool brackets = true) noexcept;

// Occurrences of ch outside double quotes (and outside [ ] / ( ) when flagged).
int32_t CountTopLevelChar(wchar_t ch, std::wstring_view text, bool brackets, bool parens);

// Blanks and control characters removed from both ends.
std::wstring_view Trimmed(std::wstring_view s) noexcept;

// Every "][" outside double quotes replaced by ",".
std::wstring JoinIndexBrackets(std::wstring_view indexPart);

}  // namespace trova
