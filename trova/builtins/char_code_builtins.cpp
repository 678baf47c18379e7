/*
 * Converts between characters and their codes, and measures, copies and searches text as bytes of
 * the ANSI code page. The byte handlers first turn their argument into its ANSI form; those that
 * return bytes also set EvalMark on the scope. The byte search builds on the small helpers above
 * it, which fold case, reverse text and step over double-byte characters. The last function binds
 * the script names, including two whose shared handler is declared in another header.
 */
#include "trova/builtins/char_code_builtins.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "trova/builtins/encode_builtins.h"
#include "trova/builtins/text_values.h"
#include "trova/common/codepoints.h"
#include "trova/common/strconv.h"
#include "trova/common/text_routines.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/builtin_args.h"

namespace trova {
namespace {

constexpr int64_t kLastCodePoint = 0x10FFFF;

// The result type depends on the value: 0 and 1 are Int32, larger positions are LongWord.
Value Position(size_t at) {
  if (at <= 1) return Value::Int32(static_cast<int32_t>(at));
  return Value::Integral(VType::LongWord, int64_t(at));
}

void ChrHandler(TUScript&, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  const int64_t code = args.Int(0);
  if (code > kLastCodePoint) RaiseRangeCheckError();
  if (code > 0xFFFF) {
    result = Value::Str(CodePointToText(static_cast<uint32_t>(code)));
    return;
  }
  // Codes up to 0xFFFF, negative ones included, keep their low 16 bits, so -1 gives the unit
  // 0xFFFF. Surrogate values pass through as single units.
  const wchar_t unit = static_cast<wchar_t>(code & 0xFFFF);
  result = Value::Str(std::wstring_view(&unit, 1));
}

void AscHandler(TUScript&, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  const std::wstring_view text = args.View(0);
  if (text.empty()) {
    result = Value::Integral(VType::Byte, 0);
    return;
  }
  uint32_t code = text[0];
  // A surrogate pair counts as one character: D83D DE00 gives 0x1F600. A lone surrogate returns
  // its own unit value.
  if (text.size() >= 2 && IsHighSurrogateChar(text[0]) && IsLowSurrogateChar(text[1])) code = FirstCodePoint(text);
  result = Value::Integral(VType::LongWord, code);
}

void ChrBHandler(TUScript&, const TBuiltinArgs& args, Value& result, THensuFmt& scope) {
  // Only the low 8 bits count, so 321 gives the byte 65.
  const char byte = static_cast<char>(args.Int(0) & 0xFF);
  result = Value::AnsiBytes(std::string_view(&byte, 1));
  scope.EvalMark = 1;
}

void AscBHandler(TUScript&, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  const std::string bytes = AnsiFormOf(args, 0);
  // The cast to unsigned keeps bytes above 127 positive: 0xE9 gives 233, not -23.
  result = Value::Integral(VType::Byte, bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]));
}

void LengthSHandler(TUScript&, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  // Counts UTF-16 units, so a character outside the basic plane counts as 2.
  result = Value::Int32(static_cast<int32_t>(args.View(0).size()));
}

void LengthBHandler(TUScript&, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  result = Value::Int32(static_cast<int32_t>(AnsiFormOf(args, 0).size()));
}

void CopyBHandler(TUScript&, const TBuiltinArgs& args, Value& result, THensuFmt& scope) {
  const std::string bytes = AnsiFormOf(args, 0);
  int32_t start = args.Int32(1);
  const int32_t count = args.Count < 3 ? INT32_MAX : args.Int32(2);
  // A start below 1 moves to 1 without shortening the count.
  if (start < 1) start = 1;
  std::string_view part;
  // The checks keep substr from throwing on a start past the end and a negative count from turning
  // into a huge size. For "ABCDE" with start 2 and count 3 the part is "BCD".
  if (count > 0 && size_t(start) <= bytes.size()) part = std::string_view(bytes).substr(size_t(start) - 1, size_t(count));
  result = Value::AnsiBytes(part);
  scope.EvalMark = 1;
}

// --- POSB

