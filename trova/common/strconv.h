// Small text primitives shared by the whole library: trimming, ASCII case folding and
// conversions between UTF-16 and byte encodings (system ANSI code page, UTF-8).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trova {

// The longest text the program makes for a script: what a COM string can hold. Longer
// results are refused before they are built.
inline constexpr size_t kMaxTextUnits = 0x3FFFFFFF;

// Blanks and control characters (code units up to U+0020) removed from both ends.
std::wstring_view TrimView(std::wstring_view s) noexcept;
std::wstring TrimText(std::wstring_view s);

constexpr wchar_t AsciiUpper(wchar_t c) noexcept { return (c >= L'a' && c <= L'z') ? wchar_t(c - 32) : c; }
constexpr wchar_t AsciiLower(wchar_t c) noexcept { return (c >= L'A' && c <= L'Z') ? wchar_t(c + 32) : c; }
constexpr bool IsAsciiDigit(wchar_t c) noexcept { return c >= L'0' && c <= L'9'; }
constexpr bool IsAsciiLetter(wchar_t c) noexcept { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// Only a-z change; every other character stays as it is.
std::wstring AsciiUpperCase(std::wstring_view s);
void AsciiUpperCaseInPlace(std::wstring& s) noexcept;
bool EqualsNoCaseAscii(std::wstring_view a, std::wstring_view b) noexcept;

// Full Unicode upper case, independent of the user's locale.
std::wstring UnicodeUpperCase(std::wstring_view s);

// The system ANSI code page (CP_ACP). Invalid bytes follow the platform's mapping.
std::wstring AnsiToWide(std::string_view bytes);
std::string WideToAnsi(std::wstring_view text);
// True when the text survives a round trip through the ANSI code page unchanged.
bool SurvivesAnsi(std::wstring_view text);
// The running system's ANSI code page is Japanese (932).
bool IsJapaneseCodePage() noexcept;

std::wstring Utf8ToWide(std::string_view bytes);
std::string WideToUtf8(std::wstring_view text);
// Valid UTF-8 (no overlong forms, no surrogates) holding at least one multi-byte sequence.
bool IsMultiByteUtf8(std::string_view bytes) noexcept;

}  // namespace trova