// Capitals by the locale's rules for the ANSI code page (double-byte characters too).
void AnsiUpperInPlace(std::string& bytes) {
  if (!bytes.empty()) CharUpperBuffA(bytes.data(), static_cast<DWORD>(bytes.size()));
}

// Reversed character by character, so that double-byte characters keep their byte order.
std::string ReversedByCharacter(const std::string& bytes) {
  std::wstring text = AnsiToWide(bytes);
  std::reverse(text.begin(), text.end());
  return WideToAnsi(text);
}

// 0-based start of the first occurrence at or after from; with characterWise only at
// the start of a character (never inside a double-byte one). npos when none.
size_t FindBytes(std::string_view hay, std::string_view needle, size_t from, bool characterWise) {
  if (needle.empty()) return std::string_view::npos;
  if (!characterWise) return hay.find(needle, from);
  for (size_t i = from; i + needle.size() <= hay.size();) {
    if (hay.compare(i, needle.size(), needle) == 0) return i;
    // Steps over both bytes of a double-byte character. In code page 932 the bytes 83 5C are one
    // character, so a search for 5C must not match its second byte. A lead byte at the very end
    // counts as one.
    i += IsDBCSLeadByte(static_cast<BYTE>(hay[i])) && i + 1 < hay.size() ? 2 : 1;
  }
  return std::string_view::npos;
}

void PosBHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  std::string search = AnsiFormOf(args, 0);
  std::string text = AnsiFormOf(args, 1);
  if (!s.OptionFlags.SameStr) {
    AnsiUpperInPlace(search);
    AnsiUpperInPlace(text);
  }
  // The sign gives the direction and the size says which occurrence is wanted; 0 acts like 1.
  // Searching backwards is done by reversing both texts and searching forwards.
  int64_t n = args.Int(2);
  const bool reversed = n < 0;
  if (reversed) {
    n = -n;
    search = ReversedByCharacter(search);
    text = ReversedByCharacter(text);
  }
  // When both texts contain a zero byte they are compared as plain bytes, without regard to
  // character boundaries.
  const bool characterWise =
      !(search.find('\0') != std::string::npos && text.find('\0') != std::string::npos);
  size_t at = FindBytes(text, search, 0, characterWise);
  // The next search starts one byte after the last hit, so overlapping hits count: "aa" occurs in
  // "aaa" at 1 and 2.
  for (int64_t k = 1; k < n && at != std::string::npos; ++k) at = FindBytes(text, search, at + 1, characterWise);
  if (at == std::string::npos) {
    result = Value::Int32(0);
    return;
  }
  size_t p = at + 1;
  // Turns a position in the reversed text into the start in the original. For the last "bc" in
  // "abcabc", "cb" is found at 1 in "cbacba", and 6 - 1 - 2 + 2 = 5.
  if (reversed) p = text.size() - p - search.size() + 2;
  result = Position(p);
}

void IsUnicodeHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  std::wstring_view text = args.View(0);
  // The copy is declared outside the block because text may point into it until the final test.
  std::wstring copy, unused;
  if (IsJapaneseCodePage() && text.find(L'\u00A5') != text.npos) {
    copy.assign(text);
    YenToBackslash(copy, unused);
    text = copy;
  }
  result = SurvivesAnsi(text) ? s.FalseValue : s.TrueValue;
}

}  // namespace

void RegisterCharCodeBuiltins(TBuiltinFiller& fill) {
  fill.Fill(L"CHR", &ChrHandler);
  fill.Fill(L"ASC", &AscHandler);
  fill.Fill(L"CHRB", &ChrBHandler);
  fill.Fill(L"ASCB", &AscBHandler);
  fill.Fill(L"LENGTHS", &LengthSHandler);
  fill.Fill(L"LENGTHB", &LengthBHandler);
  fill.Fill(L"COPYB", &CopyBHandler);
  fill.Fill(L"POSB", &PosBHandler);
  fill.Fill(L"ISUNICODE", &IsUnicodeHandler);
  fill.Fill(L"ENCODE", &EncodeHandler);
  fill.Fill(L"DECODE", &EncodeHandler);
}

}  // namespace trova
